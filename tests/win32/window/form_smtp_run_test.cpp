// A run through the mailbox's SMTP server from the window: the route follows
// CB_Acc's selected item and is decided once at "Запуск"; the messages go
// through the client the program makes, the journal keeps the server's reply,
// and only creating writes .eml files and offers their folder.
// clang-format off
#include "win32/window/form_fixture.h"
#include <gmock/gmock.h>
// clang-format on

#include <deque>

#include "making/mail_message.h"
#include "platform/win32/encoding.h"

namespace quorvel::window::testing {
namespace {

using platform::SmtpOutcome;
using quorvel::testing::FakeCredentials;
using ::testing::HasSubstr;

// Drives whole runs on the SMTP route of the window against a scripted in-memory server, then
// checks which route ran, what was sent, how often the password was read and what the journal
// kept. Server holds everything the clients recorded and the replies still to give. ServerClient
// is what the form's newSmtpClient factory hands out, and MakeSmtpForm wires that factory together
// with a fake credential store holding the password under kTarget. Each test builds the form,
// fills the controls and clicks Start, then reads Server, the journal file, the dialogs fake and
// the processes fake.
const char kTarget[] = "Quorvel SMTP ivan@gmail.com@smtp.gmail.com";

// Record of one test's SMTP traffic: each Send appends one entry to messages, passwords and
// recipients, so the three stay index-aligned, while clients and closes count the clients the form
// built and closed.
struct Server {
  std::deque<SmtpOutcome> script;  // then Accepted
  std::vector<std::string> messages, passwords;
  std::vector<std::vector<std::string>> recipients;
  int clients = 0, closes = 0;
};

// One client per run, all telling the same server.
class ServerClient : public platform::SmtpClient {
 public:
  explicit ServerClient(Server& server) : server_(server) { ++server_.clients; }
  SmtpOutcome Check(const platform::SmtpAccount&) override { return {SmtpOutcome::Kind::Failed}; }
  SmtpOutcome Send(const platform::SmtpAccount& account, const std::string&, const std::vector<std::string>& to,
                   platform::MessageSource& message, const std::function<void(std::uint64_t)>& progress,
                   const std::atomic<bool>*) override {
    std::string bytes, whyNot;
    // Collects the whole message as the form streams it; progress gets the running total, so
    // blocks of 100 and then 50 bytes report 100 and then 150.
    CopyMessage(
        message,
        [&](std::string_view block) {
          bytes += block;
          if (progress) progress(bytes.size());
          return true;
        },
        &whyNot);
    server_.messages.push_back(bytes);
    server_.passwords.push_back(account.password);
    server_.recipients.push_back(to);
    // Scripted outcomes are handed out in order, one per message; once the script runs out, each
    // message is accepted with 250 and a reply numbered by how many messages this server has seen,
    // so the second message overall gets Q2.
    if (!server_.script.empty()) {
      SmtpOutcome out = server_.script.front();
      server_.script.pop_front();
      return out;
    }
    return {SmtpOutcome::Kind::Accepted, 250, "2.0.0 OK queued as Q" + std::to_string(server_.messages.size())};
  }
  // Counted so a test can require exactly one close per run.
  void Close() override { ++server_.closes; }

 private:
  Server& server_;
};

class FormSmtpRunTest : public FormTest {
 protected:
  // Stores an SMTP section with retry delays 7 and 9 and the given Chosen flag, and the password
  // under kTarget, before a form reads them. MakeForm lays out the files and builds a form; that
  // form is dropped, and a new one is built from the same services plus the fake credentials and a
  // factory whose every client reports to server_.
  void MakeSmtpForm(const std::vector<std::string>& files, bool chosen) {
    profiles_.sections[SettingsPath()] = {{"SMTP",
                                           {{"Server", "smtp.gmail.com"},
                                            {"Port", "587"},
                                            {"Security", "starttls"},
                                            {"Login", "ivan@gmail.com"},
                                            {"From", "ivan@gmail.com"},
                                            {"Name", "Иван"},
                                            {"Retry", "7,9"},
                                            {"Chosen", chosen ? "1" : "0"}}}};
    credentials_.stored[kTarget] = {"ivan@gmail.com", "app-pass"};
    MakeForm(files);
    form_.reset();
    FormServices services = Services();
    services.credentials = &credentials_;
    services.newSmtpClient = [this] { return std::make_unique<ServerClient>(server_); };
    form_ = std::make_unique<TForm1>(std::move(services));
  }
  // Fills in the recipients, selects every file and sets a period of 0, so no pause is expected
  // between messages; clicking Start is left to the test.
  void SendAll(const std::string& to) {
    SetText(form_->Edit_To, to);
    form_->Lists().SelectAll(true);
    Click(form_->RB_MSentPeriod);
    Click(form_->RB_MSec);
    SetText(form_->RxSpin_MSentPeriod.Edit(), "0");
  }
  std::string Journal() {
    const auto* file = files_.Find(folder_ + "\\Quorvel.log");
    return file ? file->content : "";
  }

  FakeCredentials credentials_;
  Server server_;
};

// Chosen=1 selects the server item: two files become two messages over one client and one close,
// the bare address is taken out of the display-name form, the password is read once for the whole
// run, and each server reply is written to the journal.
TEST_F(FormSmtpRunTest, TheServersItemSelectedSendsThroughTheServer) {
  MakeSmtpForm({"a.txt", "b.txt"}, true);
  ASSERT_TRUE(form_->SmtpChosen());
  SendAll("Архив <box@example.org>");

  Click(form_->But_Start);

  EXPECT_TRUE(processes_.started.empty()) << "The Bat! was started";
  ASSERT_EQ(server_.messages.size(), 2u);
  // The sender name is not ASCII, so the From header carries it as an encoded word.
  EXPECT_THAT(server_.messages[0], HasSubstr("From: =?UTF-8?B?"));
  EXPECT_THAT(server_.messages[0], HasSubstr(Base64("a.txt")));
  EXPECT_EQ(server_.passwords[0], "app-pass");
  EXPECT_EQ(server_.recipients[0], std::vector<std::string>{"box@example.org"});
  EXPECT_EQ(server_.clients, 1);
  EXPECT_EQ(server_.closes, 1) << "the connection ends with the run";
  EXPECT_EQ(credentials_.log, std::vector<std::string>{std::string("read ") + kTarget});
  EXPECT_THAT(Journal(), HasSubstr("\tsent\t2.0.0 OK queued as Q1\r\n"));
  EXPECT_THAT(Journal(), HasSubstr("\tsent\t2.0.0 OK queued as Q2\r\n"));
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_TRUE(Enabled(form_->But_Start));
}

// With Chosen=0 and typed text in the box, the run starts the client program once and never builds
// an SMTP client.
TEST_F(FormSmtpRunTest, ATypedTextOrAnAccountOfTheBatGoesThroughTheBat) {
  MakeSmtpForm({"a.txt"}, false);
  SendAll("box@example.org");
  SetText(form_->CB_Acc, "typed");
  Click(form_->But_Start);
  EXPECT_EQ(processes_.started.size(), 1u);
  EXPECT_TRUE(server_.messages.empty());
  EXPECT_EQ(server_.clients, 0);
}

// A recipient with no address stops the run before any client is made, and the message quotes the
// offending entry.
TEST_F(FormSmtpRunTest, RecipientsAreCheckedAtStartOnTheServersRouteOnly) {
  MakeSmtpForm({"a.txt"}, true);
  SendAll("box@example.org; Иван Петров");
  Click(form_->But_Start);
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Неверный адрес получателя: «Иван Петров»."});
  EXPECT_TRUE(server_.messages.empty());
  EXPECT_TRUE(Enabled(form_->But_Start));
}

// The script accepts a.txt and puts off b.txt with 421, so b.txt goes twice, three messages in
// all. The retry waits the first Retry value, 7 s = 7000 ms, and the tray tip read during that
// pause names the message and the retry time.
TEST_F(FormSmtpRunTest, APutOffMessageIsTriedAgainOnTheSchedule) {
  MakeSmtpForm({"a.txt", "b.txt"}, true);
  SendAll("box@example.org");
  server_.script = {{SmtpOutcome::Kind::Accepted, 250, "first"}, {SmtpOutcome::Kind::Temporary, 421, "4.3.2 busy"}};
  std::vector<std::string> tips;
  waiter_.during = [&] { tips.push_back(win32::Narrow(form_->RxTray.Tip())); };
  Click(form_->But_Hide);
  Click(form_->But_Start);
  EXPECT_EQ(server_.messages.size(), 3u);
  EXPECT_EQ(waiter_.pauses, std::vector<std::uint64_t>{7000});  // [SMTP] Retry=7,9
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_THAT(tips[0], HasSubstr("письмо 2 из 2, повтор в "));
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Only-create mode writes .eml files and never reaches the server or the credential store. The
// folder is named from the clock, so 9·3600+8·60+7 seconds gives the time part 090807, and
// answering yes to the single question opens that folder.
TEST_F(FormSmtpRunTest, OnlyCreateWritesMessagesAndOffersTheirFolder) {
  MakeSmtpForm({"a.txt"}, true);
  SetText(form_->Edit_To, "box@example.org");
  form_->Lists().SelectAll(true);
  Click(form_->RB_MOnlyMake);
  dialogs_.answerYes = true;
  clock_.now = (9 * 3600 + 8 * 60 + 7) * 1000;
  Click(form_->But_Start);
  EXPECT_TRUE(server_.messages.empty());
  EXPECT_TRUE(credentials_.log.empty()) << "no password is needed";
  const std::string made = folder_ + "\\Письма\\2026-12-13 090807\\";
  ASSERT_NE(files_.Find(made + "a.txt.eml"), nullptr);
  ASSERT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_THAT(dialogs_.questions[0], HasSubstr(made));
  EXPECT_EQ(opened_, std::vector<std::string>{made});
}

}  // namespace
}  // namespace quorvel::window::testing
