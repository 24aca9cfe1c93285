// A run cut short (killed, the logon ended, stopped) taken up again: the
// question at the next start, or at once after a stop, and what Да, Нет and
// Отмена do. check_messages.py then finds every file sent exactly once.
#include <gmock/gmock.h>

#include "app_fixture.h"
#include "window/control_ids.h"

namespace quorvel::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Button texts as AnswerErrorBox reports them; & marks the access key on Да and Нет.
const std::vector<std::string> kQuestionButtons = {"&Да", "&Нет", "Отмена"};

class ResumeTest : public AppTest {
 protected:
  // Files named n.bin of n hundred bytes.
  std::vector<std::string> WriteData(int count) {
    // Produces n.bin filled with n hundred copies of the character 'a'+n. For example, n=3 gives
    // 3.bin with 300 bytes of 'd'. Names come back in order 1..count.
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) {
      names.push_back(std::to_string(n) + ".bin");
      WriteBytes(folders_->data + W(names.back()), std::string(static_cast<size_t>(n) * 100, char('a' + n)));
    }
    return names;
  }

  // A paced run of every listed file through the stand-in, sent by the
  // second account every so many seconds.
  void StartRun(const std::string& seconds) {
    const Controls& c = *controls_;
    // Index 1 is the second account; Expect writes kAccounts[1] to match it.
    SendMessageW(c.CB_Acc, CB_SETCURSEL, 1, 0);
    SetText(c.Edit_To, "drive@example.org");
    Click(c.RB_MSentPeriod);
    Click(c.RB_MSec);
    SetText(c.RxSpin_MSentPeriod, seconds);
    // Selects every listed item, so the run covers all files made by WriteData.
    ASSERT_TRUE(SelectItems(c.FLBox, ListItems(c.FLBox)));
    PostMessageW(c.But_Start, BM_CLICK, 0, 0);
  }

  // Starts the program anew; its first box is read and answered.
  void Relaunch(ErrorBox* question, int press) {
    // The old process and controls are replaced, so later helpers such as Logged and CloseByButton
    // act on this copy.
    process_ = std::make_unique<QuorvelProcess>();
    ASSERT_TRUE(process_->Start(folders_->program + L"Quorvel.exe", folders_->data));
    HWND form = process_->WaitForForm();
    ASSERT_NE(form, nullptr) << "no main window";
    controls_ = std::make_unique<Controls>(form);
    ASSERT_TRUE(controls_->AllFound());
    // The test goes on only after the first box is read into question and answered with press, one
    // of IDYES, IDNO or IDCANCEL.
    ASSERT_TRUE(process_->AnswerErrorBox(question, press)) << "no question";
  }

  // Quorvel.run beside the program is the mark of a run in progress. It stays after a cut and is
  // gone after a finished run or Нет.
  bool RunFileExists() const { return Exists(folders_->program + L"Quorvel.run"); }

  // A message that check_messages.py must find, once.
  void Expect(const std::string& name) {
    // The size comes from the file on disk. For example, 3.bin gives [300;a;1], and the line
    // always names Sent and the second account, as StartRun set.
    const size_t size = ReadBytes(folders_->data + W(name)).size();
    expected_ += "Sent\t" + kAccounts[1] + "\tdrive@example.org\tGMAILFS: /" + name + " [" +
                 std::to_string(size) + ";a;1]\t" + name + "\tData files/" + name + "\n";
    WriteBytes(folders_->root + L"expected.tsv", expected_);
  }

  std::string expected_;
};

TEST_F(ResumeTest, AKilledRunIsTakenUpWithYesAndSendsOnlyWhatIsLeft) {
  const std::vector<std::string> names = WriteData(5);
  folders_->WriteAccounts(kAccounts);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  ASSERT_NO_FATAL_FAILURE(StartRun("3"));
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 2; })) << folders_->Log();
  // The 3 s pause starts after the second message, so the kill lands between messages, not inside
  // one.
  Sleep(500);  // in the pause after the second message
  process_->Kill();
  EXPECT_EQ(folders_->Logged(" ok "), 2u);
  ASSERT_TRUE(RunFileExists());

  ErrorBox question;
  ASSERT_NO_FATAL_FAILURE(Relaunch(&question, IDYES));
  EXPECT_EQ(question.caption, "Quorvel  ver 1.1");
  // 2 done out of 5 leaves 3 to offer: 3.bin, 4.bin and 5.bin.
  EXPECT_THAT(question.text, HasSubstr(": обработано 2 из 5 файлов. Выбрать оставшиеся 3, чтобы продолжить "
                                       "кнопкой «Запуск»?"));
  EXPECT_EQ(question.buttons, kQuestionButtons);
  const Controls& c = *controls_;
  // The killed copy saved no settings: what the window shows is the run's.
  ASSERT_TRUE(WaitUntil([&] { return SelectedItems(c.FLBox).size() == 3; }));
  EXPECT_EQ(SelectedItems(c.FLBox), (std::vector<std::string>{"3.bin", "4.bin", "5.bin"}));
  EXPECT_EQ(Text(c.CB_Acc), kAccounts[1]);
  EXPECT_EQ(Text(c.Edit_To), "drive@example.org");
  EXPECT_TRUE(Checked(c.RB_MSentPeriod) && Checked(c.RB_MSec) && Checked(c.RB_TAfterMake));
  EXPECT_EQ(Text(c.RxSpin_MSentPeriod), "3");
  Sleep(300);
  // Answering Да only restores the inputs; nothing is sent until Запуск is pressed.
  EXPECT_EQ(folders_->Logged(" ok "), 2u) << "nothing goes before Запуск";

  // No pause, so the three remaining files go quickly.
  SetText(c.RxSpin_MSentPeriod, "0");
  PostMessageW(c.But_Start, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 5; })) << folders_->Log();
  ASSERT_TRUE(WaitUntil([&] { return Enabled(c.But_Start); }));
  EXPECT_EQ(FileNames(folders_->Sent() + L"*.eml").size(), 5u);
  // All five names are expected once each, so a second copy of 1.bin or 2.bin would fail
  // check_messages.py.
  for (const std::string& name : names) Expect(name);  // each once: check_messages.py
  EXPECT_FALSE(RunFileExists()) << "every file done";
  EXPECT_THAT(folders_->JournalText(), HasSubstr("\tresume\t"));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(ResumeTest, ARunCutByTheEndOfTheLogonIsForgottenWithNo) {
  WriteData(3);
  folders_->WriteAccounts(kAccounts);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  ASSERT_NO_FATAL_FAILURE(StartRun("5"));
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 1; })) << folders_->Log();
  HWND form = controls_->form;
  // SendMessageW is used because its return value is needed. TRUE means the program lets the
  // logoff go ahead mid-run.
  EXPECT_EQ(SendMessageW(form, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  // The session end closes the program while its run file stays behind.
  SendMessageW(form, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  ASSERT_NO_FATAL_FAILURE(ExpectExit());
  ASSERT_TRUE(RunFileExists());
  // Only 1.bin was sent; with Нет the other two are never sent.
  Expect("1.bin");

  ErrorBox question;
  ASSERT_NO_FATAL_FAILURE(Relaunch(&question, IDNO));
  EXPECT_THAT(question.text, HasSubstr(": обработано 1 из 3 файлов. Выбрать оставшиеся 2,"));
  // Нет removes the file and records discard in the journal, and the list is left with nothing
  // selected.
  EXPECT_TRUE(WaitUntil([&] { return !RunFileExists(); })) << "Нет removes the run file";
  EXPECT_TRUE(SelectedItems(controls_->FLBox).empty());
  EXPECT_THAT(folders_->JournalText(), HasSubstr("\tdiscard\t"));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());

  // Nothing is asked any more.
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  Sleep(500);
  // Half a second after the launch there is still no box, since no run file is left to ask about.
  EXPECT_FALSE(process_->HasErrorBox());
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(ResumeTest, AfterAStopTheQuestionComesAtOnceAndCancelKeepsItForTheNextStart) {
  WriteData(3);
  folders_->WriteAccounts(kAccounts);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  ASSERT_NO_FATAL_FAILURE(StartRun("5"));
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 1; })) << folders_->Log();
  PostMessageW(controls_->form, WM_SYSCOMMAND, window::kSysStop, 0);

  ErrorBox question;
  // The question comes in the same process, right after the stop, with no restart.
  ASSERT_TRUE(process_->AnswerErrorBox(&question, IDCANCEL)) << "no question after the stop";
  EXPECT_THAT(question.text, HasSubstr(": обработано 1 из 3 файлов. Выбрать оставшиеся 2,"));
  EXPECT_EQ(question.buttons, kQuestionButtons);
  EXPECT_TRUE(Enabled(controls_->But_Start)) << "asked once the window is unlocked";
  // Отмена leaves the selection the stop made, which is just the sent file.
  EXPECT_EQ(SelectedItems(controls_->FLBox), (std::vector<std::string>{"1.bin"})) << "Отмена changes nothing";
  EXPECT_TRUE(RunFileExists());
  Expect("1.bin");
  ASSERT_NO_FATAL_FAILURE(CloseByButton());

  // The file kept by Отмена brings the same question at the next start, answered with Отмена
  // again.
  ASSERT_NO_FATAL_FAILURE(Relaunch(&question, IDCANCEL));
  EXPECT_THAT(question.text, HasSubstr(": обработано 1 из 3 файлов."));
  EXPECT_TRUE(RunFileExists());
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(ResumeTest, ASecondCopyStartedDuringARunOffersNothing) {
  WriteData(2);
  folders_->WriteAccounts(kAccounts);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  ASSERT_NO_FATAL_FAILURE(StartRun("4"));
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 1; })) << folders_->Log();

  // A separate process object, so process_ goes on driving the first copy.
  QuorvelProcess second;
  ASSERT_TRUE(second.Start(folders_->program + L"Quorvel.exe", folders_->data));
  HWND secondForm = second.WaitForForm();
  ASSERT_NE(secondForm, nullptr);
  // A second to let any question box appear before checking there is none.
  Sleep(1000);
  EXPECT_FALSE(second.HasErrorBox()) << "the running copy's file was offered";
  EXPECT_TRUE(RunFileExists());
  // A Controls built from the second form finds that copy's own Выход.
  PostMessageW(Controls(secondForm).But_Close, BM_CLICK, 0, 0);
  DWORD code = 1;
  EXPECT_TRUE(second.WaitForExit(&code));

  // The first copy goes on to its end, undisturbed.
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 2; })) << folders_->Log();
  ASSERT_TRUE(WaitUntil([&] { return Enabled(controls_->But_Start); }));
  // The first copy's run file goes once its run completes, even though a second copy opened
  // meanwhile.
  EXPECT_FALSE(RunFileExists());
  Expect("1.bin");
  Expect("2.bin");
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

}  // namespace
}  // namespace quorvel::e2e
