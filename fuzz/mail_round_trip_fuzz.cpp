// What Quorvel hands to The Bat! must come back whole: the stand-in, reading
// BuildMailCommand's line by The Bat!'s rules, gets the same account,
// recipients, subject, attachment and send choice.
//
// The line format can't carry everything: a double quote would end the quoted
// text it stands in, and a comma splits the recipients (blanks around an
// address are no part of it). The stand-in refuses control characters, which
// no Windows file name holds and no command line needs; it also needs a file
// to attach, and the program path is a real, non-empty path. Everything else,
// semicolons, apostrophes, equals signs, blanks and non-ASCII text in any
// part, must pass.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "mail_request.h"
#include "making/mail_command.h"

namespace {

std::string Carried(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '"' && static_cast<unsigned char>(c) >= 0x20) out.push_back(c);
  return out;
}

std::string Address(FuzzedDataProvider& input) {
  std::string s = Carried(input.ConsumeRandomLengthString(30));
  std::string out;
  for (char c : s)
    if (c != ',') out.push_back(c);
  auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "a";
  out = out.substr(first, out.find_last_not_of(' ') - first + 1);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  quorvel::MailCommandInputs in;
  in.clientPath = Carried(input.ConsumeRandomLengthString(60));
  in.clientPath.erase(0, in.clientPath.find_first_not_of(' '));
  if (in.clientPath.empty()) in.clientPath = "c:\\bat\\thebat.exe";
  in.account = Carried(input.ConsumeRandomLengthString(40));

  std::vector<std::string> recipients;
  int count = input.ConsumeIntegralInRange(1, 4);
  for (int i = 0; i < count; ++i) {
    recipients.push_back(Address(input));
    if (i > 0) in.recipients += input.ConsumeBool() ? ", " : ",";
    in.recipients += recipients.back();
  }

  in.subject = input.PickValueInArray(
      {quorvel::SubjectChoice::GmailDrive, quorvel::SubjectChoice::FileName, quorvel::SubjectChoice::Other});
  in.receivingFolder = Carried(input.ConsumeRandomLengthString(40));
  in.otherSubject = Carried(input.ConsumeRandomLengthString(40));
  in.fileName = Carried(input.ConsumeRandomLengthString(60));
  in.fileSize = input.ConsumeIntegral<std::uint64_t>();
  in.send = input.ConsumeBool();
  in.attachmentPath = Carried(input.ConsumeRemainingBytesAsString());
  if (in.attachmentPath.empty()) in.attachmentPath = "c:\\data\\" + in.fileName;

  std::string line = quorvel::BuildMailCommand(in);
  std::string_view arguments = quorvel::standin::ArgumentsAfterProgram(line, in.clientPath);
  quorvel::standin::MailRequest request = quorvel::standin::ParseMailRequest(arguments);

  FUZZ_CHECK(request.account == in.account);
  FUZZ_CHECK(request.recipients == recipients);
  FUZZ_CHECK(request.attachment == in.attachmentPath);
  FUZZ_CHECK(request.send == in.send);
  std::string subject;
  switch (in.subject) {
    case quorvel::SubjectChoice::GmailDrive:
      subject = "GMAILFS: /" + (in.receivingFolder.empty() ? "" : in.receivingFolder + "/") + in.fileName +
                " [" + std::to_string(in.fileSize) + ";a;1]";
      break;
    case quorvel::SubjectChoice::FileName:
      subject = in.fileName;
      break;
    case quorvel::SubjectChoice::Other:
      subject = in.otherSubject;
      break;
  }
  FUZZ_CHECK(request.subject == subject);
  return 0;
}
