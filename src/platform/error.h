#pragma once
// Errors raised by the platform layer and by the start-up and close steps.
// The window shows them in the error box (ErrorBoxText gives the final text).
#include <stdexcept>
#include <string>

namespace quorvel {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The error box adds a full stop when the message's last character sorts
// after "." (a letter or a digit), but not after a quotation mark.
std::string ErrorBoxText(const std::string& message);

// Messages of input-output errors, by system error code.
std::string IoErrorText(unsigned long code);

}  // namespace quorvel
