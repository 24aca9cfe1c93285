// The stand-in's reading of a /MAIL command line, for any line at all: it
// takes the request or refuses it with RequestError, never anything worse.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "mail_request.h"

namespace {

bool HasControlCharacter(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

bool Inside(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (std::less_equal<const char*>()(whole.data(), part.data()) &&
          std::less_equal<const char*>()(part.data() + part.size(), whole.data() + whole.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string ownPath = input.ConsumeRandomLengthString(40);
  std::string line = input.ConsumeRemainingBytesAsString();

  std::string_view arguments = quorvel::standin::ArgumentsAfterProgram(line, ownPath);
  // The arguments are the tail of the line itself.
  FUZZ_CHECK(Inside(arguments, line));
  if (!arguments.empty()) FUZZ_CHECK(arguments.data() + arguments.size() == line.data() + line.size());

  try {
    quorvel::standin::MailRequest request = quorvel::standin::ParseMailRequest(line);
    FUZZ_CHECK(!request.attachment.empty());
    FUZZ_CHECK(!HasControlCharacter(request.account) && !HasControlCharacter(request.subject) &&
               !HasControlCharacter(request.attachment));
    for (const std::string& to : request.recipients) {
      FUZZ_CHECK(!to.empty() && to.front() != ' ' && to.back() != ' ');
      FUZZ_CHECK(to.find(',') == std::string::npos && !HasControlCharacter(to));
    }
  } catch (const quorvel::standin::RequestError&) {
    // Refused: the stand-in writes no message for this line.
  }
  return 0;
}
