#pragma once
// The /MAIL request that The Bat! takes on its command line, read the way The
// Bat! reads it, so that what Quorvel hands over can be seen and checked.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::standin {

struct MailRequest {
  std::string account;
  std::vector<std::string> recipients;
  std::string subject;
  std::string attachment;  // full path of the file to attach
  bool send = false;
};

// A line the stand-in cannot take; what() says why.
class RequestError : public std::runtime_error {
 public:
  explicit RequestError(const std::string& reason) : std::runtime_error(reason) {}
};

// What follows the program's own path in its command line. Wine quotes a path
// that was given unquoted; Windows passes it as given, blanks included, so an
// unquoted path is recognised by ownPath (letter case aside) and otherwise
// ends at the first blank.
std::string_view ArgumentsAfterProgram(std::string_view commandLine, std::string_view ownPath);

// Reads the parameters after the first "/MAIL": each ends at a semicolon
// outside quotes; double quotes enclose text taken as is; apostrophes enclose
// one character taken as is. Throws RequestError.
MailRequest ParseMailRequest(std::string_view arguments);

}  // namespace quorvel::standin
