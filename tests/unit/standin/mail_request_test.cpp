/*
 * Round-trips the mail command line. BuildMailCommand writes the line the mail client is started
 * with, ArgumentsAfterProgram strips the program path from it, and ParseMailRequest reads back the
 * account, recipients, subject, attachment and send flag. Each case also checks MailSubject, so
 * the line and the subject recorded elsewhere agree. Hand-written argument strings pin the quoting
 * rules and the lines that must throw RequestError.
 */
#include "mail_request.h"

#include <gtest/gtest.h>

#include "making/mail_command.h"

namespace quorvel::standin {
namespace {

// The path is lower case with blanks and is given unquoted, so the end of the program path has to
// be found without quotes.
constexpr const char* kClient = R"(c:\program files\mail client\mailer.exe)";

// These are the base inputs. Every case resets to them, so settings from the previous case don't
// carry over.
MailCommandInputs Common() {
  MailCommandInputs in;
  in.clientPath = kClient;
  in.account = "Storage";
  in.recipients = "archive";
  in.fileName = "report.zip";
  in.fileSize = 48213;
  in.attachmentPath = R"(c:\data\upload\report.zip)";
  return in;
}

// Reads a line the way the stand-in receives it on real Windows: the
// unquoted client path with its blanks, then the request.
MailRequest Read(const MailCommandInputs& in) {
  std::string line = BuildMailCommand(in);
  return ParseMailRequest(ArgumentsAfterProgram(line, in.clientPath));
}

TEST(MailRequest, ReadsBackTheLinesQuorvelBuilds) {
  struct Case {
    const char* what;
    MailCommandInputs in;
    const char* subject;
    const char* attachment;
  };
  std::vector<Case> cases;
  auto in = Common();
  // With a receiving folder the subject holds /folder/name and the size. Without one, the folder
  // part is dropped.
  in.receivingFolder = "backup";
  in.send = true;
  cases.push_back({"gmail drive with folder", in, "GMAILFS: /backup/report.zip [48213;a;1]",
                   R"(c:\data\upload\report.zip)"});
  in = Common();
  cases.push_back(
      {"gmail drive without folder", in, "GMAILFS: /report.zip [48213;a;1]", R"(c:\data\upload\report.zip)"});
  in = Common();
  // A shortened name with its copy in another folder, so the attachment read back must be the
  // copy's path.
  in.subject = SubjectChoice::FileName;
  in.fileName = "report.zi";
  in.attachmentPath = R"(d:\tools\mailprep\Sent\report.zi)";
  cases.push_back({"file name, shortened copy", in, "report.zi", R"(d:\tools\mailprep\Sent\report.zi)"});
  in = Common();
  in.subject = SubjectChoice::Other;
  in.otherSubject = "Weekly upload";
  in.send = true;
  cases.push_back({"other subject", in, "Weekly upload", R"(c:\data\upload\report.zip)"});
  in = Common();
  // A folder of a single blank is kept untrimmed, giving "/ /" in the subject.
  in.receivingFolder = " ";
  cases.push_back(
      {"folder of one blank", in, "GMAILFS: / /report.zip [48213;a;1]", R"(c:\data\upload\report.zip)"});
  in = Common();
  // Blanks and a semicolon inside values must survive, although a bare ';' ends a parameter.
  in.account = "Почта";
  in.receivingFolder = "Архив; май";
  in.fileName = "Отчёт за май.zip";
  in.attachmentPath = R"(c:\данные\Отчёт за май.zip)";
  cases.push_back({"cyrillic, blanks and a semicolon in quotes", in,
                   "GMAILFS: /Архив; май/Отчёт за май.zip [48213;a;1]", R"(c:\данные\Отчёт за май.zip)"});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MailRequest r = Read(c.in);
    EXPECT_EQ(r.account, c.in.account);
    // Every case has the single recipient "archive".
    EXPECT_EQ(r.recipients, std::vector<std::string>{"archive"});
    EXPECT_EQ(r.subject, c.subject);
    // What the journal writes is what The Bat! reads from the line.
    EXPECT_EQ(MailSubject(c.in), c.subject);
    EXPECT_EQ(r.attachment, c.attachment);
    EXPECT_EQ(r.send, c.in.send);
  }
}

TEST(MailRequest, EmptyAccountAndSeveralRecipients) {
  auto in = Common();
  in.account = "";
  // Recipients are split at commas, blanks around them are trimmed, and the empty entry between
  // the doubled commas is dropped.
  in.recipients = "a@x.org, b@y.org,,c";
  MailRequest r = Read(in);
  EXPECT_EQ(r.account, "");
  EXPECT_EQ(r.recipients, (std::vector<std::string>{"a@x.org", "b@y.org", "c"}));
}

TEST(MailRequest, QuotingRulesAndParameterNames) {
  struct Case {
    const char* args;
    const char* account;
    const char* subject;
    bool send;
  };
  // Names match in any letter case, and the long names (MAIL USER, SUBJECT, FILE) equal the short
  // ones. A value can be double-quoted text, bare text, or an apostrophe around a single character
  // (even 'я'), and adjacent pieces concatenate: ';'';' gives ";;". A bare "send" sets the flag,
  // and the final ';' is optional.
  const Case cases[] = {
      {R"( /mail user="A";subject="x;y";file="f";send;)", "A", "x;y", true},
      {R"( /MAILU=Plain text;S='"'quoted'"';ATTACH=f)", "Plain text", "\"quoted\"", false},
      {R"( /MAILU="";S=';'';';A="f";)", "", ";;", false},
      {R"( /MAILU="a";S='''=x;A="f";)", "a", "'=x", false},
      {R"( /MAILU="a";S='я'"";A="f";)", "a", "я", false},
      {R"(files\mail client\mailer.exe /MAILU="a";S=1;A="f";)", "a", "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    MailRequest r = ParseMailRequest(c.args);
    EXPECT_EQ(r.account, c.account);
    EXPECT_EQ(r.subject, c.subject);
    EXPECT_EQ(r.attachment, "f");
    EXPECT_EQ(r.send, c.send);
  }
}

TEST(MailRequest, RefusesLinesItCannotTake) {
  const char* lines[] = {
      R"(/MAILU="Storage;A="f";)",        // quote never closed
      R"(/MAILS='ab';A="f";)",            // two characters between apostrophes
      R"(/MAILS=x';A="f";)",              // lone apostrophe
      R"(/MAILCC="x";A="f";)",            // parameter it does not know
      R"(/MAILU="a";U="b";A="f";)",       // same parameter twice
      R"(/MAILU="a";TO="b";)",            // nothing to attach
      "/MAILU=\"a\r\nBcc: x\";A=\"f\";",  // a line break would reach the headers
      R"(U="a";A="f";)",                  // no /MAIL
      R"(/MAILU="a";b'c";A="f";)",        // what an unescaped quote in the account leaves
  };
  for (const char* line : lines) EXPECT_THROW(ParseMailRequest(line), RequestError) << line;
}

TEST(ArgumentsAfterProgram, SkipsThePathInEveryForm) {
  // The line's path differs from own in letter case, and one line names another program entirely,
  // yet the path is still skipped.
  const std::string own = R"(C:\Program Files\Mail Standin\mail-standin.exe)";
  // Wine quotes an unquoted path; Windows hands it over as given.
  EXPECT_EQ(ArgumentsAfterProgram(R"("c:\program files\mail standin\mail-standin.exe" /MAILX)", own),
            " /MAILX");
  EXPECT_EQ(ArgumentsAfterProgram(R"(c:\program files\mail standin\mail-standin.exe /MAILX)", own),
            " /MAILX");
  EXPECT_EQ(ArgumentsAfterProgram(R"(c:\tools\mailer.exe /MAILX)", own), " /MAILX");
  // A quoted path with nothing after it leaves no arguments, leading blanks included.
  EXPECT_EQ(ArgumentsAfterProgram(R"(  "c:\a b.exe")", own), "");
}

}  // namespace
}  // namespace quorvel::standin
