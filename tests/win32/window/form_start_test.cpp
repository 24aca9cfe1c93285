/*
 * Tests what Start does on the mail-client route: the order of the input checks, one started
 * process per selected file with the expected command line, a deferred start driven by timer
 * ticks, a close requested during a pause, the exit button and the run journal. FormStartTest
 * builds a form over three files. Command builds, through BuildMailCommand, the line each started
 * process should receive, so expected lines are not written out by hand.
 */
#include <algorithm>

#include "making/mail_command.h"
#include "win32/window/form_fixture.h"

namespace quorvel::window::testing {
namespace {

class FormStartTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm({"one.txt", "three.bin", "two.txt"});
  }
  void Select(const std::string& name) {
    int index = IndexOf(name);
    ASSERT_GE(index, 0) << name;
    form_->Lists().SetSelected(index, true);
  }
  // The expected command line for one file, with the client path, account and recipients that the
  // tests type in; send is true for the runs that send, as after RB_MSentPeriod.
  std::string Command(const std::string& name, bool send) {
    MailCommandInputs in;
    in.clientPath = "c:\\bat\\thebat.exe";
    in.account = "box";
    in.recipients = "me@example.org";
    in.fileName = name;
    in.fileSize = name.size();  // each file holds its own name
    in.attachmentPath = folder_ + "\\" + name;
    in.send = send;
    return BuildMailCommand(in);
  }
};

// The first failing check decides the message, in the order account, recipients, files, so the
// second case reports the account even though recipients and files are given. Blanks count as
// text, so the last case starts a process for each of the three files.
TEST_F(FormStartTest, StartChecksTheInputsInOrder) {
  const struct {
    const char* account;
    const char* recipients;
    bool selected;
    const char* message;  // nullptr: the run is made
  } cases[] = {
      {"", "", false, "Выберите почтовый ящик."},
      {"", "me@example.org", true, "Выберите почтовый ящик."},
      {"box", "", true, "Укажите адрес получателя."},
      {"box", "me@example.org", false, "Выберите файлы аттачей."},
      {" ", " ", true, nullptr},  // blanks are text
  };
  for (const auto& c : cases) {
    dialogs_.messages.clear();
    processes_.started.clear();
    SetText(form_->CB_Acc, c.account);
    SetText(form_->Edit_To, c.recipients);
    form_->Lists().SelectAll(c.selected);
    Click(form_->But_Start);
    if (c.message) {
      EXPECT_EQ(dialogs_.messages, std::vector<std::string>{c.message});
      EXPECT_TRUE(processes_.started.empty());
    } else {
      EXPECT_TRUE(dialogs_.messages.empty());
      EXPECT_EQ(processes_.started.size(), 3u);
    }
    EXPECT_TRUE(Enabled(form_->But_Start)) << "the window is unlocked afterwards";
  }
}

// Only two of the three files are selected. With the default mode both lines are built with send
// false and there is no pause, and after the run the list is read again with the same two files
// selected.
TEST_F(FormStartTest, StartMakesOneMessagePerSelectedFileThroughTheControls) {
  SetText(form_->CB_Acc, "box");
  SetText(form_->Edit_To, "me@example.org");
  Select("one.txt");
  Select("two.txt");
  Click(form_->But_Start);
  ASSERT_EQ(processes_.started.size(), 2u);
  EXPECT_EQ(processes_.started[0].application, "c:\\bat\\thebat.exe");
  EXPECT_EQ(processes_.started[0].commandLine, Command("one.txt", false));
  EXPECT_EQ(processes_.started[1].commandLine, Command("two.txt", false));
  EXPECT_TRUE(waiter_.pauses.empty());
  EXPECT_TRUE(dialogs_.errors.empty());
  // The list is read again and the files handled are selected again.
  EXPECT_EQ(form_->Lists().SelectedCount(), 2);
  EXPECT_TRUE(form_->Lists().ItemSelected(IndexOf("one.txt")));
  EXPECT_TRUE(form_->Lists().ItemSelected(IndexOf("two.txt")));
  EXPECT_TRUE(Enabled(form_->But_Start));
}

// Hour 10 with the clock at 9:00 (32,400,000 ms) makes Start wait with the window locked. A tick
// at 9:00 does nothing; a tick at 10:00:02 (36,002,000 ms) runs the single message with send true,
// from RB_MSentPeriod, and unlocks the window.
TEST_F(FormStartTest, DeferredStartWaitsLockedForTheTimeThenRuns) {
  SetText(form_->CB_Acc, "box");
  SetText(form_->Edit_To, "me@example.org");
  Select("three.bin");
  Click(form_->RB_MSentPeriod);
  Click(form_->RB_TWait);
  SetText(form_->RxSpin_THour.Edit(), "10");
  clock_.now = 9 * 3600 * 1000;
  Click(form_->But_Start);
  EXPECT_TRUE(processes_.started.empty());
  EXPECT_FALSE(Enabled(form_->But_Start));
  SendMessageW(form_->Handle(), WM_TIMER, TForm1::Timer1, 0);
  EXPECT_TRUE(processes_.started.empty());
  clock_.now = 10 * 3600 * 1000 + 2000;
  SendMessageW(form_->Handle(), WM_TIMER, TForm1::Timer1, 0);
  ASSERT_EQ(processes_.started.size(), 1u);
  EXPECT_EQ(processes_.started[0].commandLine, Command("three.bin", true));
  EXPECT_TRUE(Enabled(form_->But_Start));
}

// A pause that lets the user close the window, as the real waiter's message loop does.
class ClosingWaiter : public FakeWaiter {
 public:
  HWND form = nullptr;
  // Each pause also queues a close request to the form.
  void Pause(std::uint64_t ms) override {
    FakeWaiter::Pause(ms);
    PostMessageW(form, WM_CLOSE, 0, 0);
  }
};

class WindowWatchingProcesses : public FakeProcesses {
 public:
  HWND form = nullptr;
  std::vector<bool> windowAlive;
  const std::vector<std::string>* settingsWrites = nullptr;
  std::vector<std::size_t> writesSeen;  // settings written before each message
  // Notes, as each message starts, whether the window still exists and how many settings writes
  // have been made so far.
  bool Start(const std::string& application, const std::string& commandLine, const std::string& folder,
             std::string* whyNot) override {
    windowAlive.push_back(IsWindow(form) != FALSE);
    if (settingsWrites) writesSeen.push_back(settingsWrites->size());
    return FakeProcesses::Start(application, commandLine, folder, whyNot);
  }
};

// A period of 1 gives 60000 ms pauses between the three files. Each pause queues a close, yet all
// three messages start with the window alive, and the window is gone only after the run. The
// settings are written at the first close request: nothing has been written before the first
// message, and the writes, RBSentPeriod=1 among them, precede the second.
TEST_F(FormStartTest, ClosingDuringARunEndsTheWindowOnlyAfterTheRun) {
  ClosingWaiter waiter;
  WindowWatchingProcesses processes;
  form_ = std::make_unique<TForm1>(Services(processes, waiter));
  HWND hwnd = form_->Handle();
  waiter.form = processes.form = hwnd;
  processes.settingsWrites = &profiles_.writes;
  SetText(form_->CB_Acc, "box");
  SetText(form_->Edit_To, "me@example.org");
  Click(form_->RB_MSentPeriod);
  SetText(form_->RxSpin_MSentPeriod.Edit(), "1");
  form_->Lists().SelectAll(true);
  Click(form_->But_Start);
  EXPECT_EQ(waiter.pauses, (std::vector<std::uint64_t>{60000, 60000}));
  EXPECT_EQ(processes.windowAlive, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(IsWindow(hwnd)) << "the close asked for in the pause is carried out after the run";
  // The close in the first pause saved at once: the later messages came after it.
  ASSERT_EQ(processes.writesSeen.size(), 3u);
  EXPECT_EQ(processes.writesSeen[0], 0u);
  EXPECT_EQ(processes.writesSeen[1], 19u);
  EXPECT_NE(std::find(profiles_.writes.begin(), profiles_.writes.end(), "RBSentPeriod=1"),
            profiles_.writes.end());
}

// The exit button destroys the window rather than only hiding it.
TEST_F(FormStartTest, ExitClosesTheWindow) {
  HWND hwnd = form_->Handle();
  Click(form_->But_Close);
  EXPECT_FALSE(IsWindow(hwnd));
}

// The journal sits beside the settings file, wherever that is, and a large
// one is put aside when the window is made.
TEST_F(FormTest, JournalBesideTheSettingsRotatedAtStartUpAndWrittenByARun) {
  // Uses the bare fixture so that the 2 MiB (2,097,152-byte) journal is in place before the window
  // is made. Making the window moves the file to .1, and no journal exists until the run writes
  // one.
  const std::string log = folder_ + "\\Quorvel.log";
  files_.AddFile(log, "an old journal").size = 2 * 1024 * 1024;
  MakeForm({"one.txt"});
  const std::string& settings = form_->SettingsFile();
  EXPECT_EQ(form_->JournalFile(), settings.substr(0, settings.rfind('\\') + 1) + "Quorvel.log");
  ASSERT_EQ(form_->JournalFile(), log);
  ASSERT_NE(files_.Find(log + ".1"), nullptr);
  EXPECT_EQ(files_.Find(log + ".1")->content, "an old journal");
  EXPECT_FALSE(files_.Exists(log));

  // ((21·60+7)·60+9)·1000 = 76,029,000 ms, which the journal shows as 21:07:09.
  clock_.now = ((21 * 60 + 7) * 60 + 9) * 1000;
  SetText(form_->CB_Acc, "box");
  SetText(form_->Edit_To, "me@example.org");
  form_->Lists().SelectAll(true);
  Click(form_->But_Start);

  ASSERT_EQ(processes_.started.size(), 1u);
  const auto* journal = files_.Find(log);
  ASSERT_NE(journal, nullptr);
  // A UTF-8 byte-order mark, then one tab-separated line each for the start, the message and the
  // end, each ended by CR LF. The message line gives the file's full path and its size, 7 bytes,
  // the length of the file's own name.
  EXPECT_EQ(journal->content,
            "\xEF\xBB\xBF"
            "2026-12-13 21:07:09\tstart\tmake\tbox\tme@example.org\t1\r\n"
            "2026-12-13 21:07:09\tmessage\t" + folder_ + "\\one.txt\t7\tGMAILFS: /one.txt [7;a;1]\tmade\r\n"
            "2026-12-13 21:07:09\tend\t1\tdone\r\n");
}

}  // namespace
}  // namespace quorvel::window::testing
