// A run cut short (Quorvel.run) offered again: at start-up once the window
// shows, and at once after "Остановить"; Да, Нет and Отмена.
#include <gmock/gmock.h>

#include <memory>

#include "win32/window/form_fixture.h"

namespace quorvel::window::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Answer = platform::Dialogs::Answer;

class FormResumeTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "notes.dat"});
  }

  // A run of the five .txt files that sent two and was cut while handing on
  // the third, its inputs unlike the window's.
  void CutRun() {
    RunRecord record;
    record.started = {2026, 12, 13, 22, 30, 41};
    WindowInputs& in = record.inputs;
    in.CB_Acc = "box";
    in.Edit_To = "me@example.org";
    in.Edit_Folder = "backup";
    in.RB_SForGmailDrive = false;
    in.RB_SFileNameAttach = true;
    in.CBox_Ren = true;
    in.RB_MOnlyMake = false;
    in.RB_MSentPeriod = true;
    in.RxSpin_MSentPeriod = 7;
    in.RB_MMin = false;
    in.RB_MSec = true;
    in.RB_TAfterMake = false;  // it had waited: it comes back as "После создания"
    in.RB_TWait = true;
    in.RxSpin_THour = 22;
    in.RxSpin_TMin = 30;
    in.DLBox = folder_;
    in.Edit_Type = "*.txt";
    record.files = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    RunFileWriter writer(runFiles_, form_->RunFile());
    ASSERT_EQ(writer.Begin(record), platform::FileAccess::Ok);
    writer.Started(0);
    writer.Done(0);
    writer.Started(1);
    writer.Done(1);
    writer.Started(2);
  }

  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    for (int i = 0; i < form_->Lists().ItemCount(); ++i)
      if (form_->Lists().ItemSelected(i)) names.push_back(form_->Lists().ItemName(i));
    return names;
  }
  std::string Journal() {
    const auto* file = files_.Find(form_->JournalFile());
    return file ? file->content : std::string();
  }
  void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  static constexpr const char* kQuestion =
      "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 2 из 5 файлов. "
      "Выбрать оставшиеся 3, чтобы продолжить кнопкой «Запуск»?\n\n"
      "Письмо с файлом c.txt могло уйти: он выбран снова.";
};

TEST_F(FormResumeTest, YesRestoresTheRunsInputsAndSelectsWhatIsLeftAndStartGoesOn) {
  CutRun();
  form_->Lists().SetSelected(0, true);  // chosen by hand before the question: not kept
  dialogs_.answer = Answer::Yes;

  // Asked once the window is up, not while it is being made.
  form_->Show(SW_SHOWNOACTIVATE);
  EXPECT_THAT(dialogs_.asked, IsEmpty());
  PumpMessages();

  EXPECT_THAT(dialogs_.asked, ElementsAre(kQuestion));
  EXPECT_EQ(Text(form_->CB_Acc), "box");
  EXPECT_EQ(Text(form_->Edit_To), "me@example.org");
  EXPECT_EQ(Text(form_->Edit_Folder), "backup");
  EXPECT_TRUE(Checked(form_->RB_SFileNameAttach));
  EXPECT_FALSE(Checked(form_->RB_SForGmailDrive));
  EXPECT_TRUE(Checked(form_->CBox_Ren));
  EXPECT_TRUE(Checked(form_->RB_MSentPeriod));
  EXPECT_TRUE(Checked(form_->RB_MSec));
  EXPECT_EQ(form_->RxSpin_MSentPeriod.Value(), 7);
  EXPECT_TRUE(Checked(form_->RB_TAfterMake));
  EXPECT_FALSE(Checked(form_->RB_TWait));
  EXPECT_EQ(Text(form_->Edit_Type), "*.txt");
  EXPECT_EQ(IndexOf("notes.dat"), -1) << "the run's mask";
  EXPECT_THAT(Selected(), ElementsAre("c.txt", "d.txt", "e.txt"));
  EXPECT_THAT(Journal(), HasSubstr("\tresume\t" + folder_ + "\t3\r\n"));
  // Nothing goes before "Запуск"; the file waits for the run that takes it up.
  EXPECT_THAT(processes_.started, IsEmpty());
  EXPECT_TRUE(runFiles_.Exists(form_->RunFile()));

  Click(form_->But_Start);

  ASSERT_EQ(processes_.started.size(), 3u);
  EXPECT_THAT(processes_.started[0].commandLine, HasSubstr("c.tx\""));
  EXPECT_THAT(processes_.started[2].commandLine, HasSubstr("e.tx\""));
  EXPECT_THAT(waiter_.pauses, ElementsAre(7000, 7000));
  EXPECT_FALSE(runFiles_.Exists(form_->RunFile())) << "every file of the new run done";
  EXPECT_THAT(dialogs_.asked, ElementsAre(kQuestion)) << "asked no more";
}

// The route comes back with the run: the server's item for a run through
// the server, and only The Bat!'s accounts match a run through The Bat!.
TEST_F(FormResumeTest, YesRestoresTheRunsRoute) {
  profiles_.sections[SettingsPath()] = {{"SMTP",
                                         {{"Server", "smtp.gmail.com"},
                                          {"Security", "starttls"},
                                          {"Login", "ivan@gmail.com"},
                                          {"From", "ivan@gmail.com"},
                                          {"Chosen", "0"}}}};
  const struct {
    RunRecord::Route route;
    const char* account;  // as the run file names it
    bool server;          // the server's item is the selection afterwards
    const char* shown;
  } cases[] = {
      {RunRecord::Route::Smtp, "SMTP: ivan@gmail.com", true, "SMTP: ivan@gmail.com"},
      {RunRecord::Route::TheBat, "box", false, "box"},
      // A The Bat! account spelled like the server's item is typed text, never the server.
      {RunRecord::Route::TheBat, "SMTP: ivan@gmail.com", false, "SMTP: ivan@gmail.com"},
  };
  for (const auto& c : cases) {
    form_.reset();
    MakeForm({});
    ASSERT_FALSE(form_->SmtpChosen());
    RunRecord record;
    record.started = {2026, 12, 13, 22, 30, 0};
    record.route = c.route;
    record.inputs.CB_Acc = c.account;
    record.inputs.Edit_To = "me@example.org";
    record.inputs.DLBox = folder_;
    record.files = {"a.txt", "b.txt"};
    {
      RunFileWriter writer(runFiles_, form_->RunFile());
      ASSERT_EQ(writer.Begin(record), platform::FileAccess::Ok);
      writer.Started(0);
      writer.Done(0);
    }
    dialogs_.answer = Answer::Yes;
    form_->Show(SW_SHOWNOACTIVATE);
    PumpMessages();
    EXPECT_EQ(form_->SmtpChosen(), c.server) << c.account;
    EXPECT_EQ(Text(form_->CB_Acc), c.shown) << c.account;
    runFiles_.Remove(form_->RunFile());
  }
}

TEST_F(FormResumeTest, NoRemovesTheRunFileAndCancelChangesNothing) {
  for (Answer answer : {Answer::Cancel, Answer::No}) {
    SCOPED_TRACE(answer == Answer::No ? "Нет" : "Отмена");
    CutRun();
    const std::string bytes = runFiles_.Bytes(form_->RunFile());
    form_->Lists().SetSelected(0, true);
    dialogs_.answer = answer;
    dialogs_.asked.clear();

    form_->OfferResume();

    EXPECT_THAT(dialogs_.asked, ElementsAre(kQuestion));
    EXPECT_THAT(Selected(), ElementsAre("a.txt"));
    EXPECT_TRUE(Checked(form_->RB_MOnlyMake));
    EXPECT_EQ(Text(form_->Edit_Type), "*.*");
    if (answer == Answer::No) {
      EXPECT_FALSE(runFiles_.Exists(form_->RunFile()));
      EXPECT_THAT(Journal(), HasSubstr("\tdiscard\t" + form_->RunFile() + "\r\n"));
    } else {
      EXPECT_EQ(runFiles_.Bytes(form_->RunFile()), bytes);
      EXPECT_EQ(Journal().find("\tdiscard\t"), std::string::npos);
    }
    EXPECT_EQ(Journal().find("\tresume\t"), std::string::npos);
  }
}

TEST_F(FormResumeTest, ABadFileIsSetAsideAndJournaledAndAHeldOneIsNotOffered) {
  runFiles_.files[form_->RunFile()].bytes = "\xEF\xBB\xBFQuorvel.run\t1\tdeadbeef\r\n";
  form_->OfferResume();
  EXPECT_THAT(dialogs_.asked, IsEmpty());
  EXPECT_THAT(dialogs_.messages, IsEmpty());
  EXPECT_FALSE(runFiles_.Exists(form_->RunFile()));
  EXPECT_TRUE(runFiles_.Exists(form_->RunFile() + ".bad"));
  EXPECT_THAT(Journal(), HasSubstr("\tset aside\t" + form_->RunFile() + ".bad\t"));

  // Another copy of the program is running it.
  CutRun();
  runFiles_.files[form_->RunFile()].held = true;
  form_->OfferResume();
  EXPECT_THAT(dialogs_.asked, IsEmpty());
  EXPECT_TRUE(runFiles_.Exists(form_->RunFile()));
}

TEST_F(FormResumeTest, AnUnreachableFolderIsSaidAndTheFileKept) {
  CutRun();
  files_.Remove(folder_);  // the run's folder as this program sees it: gone
  form_->OfferResume();
  EXPECT_THAT(dialogs_.asked, IsEmpty());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_THAT(dialogs_.messages[0], HasSubstr("Папка " + folder_ + " недоступна"));
  EXPECT_TRUE(runFiles_.Exists(form_->RunFile()));
}

TEST_F(FormResumeTest, WhenNoFileIsLeftTheBoxSaysSoAndTheFileGoes) {
  CutRun();
  for (const char* name : {"c.txt", "d.txt", "e.txt"}) files_.Remove(folder_ + "\\" + name);
  form_->OfferResume();
  EXPECT_THAT(dialogs_.asked, IsEmpty());
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_THAT(dialogs_.messages[0], HasSubstr("продолжать нечего"));
  EXPECT_FALSE(runFiles_.Exists(form_->RunFile()));
}

// A waiter that runs something inside each pause, as the real one's message
// loop would.
class StoppingWaiter : public FakeWaiter {
 public:
  std::function<void()> inside;
  void Pause(std::uint64_t ms) override {
    during = inside;
    FakeWaiter::Pause(ms);
  }
};

TEST_F(FormResumeTest, AfterStopTheQuestionComesAtOnceWhenTheRunIsOver) {
  StoppingWaiter waiter;
  form_.reset();
  form_ = std::make_unique<TForm1>(Services(processes_, waiter));
  SetText(form_->CB_Acc, "box");
  SetText(form_->Edit_To, "me@example.org");
  for (const char* name : {"b.txt", "c.txt", "d.txt"}) form_->Lists().SetSelected(IndexOf(name), true);
  Click(form_->RB_MSentPeriod);
  SetText(form_->RxSpin_MSentPeriod.Edit(), "1");  // minute
  dialogs_.answer = Answer::Yes;
  bool askedDuringTheRun = false;
  waiter.inside = [&] {
    SendMessageW(form_->Handle(), WM_SYSCOMMAND, kSysStop, 0);
    form_->OfferResume();  // never while the run goes on
    askedDuringTheRun = !dialogs_.asked.empty();
  };

  Click(form_->But_Start);

  EXPECT_FALSE(askedDuringTheRun);
  EXPECT_EQ(processes_.started.size(), 1u);
  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_THAT(dialogs_.asked[0], HasSubstr("обработано 1 из 3 файлов. Выбрать оставшиеся 2,"));
  EXPECT_THAT(Selected(), ElementsAre("c.txt", "d.txt"));
  EXPECT_TRUE(Enabled(form_->But_Start));
}

TEST_F(FormResumeTest, ADeferredWaitIsNeverInterruptedAndItsStopLeavesNothing) {
  StartDeferredWait();
  form_->OfferResume();
  EXPECT_THAT(dialogs_.asked, IsEmpty());
  EXPECT_TRUE(runFiles_.Exists(form_->RunFile()));

  SendMessageW(form_->Handle(), WM_SYSCOMMAND, kSysStop, 0);
  EXPECT_FALSE(runFiles_.Exists(form_->RunFile()));
  form_->OfferResume();
  EXPECT_THAT(dialogs_.asked, IsEmpty());
}

}  // namespace
}  // namespace quorvel::window::testing
