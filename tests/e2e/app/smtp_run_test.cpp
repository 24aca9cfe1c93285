// Runs through the mailbox's SMTP server: the real Quorvel.exe with the test
// mail server (tests/smtp/smtp_server.py) beside it, started around this
// program by run_with_server.py. The settings file's SMTP section is written
// here and the password put into the prefix's Credential Manager; the stored
// messages are copied into the case folder, where check_smtp_run.py reads
// them with Python's email.
#include <gmock/gmock.h>

#include <sstream>

#include "app_fixture.h"
#include "platform/win32/credentials.h"
#include "support/smtp_test_server.h"

namespace quorvel::e2e {
namespace {

using win32::testing::Server;
using win32::testing::TestServer;

class SmtpRunTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_FALSE(Server().folder.empty()) << "run by run_with_server.py";
    target_ = "Quorvel SMTP " + Server().user + "@localhost";
  }
  void TearDown() override { win32::Win32Credentials().Delete(target_); }

  // The SMTP section, chosen, with the test's authority trusted; the
  // password kept as the dialog keeps it.
  void SetUpMailbox(const std::string& password) {
    folders_->WriteAccounts(kAccounts);
    const TestServer& s = Server();
    WriteBytes(folders_->Settings(), "[SMTP]\r\nServer=localhost\r\nPort=" + std::to_string(s.ports.at("starttls")) +
                                         "\r\nSecurity=starttls\r\nLogin=" + s.user + "\r\nFrom=" + s.user +
                                         "\r\nName=Archive\r\nCAFile=" + s.folder + "\\ca.pem\r\nChosen=1\r\n");
    ASSERT_TRUE(win32::Win32Credentials().Write(target_, s.user, password));
  }

  void WriteData(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) WriteBytes(folders_->data + W(name), bytes);
  }

  // Sends the selected files with a pause of a second, the subject being the file name.
  void Send(const std::vector<std::string>& names, const std::string& to) {
    const Controls& c = *controls_;
    ASSERT_EQ(Text(c.CB_Acc), "SMTP: " + Server().user);
    SetText(c.Edit_To, to);
    Click(c.RB_SFileNameAttach);
    Click(c.RB_MSentPeriod);
    Click(c.RB_MSec);
    SetText(c.RxSpin_MSentPeriod, "1");
    ASSERT_TRUE(SelectItems(c.FLBox, names));
    PostMessageW(c.But_Start, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !Enabled(c.But_Start); })) << "the run did not lock the window";
  }

  // The journal's message lines, without their time stamps.
  std::vector<std::string> MessageLines() const {
    std::string text = ReadBytes(folders_->program + L"Quorvel.log");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t tab = line.find('\t');
      if (tab != std::string::npos && line.compare(tab + 1, 8, "message\t") == 0) lines.push_back(line.substr(tab + 1));
    }
    return lines;
  }

  // Copies the message the server stored under the reply's queue id into
  // the case folder, and says what check_smtp_run.py must find in it.
  void ExpectStored(const std::string& journalLine, const std::string& name, const std::string& to) {
    const std::string marker = "queued as ";
    std::size_t at = journalLine.rfind(marker);
    ASSERT_NE(at, std::string::npos) << journalLine;
    const std::string id = journalLine.substr(at + marker.size());
    const std::string stored = Server().Message(id);
    ASSERT_FALSE(stored.empty()) << id;
    const std::string copy = "stored " + std::to_string(++stored_) + ".eml";
    WriteBytes(folders_->root + W(copy), stored);
    expected_ += copy + "\t" + name + "\t" + to + "\tData files/" + name + "\n";
    WriteBytes(folders_->root + L"smtp_expected.tsv", expected_);
  }

  std::string target_;
  std::string expected_;
  int stored_ = 0;
};

TEST_F(SmtpRunTest, SendsEachFileThroughTheServerAndJournalsItsReply) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"Отчёт за год.txt", "Итоги года\r\n"},
      {"中文 文件.bin", std::string("\0\x01\xff\r\n\x80 binary", 12)},
      {"with blanks in name.dat", std::string(300000, 'q') + "end"}};
  WriteData(files);
  ASSERT_NO_FATAL_FAILURE(SetUpMailbox(Server().password));
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  const std::string to = "box@test.quorvel, second@test.quorvel";
  ASSERT_NO_FATAL_FAILURE(Send({"Отчёт за год.txt", "中文 文件.bin", "with blanks in name.dat"}, to));

  ASSERT_TRUE(WaitUntil([&] { return Enabled(controls_->But_Start); }, 60000)) << "the run did not end";
  EXPECT_FALSE(process_->HasErrorBox());
  std::vector<std::string> lines = MessageLines();
  ASSERT_EQ(lines.size(), 3u);
  // In list order: the blanks' name, then the Cyrillic, then the CJK one.
  const std::vector<std::string> order = {"with blanks in name.dat", "Отчёт за год.txt", "中文 文件.bin"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_THAT(lines[i], ::testing::HasSubstr("\t" + order[i] + "\tsent\t")) << lines[i];
    ASSERT_NO_FATAL_FAILURE(ExpectStored(lines[i], order[i], to));
  }
  EXPECT_EQ(SelectedItems(controls_->FLBox), order);
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(SmtpRunTest, AMessageTooLargeForTheServerIsLeftOutAndTheRunGoesOn) {
  // Past the server's SIZE of 40 MB once in base64.
  WriteData({{"a.txt", "first"}, {"b large.bin", std::string(31 * 1024 * 1024, 'L')}, {"c.txt", "third"}});
  ASSERT_NO_FATAL_FAILURE(SetUpMailbox(Server().password));
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  ASSERT_NO_FATAL_FAILURE(Send({"a.txt", "b large.bin", "c.txt"}, "box@test.quorvel"));

  ErrorBox box;
  ASSERT_TRUE(process_->AnswerErrorBox(&box, IDOK, 60000)) << "no box at the run's end";
  EXPECT_THAT(box.text, ::testing::HasSubstr("b large.bin — Сервер отклонил это письмо"));
  ASSERT_TRUE(WaitUntil([&] { return Enabled(controls_->But_Start); }, 60000));
  std::vector<std::string> lines = MessageLines();
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_NO_FATAL_FAILURE(ExpectStored(lines[0], "a.txt", "box@test.quorvel"));
  ASSERT_NO_FATAL_FAILURE(ExpectStored(lines[1], "c.txt", "box@test.quorvel"));
  EXPECT_EQ(SelectedItems(controls_->FLBox), (std::vector<std::string>{"a.txt", "c.txt"}));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(SmtpRunTest, AWrongPasswordEndsTheRunWithOneBox) {
  WriteData({{"a.txt", "first"}, {"b.txt", "second"}});
  ASSERT_NO_FATAL_FAILURE(SetUpMailbox("wrong-" + Server().password));
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  ASSERT_NO_FATAL_FAILURE(Send({"a.txt", "b.txt"}, "box@test.quorvel"));

  ErrorBox box;
  ASSERT_TRUE(process_->AnswerErrorBox(&box, IDOK, 60000)) << "no box";
  EXPECT_EQ(box.caption, "Quorvel  ver 1.1");
  EXPECT_THAT(box.text, ::testing::HasSubstr("Сервер отклонил вход"));
  ASSERT_TRUE(WaitUntil([&] { return Enabled(controls_->But_Start); }, 60000));
  EXPECT_FALSE(process_->HasErrorBox());  // one box only
  EXPECT_THAT(MessageLines(), ::testing::IsEmpty());
  const std::string journal = ReadBytes(folders_->program + L"Quorvel.log");
  EXPECT_THAT(journal, ::testing::HasSubstr("Сервер отклонил вход"));
  EXPECT_THAT(journal, ::testing::HasSubstr("\tend\t0\terror\r\n"));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

}  // namespace
}  // namespace quorvel::e2e
