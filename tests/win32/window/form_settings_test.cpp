// The start-up restores the inputs from the settings file; the close stores them.
#include <functional>

#include "win32/window/form_fixture.h"
// After the fixture, which includes windows.h without its CopyFile macro.
#include "environment/data_folder.h"

#include <gmock/gmock.h>

namespace quorvel::window::testing {
namespace {

class FormSettingsTest : public FormTest {
 protected:
  void Store(const std::vector<std::pair<std::string, std::string>>& keys) {
    for (const auto& key : keys) profiles_.files[SettingsPath()].push_back(key);
  }
  std::string Stored(const std::string& key) {
    for (const auto& [k, v] : profiles_.files[SettingsPath()])
      if (k == key) return v;
    return "<none>";
  }
  bool Written(const std::string& key) {
    for (const std::string& write : profiles_.writes)
      if (write.rfind(key + "=", 0) == 0) return true;
    return false;
  }
  void Close() { SendMessageW(form_->Handle(), WM_CLOSE, 0, 0); }
  // The Bat!'s accounts in CB_Acc, before its last item, which sets up a server.
  int AccountCount() {
    const int items = static_cast<int>(SendMessageW(form_->CB_Acc, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(items, form_->AccountItems().Accounts() + 1);
    return form_->AccountItems().Accounts();
  }
};

TEST_F(FormSettingsTest, FirstStartShowsTheDefaultsWithTheirEnabledStates) {
  files_.AddFolder(folder_ + "\\Sent");
  files_.AddFile(folder_ + "\\Sent\\old.zi", "x");
  MakeForm({"a.txt"});
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(form_->SettingsFile(), folder_ + "\\Quorvel.ini");
  EXPECT_EQ(form_->SentDir(), folder_ + "\\Sent\\");
  EXPECT_EQ(TipOf(form_->CBox_Ren), "") << "the help's \"beside the program\" holds";
  EXPECT_EQ(form_->ClientPath(), "c:\\bat\\thebat.exe");
  EXPECT_FALSE(files_.Exists(folder_ + "\\Sent\\old.zi")) << "the Sent folder is emptied";

  EXPECT_EQ(AccountCount(), 1);
  EXPECT_EQ(Text(form_->CB_Acc), "box") << "\"Acc\" 0 picks the first account";
  EXPECT_EQ(Text(form_->Edit_To), "");
  EXPECT_EQ(Text(form_->Edit_Type), "*.*");
  for (HWND on : {form_->RB_SForGmailDrive, form_->RB_MOnlyMake, form_->RB_MMin, form_->RB_TAfterMake})
    EXPECT_TRUE(Checked(on));
  EXPECT_EQ(form_->RxSpin_MSentPeriod.Value(), 0);
  for (HWND off : {form_->Edit_SOther, form_->RB_MMin, form_->RB_MSec, form_->RB_TAfterMake, form_->RB_TWait,
                   form_->Lab_THour, form_->Lab_TMin})
    EXPECT_FALSE(Enabled(off));
  EXPECT_FALSE(form_->RxSpin_MSentPeriod.Enabled());
  EXPECT_FALSE(form_->RxSpin_THour.Enabled());
  EXPECT_FALSE(form_->RxSpin_TMin.Enabled());
  EXPECT_TRUE(form_->Lists().ItemCount() == 1 && form_->Lists().ItemName(0) == "a.txt");
}

TEST_F(FormSettingsTest, StoredValuesShowAsStored) {
  Store({{"OnlyMake", "0"},
         {"RBSentPeriod", "1"},
         {"MMin", "0"},
         {"MSec", "1"},
         {"RSSentPeriod", "45"},
         {"Type", "*.bin"}});
  MakeForm({"a.txt", "b.bin"});
  EXPECT_EQ(Text(form_->Edit_Type), "*.bin");
  ASSERT_EQ(form_->Lists().ItemCount(), 1) << "the stored mask lists the files again";
  EXPECT_EQ(form_->Lists().ItemName(0), "b.bin");
  // The seconds: 45, not 0 and not 2700.
  EXPECT_TRUE(Checked(form_->RB_MSec));
  EXPECT_FALSE(Checked(form_->RB_MMin));
  EXPECT_EQ(form_->RxSpin_MSentPeriod.Value(), 45);
  EXPECT_TRUE(form_->RxSpin_MSentPeriod.Enabled());
}

TEST_F(FormSettingsTest, TheTimeBoxesFollowBothSendingAndWaiting) {
  const struct {
    bool sending;
    bool timeEnabled;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    form_.reset();
    profiles_.files.clear();
    Store({{"OnlyMake", c.sending ? "0" : "1"},
           {"RBSentPeriod", c.sending ? "1" : "0"},
           {"AfterMake", "0"},
           {"Wait", "1"},
           {"THour", "7"}});
    MakeForm();
    EXPECT_TRUE(Checked(form_->RB_TWait)) << c.sending;
    EXPECT_EQ(Enabled(form_->RB_TWait), c.sending);
    EXPECT_EQ(form_->RxSpin_THour.Enabled(), c.timeEnabled) << c.sending;
    EXPECT_EQ(form_->RxSpin_TMin.Enabled(), c.timeEnabled) << c.sending;
    EXPECT_EQ(Enabled(form_->Lab_THour), c.timeEnabled) << c.sending;
    EXPECT_EQ(form_->RxSpin_THour.Value(), 7);
  }
}

// An account file that is missing, or empty for a moment while The Bat!
// rewrites it, gives no list to choose from: the stored account stays.
TEST_F(FormSettingsTest, WithoutAnyAccountToChooseTheStoredAccountStays) {
  const struct {
    const char* what;
    bool present;
    std::vector<std::string> errors;
  } cases[] = {
      {"missing", false, {"Cannot open file c:\\bat\\AccOrder.CFG."}},
      {"empty", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form_.reset();
    dialogs_ = {};
    profiles_ = {};
    files_.Remove("c:\\bat\\AccOrder.CFG");
    if (c.present) files_.AddFile("c:\\bat\\AccOrder.CFG", "");
    Store({{"Acc", "2"}, {"To", "me@example.org"}});
    MakeForm();
    EXPECT_EQ(dialogs_.errors, c.errors);
    EXPECT_EQ(AccountCount(), 0);
    EXPECT_EQ(Text(form_->Edit_To), "me@example.org") << "the later steps still ran";
    EXPECT_FALSE(Enabled(form_->Edit_SOther)) << "the rules were applied";
    Close();
    EXPECT_FALSE(IsWindow(form_->Handle()));
    EXPECT_FALSE(Written("Acc"));
    EXPECT_EQ(Stored("Acc"), "2");
    EXPECT_TRUE(Written("To"));
  }
}

// The stored numbers go into the window's own boxes, each of which holds its
// range; the unit is applied before the period, so the period shows as
// stored; what shows is what the close writes.
TEST_F(FormSettingsTest, StoredNumbersShowWithinTheRealBoxesRanges) {
  auto period = [](TForm1& f) { return Text(f.RxSpin_MSentPeriod.Edit()); };
  auto hour = [](TForm1& f) { return Text(f.RxSpin_THour.Edit()); };
  auto minute = [](TForm1& f) { return Text(f.RxSpin_TMin.Edit()); };
  auto unitAndPeriod = [](TForm1& f) {
    const char* unit = Checked(f.RB_MMin) ? "мин " : Checked(f.RB_MSec) ? "сек " : "- ";
    return unit + Text(f.RxSpin_MSentPeriod.Edit());
  };
  auto account = [](TForm1& f) {
    return std::to_string(SendMessageW(f.CB_Acc, CB_GETCURSEL, 0, 0)) + " " + Text(f.CB_Acc);
  };
  const struct {
    std::vector<std::pair<std::string, std::string>> stored;
    std::function<std::string(TForm1&)> shown;
    const char* expected;
    const char* writtenKey;
    const char* written;
  } cases[] = {
      {{{"RSSentPeriod", "20000"}}, period, "9999", "RSSentPeriod", "9999"},
      {{{"RSSentPeriod", "9999"}}, period, "9999", "RSSentPeriod", "9999"},
      {{{"THour", "30"}}, hour, "23", "THour", "23"},
      {{{"THour", "23"}}, hour, "23", "THour", "23"},
      {{{"THour", "-1"}}, hour, "0", "THour", "0"},
      {{{"TMin", "75"}}, minute, "59", "TMin", "59"},
      {{{"TMin", "-5"}}, minute, "0", "TMin", "0"},
      {{{"TMin", "59"}}, minute, "59", "TMin", "59"},
      {{{"MMin", "0"}, {"MSec", "1"}, {"RSSentPeriod", "45"}}, unitAndPeriod, "сек 45", "RSSentPeriod", "45"},
      {{{"MMin", "1"}, {"MSec", "0"}, {"RSSentPeriod", "90"}}, unitAndPeriod, "мин 90", "RSSentPeriod", "90"},
      {{{"MMin", "1"}, {"MSec", "1"}, {"RSSentPeriod", "7"}}, unitAndPeriod, "сек 7", "MMin", "0"},
      {{{"MMin", "0"}, {"MSec", "0"}, {"RSSentPeriod", "7"}}, unitAndPeriod, "- 7", "MSec", "0"},
      {{{"Acc", "0"}}, account, "0 box", "Acc", "0"},
      {{{"Acc", "5"}}, account, "-1 ", "Acc", "-1"},
      {{{"Acc", "-1"}}, account, "-1 ", "Acc", "-1"},
  };
  for (const auto& c : cases) {
    form_.reset();
    profiles_.files.clear();
    Store(c.stored);
    MakeForm();
    const std::string row = c.stored.back().first + "=" + c.stored.back().second;
    EXPECT_EQ(c.shown(*form_), c.expected) << row;
    Close();
    EXPECT_EQ(Stored(c.writtenKey), c.written) << row;
  }
}

// On Windows a radio button that gets the focus from the keyboard checks
// itself and runs its click, so an unchecked one that is a Tab stop lets
// mere tabbing change an input. Wine may not check it, and its buttons mend
// the bit on BM_SETCHECK themselves; the styles, kept as Windows documents
// the message, show what the window does.
TEST_F(FormSettingsTest, RadioButtonIsATabStopExactlyWhileChecked) {
  DocumentedRadioButtons documented;
  const std::vector<std::vector<std::pair<std::string, std::string>>> stored = {
      {},
      {{"ForGmailDrive", "0"}, {"FileNameAttach", "0"}, {"RBOther", "0"}},
      {{"OnlyMake", "0"}, {"MMin", "0"}, {"AfterMake", "0"}},
      {{"ForGmailDrive", "0"},
       {"RBOther", "1"},
       {"OnlyMake", "0"},
       {"RBSentPeriod", "1"},
       {"MMin", "0"},
       {"MSec", "1"},
       {"AfterMake", "0"},
       {"Wait", "1"}},
  };
  for (size_t i = 0; i < stored.size(); ++i) {
    form_.reset();
    profiles_.files.clear();
    Store(stored[i]);
    MakeForm();
    TForm1& f = *form_;
    for (HWND button : {f.RB_SForGmailDrive, f.RB_SFileNameAttach, f.RB_SOther, f.RB_MOnlyMake,
                        f.RB_MSentPeriod, f.RB_MMin, f.RB_MSec, f.RB_TAfterMake, f.RB_TWait}) {
      const bool tabStop = (GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP) != 0;
      EXPECT_EQ(tabStop, Checked(button)) << "stored set " << i << ", " << Text(button);
    }
  }
  // The last set, changed by clicks and by code.
  TForm1& f = *form_;
  Click(f.RB_SFileNameAttach);
  f.SetRadioChecked(SettingsRadio::RB_TWait, false);
  for (HWND button : {f.RB_SForGmailDrive, f.RB_SFileNameAttach, f.RB_SOther, f.RB_TAfterMake, f.RB_TWait}) {
    const bool tabStop = (GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP) != 0;
    EXPECT_EQ(tabStop, Checked(button)) << Text(button);
  }
  // Tab goes past a group with no button checked.
  HWND next = f.CB_Acc;
  for (int step = 0; step < 20; ++step) {
    next = GetNextDlgTabItem(f.Handle(), next, FALSE);
    EXPECT_NE(next, f.RB_TWait);
    EXPECT_NE(next, f.RB_TAfterMake);
  }
}

// "Acc" is held back, but a file without it reads as its default 0 anyway:
// the first close writes it so, in its place.
TEST_F(FormSettingsTest, FirstStartWithoutTheAccountFileWritesAllNineteenKeysInOrder) {
  files_.Remove("c:\\bat\\AccOrder.CFG");
  MakeForm();
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  Close();
  EXPECT_FALSE(IsWindow(form_->Handle()));
  EXPECT_EQ(profiles_.writes,
            (std::vector<std::string>{"Acc=0", "To=", "Folder=", "ForGmailDrive=1", "FileNameAttach=0",
                                      "RBOther=0", "EditOther=", "OnlyMake=1", "RBSentPeriod=0",
                                      "RSSentPeriod=0", "MMin=1", "MSec=0", "AfterMake=1", "Wait=0", "THour=0",
                                      "TMin=0", "Ren=0", "DLBox=" + folder_, "Type=*.*"}));
}

TEST_F(FormSettingsTest, RegistryErrorStillFillsTheAccountsFromWhatWasRead) {
  registry_.values["EXE path"] = {platform::RegistryValue::Kind::NotText, ""};
  MakeForm();
  // No full stop after a quotation mark.
  EXPECT_EQ(dialogs_.errors, std::vector<std::string>{"Invalid data type for 'EXE path'"});
  EXPECT_EQ(AccountCount(), 1);
  EXPECT_EQ(form_->ClientPath(), "");
}

TEST_F(FormSettingsTest, DeletedFolderRestoresTheInputsUpToRenAndKeepsWhatWasNotShown) {
  Store({{"To", "me@example.org"},
         {"RBOther", "1"},
         {"ForGmailDrive", "0"},
         {"EditOther", "Тема"},
         {"Ren", "1"},
         {"DLBox", folder_ + "\\gone"},
         {"Type", "*.txt"}});
  MakeForm();
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(Text(form_->Edit_To), "me@example.org");
  EXPECT_EQ(Text(form_->Edit_SOther), "Тема");
  EXPECT_TRUE(Enabled(form_->Edit_SOther));
  EXPECT_TRUE(Checked(form_->CBox_Ren));
  EXPECT_EQ(Text(form_->Edit_Type), "*.*") << "\"Type\" comes after the failed folder";
  EXPECT_EQ(form_->Folder(), folder_);

  // Unchanged, the keys that were never shown keep their stored values; a
  // key the user changed is written all the same.
  SetText(form_->Edit_Type, "*.bin");
  Close();
  EXPECT_FALSE(Written("DLBox"));
  EXPECT_EQ(Stored("DLBox"), folder_ + "\\gone");
  EXPECT_EQ(Stored("Type"), "*.bin");
  EXPECT_EQ(Stored("EditOther"), "Тема");
}

TEST_F(FormSettingsTest, CloseWritesEveryKeyInOrder) {
  Store({{"Acc", "5"}});  // past the list's end: no account chosen
  MakeForm();
  SetText(form_->Edit_To, "a@b.c");
  Click(form_->RB_MSentPeriod);
  Click(form_->RB_MSec);
  SetText(form_->RxSpin_MSentPeriod.Edit(), "30");
  Click(form_->RB_TWait);
  SetText(form_->RxSpin_THour.Edit(), "23");
  SetText(form_->RxSpin_TMin.Edit(), "5");
  Click(form_->CBox_Ren);
  Close();
  EXPECT_FALSE(IsWindow(form_->Handle()));
  EXPECT_EQ(profiles_.writes,
            (std::vector<std::string>{"Acc=-1", "To=a@b.c", "Folder=", "ForGmailDrive=1", "FileNameAttach=0",
                                      "RBOther=0", "EditOther=", "OnlyMake=0", "RBSentPeriod=1",
                                      "RSSentPeriod=30", "MMin=0", "MSec=1", "AfterMake=0", "Wait=1",
                                      "THour=23", "TMin=5", "Ren=1", "DLBox=" + folder_, "Type=*.*"}));
}

TEST_F(FormSettingsTest, FailedSaveKeepsTheWindowOpenAndALaterCloseTriesAgain) {
  MakeForm();
  profiles_.readOnlyFiles.insert(SettingsPath());
  Close();
  ASSERT_TRUE(IsWindow(form_->Handle()));
  EXPECT_EQ(dialogs_.errors, std::vector<std::string>{"Unable to write to " + SettingsPath() + "."});
  SetText(form_->Edit_To, "later@example.org");  // still usable
  Click(form_->But_Help);
  EXPECT_EQ(Text(form_->But_Help), "OK");

  profiles_.readOnlyFiles.clear();
  Close();
  EXPECT_FALSE(IsWindow(form_->Handle()));
  EXPECT_EQ(Stored("To"), "later@example.org");
}

TEST_F(FormSettingsTest, ASaveThatFailsAgainOffersToCloseWithoutSaving) {
  MakeForm();
  profiles_.readOnlyFiles.insert(SettingsPath());
  const std::string error = "Unable to write to " + SettingsPath() + ".";
  Close();
  ASSERT_TRUE(IsWindow(form_->Handle()));
  EXPECT_EQ(dialogs_.errors, std::vector<std::string>{error});
  EXPECT_TRUE(dialogs_.questions.empty()) << "the first failure is the plain error box";

  Close();  // Нет: the window stays, as after the first failure
  ASSERT_TRUE(IsWindow(form_->Handle()));
  const std::string question = error + "\n\nЗакрыть без сохранения?";
  EXPECT_EQ(dialogs_.questions, std::vector<std::string>{question});

  dialogs_.answerYes = true;  // Да: the program ends as a close does, nothing saved
  HWND hwnd = form_->Handle();
  Close();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(dialogs_.questions, (std::vector<std::string>{question, question}));
  EXPECT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_TRUE(profiles_.writes.empty());
}

TEST_F(FormSettingsTest, AnUnwritableProgramFolderKeepsTheDataInTheUsersFolder) {
  const std::string local = "C:\\Users\\u\\AppData\\Local";
  files_.AddFolder("C:\\Users\\u\\AppData");
  files_.AddFolder(local);
  files_.localAppData = local;
  files_.MakeUnwritable(folder_);
  const std::string perUser = PerUserDataFolder(files_, folder_ + "\\") + "\\";
  ASSERT_EQ(perUser.rfind(local + "\\Quorvel\\", 0), 0u) << perUser;
  profiles_.files[perUser + "Quorvel.ini"].push_back({"To", "kept@example.org"});
  MakeForm({"a.txt"});

  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(form_->ProgramDir(), folder_ + "\\");
  EXPECT_EQ(form_->SettingsFile(), perUser + "Quorvel.ini");
  EXPECT_EQ(form_->SentDir(), perUser + "Sent\\");
  EXPECT_EQ(Text(form_->Edit_To), "kept@example.org");
  // The help still says "beside the program"; the check box's tooltip tells the truth.
  EXPECT_EQ(TipOf(form_->CBox_Ren),
            "Копии с сокращенными расширениями помещаются в папку:\r\n" + perUser + "Sent");

  // A run with shortening copies into the user's Sent folder, which Start creates.
  SetText(form_->Edit_To, "me@example.org");
  Click(form_->CBox_Ren);
  form_->Lists().SelectAll(true);
  Click(form_->But_Start);
  ASSERT_EQ(processes_.started.size(), 1u);
  EXPECT_TRUE(files_.Exists(perUser + "Sent\\a.tx"));
  EXPECT_NE(processes_.started[0].commandLine.find(perUser + "Sent\\a.tx"), std::string::npos)
      << processes_.started[0].commandLine;

  Close();
  EXPECT_FALSE(IsWindow(form_->Handle()));
  EXPECT_EQ(profiles_.files.count(SettingsPath()), 0u) << "nothing is written beside the program";
  EXPECT_THAT(profiles_.files[perUser + "Quorvel.ini"],
              ::testing::Contains(std::pair<std::string, std::string>("To", "me@example.org")));
}

}  // namespace
}  // namespace quorvel::window::testing
