// Quorvel.ini beside the program: defaults on a first start, every input
// written at close and applied again at the next start.
#include <gmock/gmock.h>

#include "app_fixture.h"

namespace quorvel::e2e {
namespace {

// SetUp makes one .zip and one .txt, so a *.zip filter visibly drops a file.
class SettingsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folders_->WriteAccounts(kAccounts);
    WriteBytes(folders_->data + L"one.zip", "1");
    WriteBytes(folders_->data + L"two.txt", "2");
  }

  // The data folder as the folder list reports it: no trailing backslash.
  std::string DataFolder() const { return U(folders_->data.substr(0, folders_->data.size() - 1)); }
};

TEST_F(SettingsTest, FirstStartShowsTheDefaultsAndCloseWritesAllNineteenKeysInOrder) {
  // Left over from an earlier run: files go, sub-folders stay.
  MakeFolder(folders_->program + L"Sent\\keep");
  // report.zi, a plain file directly in Sent, must be removed at start-up.
  WriteBytes(folders_->program + L"Sent\\report.zi", "old copy");
  // A file inside a sub-folder of Sent must survive start-up.
  WriteBytes(folders_->program + L"Sent\\keep\\inner.txt", "kept");
  // With no settings file the window shows only its defaults.
  ASSERT_FALSE(Exists(folders_->Settings()));

  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  const Controls& c = *controls_;
  EXPECT_FALSE(Exists(folders_->program + L"Sent\\report.zi"));
  EXPECT_TRUE(Exists(folders_->program + L"Sent\\keep\\inner.txt"));

  // With no stored Acc the combo selects index 0, the first account.
  EXPECT_EQ(SendMessageW(c.CB_Acc, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(c.CB_Acc), kAccounts[0]);
  for (HWND edit : {c.Edit_To, c.Edit_Folder, c.Edit_SOther}) EXPECT_EQ(Text(edit), "");
  EXPECT_EQ(Text(c.Edit_Type), "*.*");
  EXPECT_EQ(Text(c.RxSpin_MSentPeriod), "0");
  for (HWND on : {c.RB_SForGmailDrive, c.RB_MOnlyMake, c.RB_MMin, c.RB_TAfterMake}) EXPECT_TRUE(Checked(on));
  for (HWND off : {c.RB_SFileNameAttach, c.RB_SOther, c.RB_MSentPeriod, c.RB_MSec, c.RB_TWait, c.CBox_Ren})
    EXPECT_FALSE(Checked(off));
  // The rules of the window after start-up: only what the chosen modes use.
  for (HWND grey : {c.Edit_SOther, c.RxSpin_MSentPeriod, c.RB_MMin, c.RB_MSec, c.RB_TAfterMake, c.RB_TWait,
                    c.RxSpin_THour, c.RxSpin_TMin, c.Lab_THour, c.Lab_TMin})
    EXPECT_FALSE(Enabled(grey));
  // Both files match the default *.* filter.
  EXPECT_EQ(ListItems(c.FLBox), (std::vector<std::string>{"one.zip", "two.txt"}));

  // The close box, this time.
  PostMessageW(c.form, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_NO_FATAL_FAILURE(ExpectExit());
  // Compared as a whole vector, so the header and all nineteen keys must appear in exactly this
  // order, none missing and none extra.
  const std::vector<std::string> expected = {"[Option]",
                                             "Acc=0",
                                             "To=",
                                             "Folder=",
                                             "ForGmailDrive=1",
                                             "FileNameAttach=0",
                                             "RBOther=0",
                                             "EditOther=",
                                             "OnlyMake=1",
                                             "RBSentPeriod=0",
                                             "RSSentPeriod=0",
                                             "MMin=1",
                                             "MSec=0",
                                             "AfterMake=1",
                                             "Wait=0",
                                             "THour=0",
                                             "TMin=0",
                                             "Ren=0",
                                             "DLBox=" + DataFolder(),
                                             "Type=*.*"};
  EXPECT_EQ(SettingsLines(folders_->Settings()), expected);
}

TEST_F(SettingsTest, InputsSurviveARestart) {
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  {
    const Controls& c = *controls_;
    SendMessageW(c.CB_Acc, CB_SETCURSEL, 1, 0);
    SetText(c.Edit_To, "a@example.org, b@example.org");
    SetText(c.Edit_Folder, "Архив");
    Click(c.RB_SOther);
    SetText(c.Edit_SOther, "Еженедельная выгрузка");
    Click(c.RB_MSentPeriod);
    Click(c.RB_MSec);
    SetText(c.RxSpin_MSentPeriod, "45");
    Click(c.RB_TWait);
    SetText(c.RxSpin_THour, "7");
    SetText(c.RxSpin_TMin, "30");
    Click(c.CBox_Ren);
    SetText(c.Edit_Type, "*.zip");
    // The filter applies at once: two.txt leaves the list before the close.
    ASSERT_EQ(ListItems(c.FLBox), std::vector<std::string>{"one.zip"});
    ASSERT_NO_FATAL_FAILURE(CloseByButton());
  }
  const std::vector<std::string> written = SettingsLines(folders_->Settings());
  const std::vector<std::string> stored = {
      "Acc=1",  "Folder=Архив",          "RBOther=1", "ForGmailDrive=0", "MSec=1",
      "MMin=0", "RSSentPeriod=45",       "Wait=1",    "THour=7",         "TMin=30",
      "Ren=1",  "DLBox=" + DataFolder(), "Type=*.zip"};
  for (const std::string& line : stored) EXPECT_THAT(written, ::testing::Contains(line));

  // Started elsewhere, it goes back to the stored folder.
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->root));
  const Controls& c = *controls_;
  // The stored Acc=1 selects the second account again.
  EXPECT_EQ(SendMessageW(c.CB_Acc, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(c.CB_Acc), kAccounts[1]);
  EXPECT_EQ(Text(c.Edit_To), "a@example.org, b@example.org");
  EXPECT_EQ(Text(c.Edit_Folder), "Архив");
  EXPECT_EQ(Text(c.Edit_SOther), "Еженедельная выгрузка");
  EXPECT_TRUE(Checked(c.RB_SOther));
  EXPECT_FALSE(Checked(c.RB_SForGmailDrive));
  EXPECT_TRUE(Checked(c.RB_MSentPeriod));
  EXPECT_TRUE(Checked(c.RB_MSec));
  EXPECT_FALSE(Checked(c.RB_MMin));
  // In seconds as stored, not converted on the way in.
  EXPECT_EQ(Text(c.RxSpin_MSentPeriod), "45");
  EXPECT_TRUE(Checked(c.RB_TWait));
  EXPECT_EQ(Text(c.RxSpin_THour), "7");
  EXPECT_EQ(Text(c.RxSpin_TMin), "30");
  EXPECT_TRUE(Checked(c.CBox_Ren));
  EXPECT_EQ(Text(c.Edit_Type), "*.zip");
  EXPECT_EQ(ListItems(c.FLBox), std::vector<std::string>{"one.zip"});
  // The stored modes make these controls live again, unlike their greyed state on a first start.
  for (HWND live :
       {c.Edit_SOther, c.RxSpin_MSentPeriod, c.RB_MSec, c.RB_TWait, c.RxSpin_THour, c.RxSpin_TMin})
    EXPECT_TRUE(Enabled(live));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  const std::vector<std::string> again = SettingsLines(folders_->Settings());
  // A second close writes exactly the same lines, so reading the settings and writing them back
  // round-trips without change.
  EXPECT_EQ(again, written);
}

TEST_F(SettingsTest, AnUnwritableSettingsFileRefusesTheCloseAndKeepsItsValues) {
  // A file holding only two keys; after the final close Type=*.zip must still be there.
  const std::string stored = "[Option]\r\nTo=kept@example.org\r\nType=*.zip\r\n";
  WriteBytes(folders_->Settings(), stored);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  SetText(controls_->Edit_To, "changed@example.org");

  {
    // Another program holds the file without sharing it: every write fails.
    HANDLE held = CreateFileW(folders_->Settings().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // The program's later open for writing fails because this handle was opened with share mode 0.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Posted, because the error box would block a SendMessageW until it is answered.
    PostMessageW(controls_->But_Close, BM_CLICK, 0, 0);
    ErrorBox box;
    ASSERT_TRUE(process_->AnswerErrorBox(&box));
    EXPECT_EQ(box.caption, "Quorvel  ver 1.1");
    EXPECT_EQ(box.text, "Unable to write to " + U(folders_->Settings()) + ".");
    // The handle is released only after the box is answered, so the first close is sure to fail.
    CloseHandle(held);
  }
  // The close was refused: the window is still there and usable.
  ASSERT_TRUE(process_->Running());
  EXPECT_TRUE(IsWindowVisible(controls_->form));
  EXPECT_TRUE(Enabled(controls_->Edit_To));
  // The failed close left the file's bytes untouched.
  EXPECT_EQ(ReadBytes(folders_->Settings()), stored);

  // Once the file is free, a second close writes and ends.
  CloseByButton();
  const auto lines = SettingsLines(folders_->Settings());
  EXPECT_THAT(lines, ::testing::Contains("To=changed@example.org"));
  EXPECT_THAT(lines, ::testing::Contains("Type=*.zip"));
}

TEST_F(SettingsTest, ASaveThatFailsAgainAsksWhetherToCloseWithoutSaving) {
  const std::string stored = "[Option]\r\nTo=kept@example.org\r\n";
  WriteBytes(folders_->Settings(), stored);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  SetText(controls_->Edit_To, "changed@example.org");
  // Another program holds the file without sharing it: every write fails.
  HANDLE held = CreateFileW(folders_->Settings().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string error = "Unable to write to " + U(folders_->Settings()) + ".";

  PostMessageW(controls_->But_Close, BM_CLICK, 0, 0);
  ErrorBox box;
  ASSERT_TRUE(process_->AnswerErrorBox(&box));
  EXPECT_EQ(box.text, error);
  // The first failure offers only an OK button, with no question.
  EXPECT_EQ(box.buttons.size(), 1u) << "OK alone";

  // Again, and Нет: the window stays as before.
  PostMessageW(controls_->But_Close, BM_CLICK, 0, 0);
  // A second failure turns the same error into a question; Нет keeps the program open.
  ASSERT_TRUE(process_->AnswerErrorBox(&box, IDNO)) << "no question: " << box.text;
  EXPECT_EQ(box.caption, "Quorvel  ver 1.1");
  EXPECT_EQ(box.text, error + "\n\nЗакрыть без сохранения?");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Да", "&Нет"}));
  // The box has to be gone before the window's state is checked.
  ASSERT_TRUE(WaitUntil([&] { return !process_->HasErrorBox(); }));
  ASSERT_TRUE(process_->Running());
  EXPECT_TRUE(IsWindowVisible(controls_->form));

  // Once more, and Да: the program ends as a close does, nothing written.
  PostMessageW(controls_->But_Close, BM_CLICK, 0, 0);
  ASSERT_TRUE(process_->AnswerErrorBox(&box, IDYES)) << "no question: " << box.text;
  ASSERT_NO_FATAL_FAILURE(ExpectExit());
  // The handle is closed only after the exit, so nothing could have written the file.
  CloseHandle(held);
  // With Да the program ends without saving, and the file keeps its original bytes.
  EXPECT_EQ(ReadBytes(folders_->Settings()), stored);
}

}  // namespace
}  // namespace quorvel::e2e
