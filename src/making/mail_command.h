#pragma once
// The Bat!'s /MAIL command line for one file.
#include <cstdint>
#include <string>

namespace quorvel {

enum class SubjectChoice { GmailDrive, FileName, Other };

struct MailCommandInputs {
  std::string clientPath;
  std::string account;
  std::string recipients;
  SubjectChoice subject = SubjectChoice::GmailDrive;
  std::string receivingFolder;
  std::string otherSubject;
  std::string fileName;
  std::uint64_t fileSize = 0;
  std::string attachmentPath;
  bool send = false;
};

// Pure text composition: nothing is trimmed, checked or escaped.
std::string BuildMailCommand(const MailCommandInputs& in);

// The subject the message gets from that line, as The Bat! reads it:
// "GMAILFS: /backup/report.zip [48213;a;1]", the file name or the other text.
std::string MailSubject(const MailCommandInputs& in);

}  // namespace quorvel
