/*
 * Tests the rules that decide which of the form's inputs are usable, on a form made over three
 * files. RuleStates reads nine components' enabled states in a fixed order, so each case compares
 * a single vector. The tests cover the design start-up values, the table that ties the sending and
 * wait buttons to the period and time inputs, the other-subject edit box, radio buttons that act
 * only on becoming checked, converting the period between minutes and seconds, the type mask
 * rereading the file list, Enter opening a folder, and the all and none links.
 */
#include "platform/win32/encoding.h"
#include "win32/window/form_fixture.h"

namespace quorvel::window::testing {
namespace {

class FormRulesTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm({"a.txt", "b.doc", "c.txt"});
  }
  DocumentedRadioButtons documented_;  // for the Tab stops
  // The nine components the sending and time rules govern, in that order.
  std::vector<bool> RuleStates() {
    TForm1& f = *form_;
    // The first five entries follow the sending button alone, and the last four need both sending
    // and wait, as the table test's expected vectors show.
    return {f.RxSpin_MSentPeriod.Enabled(), Enabled(f.RB_MMin),   Enabled(f.RB_MSec),
            Enabled(f.RB_TAfterMake),       Enabled(f.RB_TWait),  f.RxSpin_THour.Enabled(),
            f.RxSpin_TMin.Enabled(),        Enabled(f.Lab_THour), Enabled(f.Lab_TMin)};
  }
};

TEST_F(FormRulesTest, StartsWithTheDesignValuesAndTheRulesApplied) {
  TForm1& f = *form_;
  for (HWND on : {f.RB_SForGmailDrive, f.RB_MOnlyMake, f.RB_MMin, f.RB_TAfterMake}) EXPECT_TRUE(Checked(on));
  for (HWND off : {f.RB_SFileNameAttach, f.RB_SOther, f.RB_MSentPeriod, f.RB_MSec, f.RB_TWait, f.CBox_Ren}) {
    EXPECT_FALSE(Checked(off));
  }
  EXPECT_FALSE(Enabled(f.Edit_SOther));
  // At start-up only making is chosen, so all nine are off.
  EXPECT_EQ(RuleStates(), std::vector<bool>(9, false));
  EXPECT_EQ(Text(f.Edit_Type), "*.*");
  EXPECT_EQ(Text(f.RxSpin_MSentPeriod.Edit()), "0");
  EXPECT_EQ(Text(f.GB_Subj), " Тема писем ");
  EXPECT_EQ(f.Lists().ItemCount(), 3);
}

TEST_F(FormRulesTest, SendingAndTimeRulesFollowTheTable) {
  const struct {
    bool sending, wait;
    bool periodInputs, timeInputs;
  } cases[] = {
      {false, false, false, false},
      {false, true, false, false},  // the time boxes stay off while only making
      {true, false, true, false},
      {true, true, true, true},
  };
  for (const auto& c : cases) {
    // The time buttons are made usable first so that the wait click takes effect. The last click
    // then sets the sending mode under test.
    Click(form_->RB_MSentPeriod);  // makes the time buttons usable
    Click(c.wait ? form_->RB_TWait : form_->RB_TAfterMake);
    Click(c.sending ? form_->RB_MSentPeriod : form_->RB_MOnlyMake);
    std::vector<bool> expected = {c.periodInputs, c.periodInputs, c.periodInputs,
                                  c.periodInputs, c.periodInputs, c.timeInputs,
                                  c.timeInputs,   c.timeInputs,   c.timeInputs};
    EXPECT_EQ(RuleStates(), expected) << "sending " << c.sending << ", wait " << c.wait;
    // RB_TWait keeps its checked state even when the rules leave it disabled.
    EXPECT_EQ(Checked(form_->RB_TWait), c.wait) << "a disabled button keeps its value";
  }
}

TEST_F(FormRulesTest, OtherSubjectIsUsableOnlyWithItsButtonAndKeepsItsText) {
  TForm1& f = *form_;
  SetText(f.Edit_SOther, "отчёт");
  Click(f.RB_SOther);
  EXPECT_TRUE(Enabled(f.Edit_SOther));
  EXPECT_FALSE(Checked(f.RB_SForGmailDrive));
  Click(f.RB_SFileNameAttach);
  EXPECT_FALSE(Enabled(f.Edit_SOther));
  EXPECT_FALSE(Checked(f.RB_SOther));
  EXPECT_EQ(Text(f.Edit_SOther), "отчёт");
}

TEST_F(FormRulesTest, RadioButtonsActOnlyWhenTheyBecomeChecked) {
  TForm1& f = *form_;
  Click(f.RB_MSentPeriod);
  SetText(f.RxSpin_MSentPeriod.Edit(), "5");
  // Clicking a button that is already checked does not count as becoming checked, so 5 is not
  // converted.
  Click(f.RB_MMin);  // already checked: no conversion
  EXPECT_EQ(Text(f.RxSpin_MSentPeriod.Edit()), "5");

  f.SetRadioChecked(f.RB_MSec, true);  // by code: same as a click
  // Five minutes become 5 × 60 = 300 seconds.
  EXPECT_EQ(Text(f.RxSpin_MSentPeriod.Edit()), "300");
  EXPECT_FALSE(Checked(f.RB_MMin));
  EXPECT_TRUE(Checked(f.RB_MSentPeriod)) << "the unit buttons are a group of their own";

  f.SetRadioChecked(f.RB_SOther, true);
  // Unchecking leaves Edit_SOther enabled, because only becoming checked runs a button's rule.
  f.SetRadioChecked(f.RB_SOther, false);  // unchecking runs nothing
  EXPECT_FALSE(Checked(f.RB_SOther));
  EXPECT_TRUE(Enabled(f.Edit_SOther));

  // Only the checked button of a group is a Tab stop.
  for (HWND button : {f.RB_MMin, f.RB_MSec}) {
    bool tabStop = (GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP) != 0;
    EXPECT_EQ(tabStop, Checked(button));
  }
}

TEST_F(FormRulesTest, SwitchingThePeriodUnitConvertsTheValue) {
  const struct {
    bool fromSeconds;
    const char* before;
    const char* after;
  } cases[] = {
      {false, "5", "300"}, {true, "300", "5"},  {true, "30", "0"},      {true, "45", "1"},
      {true, "90", "2"},   {true, "150", "2"},  {false, "200", "9999"}, {true, "9999", "167"},
      {true, "", "0"},     {false, "abc", "0"}, {false, "-3", "0"},
  };
  TForm1& f = *form_;
  Click(f.RB_MSentPeriod);
  // Seconds to minutes rounds halves to the even number: 30 gives 0, 90 gives 2, 150 gives 2, and
  // 9999 (166.65) gives 167. Minutes to seconds stops at 9999, so 200 × 60 = 12000 becomes 9999.
  // Empty, non-numeric and negative text gives 0.
  for (const auto& c : cases) {
    f.SetRadioChecked(c.fromSeconds ? f.RB_MSec : f.RB_MMin, true);
    SetText(f.RxSpin_MSentPeriod.Edit(), c.before);
    Click(c.fromSeconds ? f.RB_MMin : f.RB_MSec);
    EXPECT_EQ(Text(f.RxSpin_MSentPeriod.Edit()), c.after)
        << (c.fromSeconds ? "seconds " : "minutes ") << c.before;
  }
  // 90 seconds become 2 minutes, and those 2 minutes 120 seconds.
  f.SetRadioChecked(f.RB_MSec, true);
  SetText(f.RxSpin_MSentPeriod.Edit(), "90");
  Click(f.RB_MMin);
  Click(f.RB_MSec);
  EXPECT_EQ(Text(f.RxSpin_MSentPeriod.Edit()), "120");
}

TEST_F(FormRulesTest, TypeMaskRereadsTheFileList) {
  TForm1& f = *form_;
  f.Lists().SetSelected(0, true);
  // Setting the mask rebuilds the list, and this drops the earlier selection.
  SetText(f.Edit_Type, "*.txt");
  ASSERT_EQ(f.Lists().ItemCount(), 2);
  EXPECT_EQ(f.Lists().ItemName(0), "a.txt");
  EXPECT_EQ(f.Lists().ItemName(1), "c.txt");
  EXPECT_EQ(f.Lists().SelectedCount(), 0);
  // Masks separated by semicolons combine, and the list stays in name order, with b.doc between
  // a.txt and c.txt.
  SetText(f.Edit_Type, "*.doc;*.txt");
  EXPECT_EQ(f.Lists().ItemCount(), 3);
  EXPECT_EQ(f.Lists().ItemName(1), "b.doc");
  // An empty mask matches no file at all.
  SetText(f.Edit_Type, "");
  EXPECT_EQ(f.Lists().ItemCount(), 0);
  EXPECT_EQ(f.Lists().Mask(), "");
}

// Enter arrives as a user's key does: queued to the focused list and passed
// through the window's own loop with the dialog manager, which would take it
// for the default button unless the list asks for it.
TEST_F(FormRulesTest, EnterInTheFolderListOpensTheFolder) {
  // The form is made again after the sub folder is created, so its folder list includes that
  // folder.
  form_.reset();
  ASSERT_TRUE(CreateDirectoryW(win32::Widen(folder_ + "\\sub").c_str(), nullptr));
  MakeForm();
  TForm1& f = *form_;
  f.Show(SW_SHOW);
  SetFocus(f.DLBox);
  ASSERT_EQ(GetFocus(), f.DLBox);
  int sub = -1;
  const int count = static_cast<int>(SendMessageW(f.DLBox, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[MAX_PATH] = {};
    SendMessageW(f.DLBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    if (lstrcmpW(text, L"sub") == 0) sub = i;
  }
  ASSERT_GE(sub, 0) << "the folder list shows the new folder";
  SendMessageW(f.DLBox, LB_SETCURSEL, sub, 0);
  // lParam carries the scan code in bits 16 to 23 and a repeat count of 1, as a real keystroke
  // does. The key-up also sets bits 30 and 31.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(f.DLBox, WM_KEYDOWN, VK_RETURN, scan | 1);
  PostMessageW(f.DLBox, WM_KEYUP, VK_RETURN, scan | 1 | (LPARAM{3} << 30));
  // The posted keys go through the form's own loop, where the dialog manager sees them.
  f.HandlePendingEvents();
  EXPECT_EQ(f.Folder(), folder_ + "\\sub");
  // The new folder holds no files, so the file list is empty.
  EXPECT_EQ(f.Lists().ItemCount(), 0);
  // Restores the current directory, which opening the folder can move.
  SetCurrentDirectoryW(win32::Widen(folder_).c_str());
}

TEST_F(FormRulesTest, AllAndNoneLinksSelectAndClearEveryFile) {
  TForm1& f = *form_;
  // A press and release on the link selects every file in the list, which holds three.
  SendMessageW(f.Label1, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageW(f.Label1, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(f.Lists().SelectedCount(), 3);
  SendMessageW(f.Label2, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageW(f.Label2, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(f.Lists().SelectedCount(), 0);
}

}  // namespace
}  // namespace quorvel::window::testing
