/*
 * BuildMailCommand turns MailCommandInputs into one command line for the mail client: the client
 * path, then account, recipients, subject, attachment and an optional send flag. Common supplies a
 * full baseline, and each case changes a few fields and compares the whole line. The cases cover
 * the default drive-style subject with and without a receiving folder, the file-name and
 * other-subject choices, empty inputs, and values with quotes, semicolons, Cyrillic or sizes
 * beyond 32 bits.
 */
#include "making/mail_command.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The subject choice is left at its default, which yields the drive-style subject built from
// folder, name and size, as the first two cases show.
MailCommandInputs Common() {
  MailCommandInputs in;
  in.clientPath = R"(c:\program files\mail client\mailer.exe)";
  in.account = "Storage";
  in.recipients = "archive";
  in.fileName = "report.zip";
  in.fileSize = 48213;
  in.attachmentPath = R"(c:\data\upload\report.zip)";
  return in;
}

struct Case {
  const char* what;
  MailCommandInputs in;
  const char* line;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    auto in = Common();
    // A non-empty folder is inserted as its own quoted path segment; when empty, the second case
    // shows the segment omitted.
    in.receivingFolder = "backup";
    // Send adds a final SEND; without it the line stops after the attachment.
    in.send = true;
    cases.push_back({"gmail drive with folder, send", in,
                     R"(c:\program files\mail client\mailer.exe /MAILU="Storage";TO="archive";S=GMAILFS:" "/"backup"/"report.zip"" "[48213';'a';'1];A="c:\data\upload\report.zip";SEND;)"});
  }
  {
    auto in = Common();
    cases.push_back({"gmail drive without folder, create only", in,
                     R"(c:\program files\mail client\mailer.exe /MAILU="Storage";TO="archive";S=GMAILFS:" "/"report.zip"" "[48213';'a';'1];A="c:\data\upload\report.zip";)"});
  }
  {
    auto in = Common();
    in.subject = SubjectChoice::FileName;
    in.fileName = "report.zi";
    in.attachmentPath = R"(d:\tools\mailprep\Sent\report.zi)";
    cases.push_back({"file name subject, shortened copy", in,
                     R"(c:\program files\mail client\mailer.exe /MAILU="Storage";TO="archive";S="report.zi";A="d:\tools\mailprep\Sent\report.zi";)"});
  }
  {
    auto in = Common();
    in.subject = SubjectChoice::Other;
    in.otherSubject = "Weekly upload";
    in.send = true;
    cases.push_back({"other subject, send", in,
                     R"(c:\program files\mail client\mailer.exe /MAILU="Storage";TO="archive";S="Weekly upload";A="c:\data\upload\report.zip";SEND;)"});
  }
  {
    // An empty client path leaves the line starting with a blank, and each field still appears as
    // empty quotes.
    MailCommandInputs in;  // every text empty
    in.subject = SubjectChoice::Other;
    cases.push_back({"all empty", in, R"( /MAILU="";TO="";S="";A="";)"});
  }
  {
    auto in = Common();
    // A single blank counts as a folder; it isn't trimmed away.
    in.receivingFolder = " ";
    cases.push_back({"folder of one blank takes the folder form", in,
                     R"(c:\program files\mail client\mailer.exe /MAILU="Storage";TO="archive";S=GMAILFS:" "/" "/"report.zip"" "[48213';'a';'1];A="c:\data\upload\report.zip";)"});
  }
  {
    auto in = Common();
    in.account = "a\";b'c";
    in.subject = SubjectChoice::FileName;
    in.fileName = "Отчёт;1.zip";
    // The size is not part of a file-name subject, so this value doesn't appear; the next case
    // shows it in the drive form.
    in.fileSize = 5000000000ULL;
    cases.push_back({"quotes, semicolons and Cyrillic go in unchanged", in,
                     R"(c:\program files\mail client\mailer.exe /MAILU="a";b'c";TO="archive";S="Отчёт;1.zip";A="c:\data\upload\report.zip";)"});
  }
  {
    auto in = Common();
    in.fileSize = 5000000000ULL;
    cases.push_back({"size beyond 32 bits in decimal", in,
                     R"(c:\program files\mail client\mailer.exe /MAILU="Storage";TO="archive";S=GMAILFS:" "/"report.zip"" "[5000000000';'a';'1];A="c:\data\upload\report.zip";)"});
  }
  return cases;
}

TEST(BuildMailCommand, ComposesTheLinePieceByPiece) {
  for (const auto& c : Cases()) EXPECT_EQ(BuildMailCommand(c.in), c.line) << c.what;
}

// Under the default choice, otherSubject is never read.
TEST(BuildMailCommand, SubjectChoiceOrderIgnoresOtherTextInGmailMode) {
  auto in = Common();
  in.otherSubject = "ignored";
  EXPECT_EQ(BuildMailCommand(in).find("ignored"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
