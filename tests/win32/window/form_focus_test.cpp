// The keyboard focus through a lock, leaving and coming back to the window,
// and Enter on a focused button. Windows takes the focus from a control that
// is disabled or whose window is left, where Wine may leave it in place: the
// tests take it away themselves, as Windows would, so Wine's leniency can't
// let a fault pass.
#include <functional>

#include "win32/window/form_fixture.h"

namespace quorvel::window::testing {
namespace {

class FormFocusTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm({"a.txt"});
    form_->Show(SW_SHOW);
    SetForegroundWindow(form_->Handle());
    ASSERT_EQ(GetActiveWindow(), form_->Handle());
  }
  void TearDown() override {
    if (other_) DestroyWindow(other_);
    FormTest::TearDown();
  }
  // The user turns to another program's window.
  void ActivateAnother() {
    if (!other_)
      other_ = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    SetActiveWindow(other_);
    SetFocus(other_);
    ASSERT_EQ(GetActiveWindow(), other_);
  }
  // The combo box's own edit field stands for the combo box.
  HWND Focus() {
    HWND focus = GetFocus();
    return focus && GetParent(focus) == form_->CB_Acc ? form_->CB_Acc : focus;
  }
  HWND other_ = nullptr;
};

TEST_F(FormFocusTest, LockMovesTheFocusToHideAndUnlockGivesItBack) {
  TForm1& f = *form_;
  const struct {
    HWND focused;
    HWND whileLocked;
  } cases[] = {{f.But_Start, f.But_Hide}, {f.Edit_To, f.But_Hide},  {f.CB_Acc, f.But_Hide},
               {f.RB_SForGmailDrive, f.But_Hide}, {f.FLBox, f.But_Hide}, {f.But_Close, f.But_Close},
               {f.But_Hide, f.But_Hide}};
  for (const auto& c : cases) {
    SCOPED_TRACE(GetDlgCtrlID(c.focused));
    SetFocus(c.focused);
    ASSERT_EQ(Focus(), c.focused);
    f.LockWindow();
    EXPECT_EQ(Focus(), c.whileLocked) << "Tab and Enter still reach a usable button";
    f.UnlockWindow();
    EXPECT_EQ(Focus(), c.focused);
  }
}

// A run locks and unlocks the window while it is hidden in the tray: the
// control that had the focus has it when the window comes back.
TEST_F(FormFocusTest, LockWhileHiddenGivesTheFocusBackWhenRestored) {
  TForm1& f = *form_;
  SetFocus(f.But_Start);
  f.But_HideClick();  // as the keyboard would: a click would focus "Скрыть" itself
  ASSERT_FALSE(IsWindowVisible(f.Handle()));
  ActivateAnother();
  f.LockWindow();
  f.UnlockWindow();
  f.RxTrayClick();
  EXPECT_EQ(Focus(), f.But_Start);
}

TEST_F(FormFocusTest, WindowLeftAndCameBackToKeepsItsFocusedControl) {
  TForm1& f = *form_;
  const struct {
    const char* how;
    std::function<void()> leave, comeBack;
  } ways[] = {
      {"to the tray and back", [&] { f.But_HideClick(); }, [&] { f.RxTrayClick(); }},
      {"another window and back", [] {}, [&] { SetForegroundWindow(f.Handle()); }},
  };
  for (const auto& way : ways) {
    for (HWND control : {f.Edit_Folder, f.FLBox, f.But_Help}) {
      SCOPED_TRACE(std::string(way.how) + ", control " + std::to_string(GetDlgCtrlID(control)));
      SetFocus(control);
      way.leave();
      ActivateAnother();
      way.comeBack();
      EXPECT_EQ(GetActiveWindow(), f.Handle());
      EXPECT_EQ(Focus(), control);
    }
  }
}

// IsDialogMessage asks the window for its default button (DM_GETDEFID) when
// Enter is pressed, and presses that one: the focused push button, otherwise none.
TEST_F(FormFocusTest, EnterPressesTheFocusedPushButton) {
  TForm1& f = *form_;
  for (HWND control : {f.But_Start, f.But_Hide, f.But_Help, f.But_Close, f.Edit_To, f.CBox_Ren, f.FLBox}) {
    SCOPED_TRACE(GetDlgCtrlID(control));
    SetFocus(control);
    const LRESULT answer = SendMessageW(f.Handle(), DM_GETDEFID, 0, 0);
    const bool button = control == f.But_Start || control == f.But_Hide || control == f.But_Help ||
                        control == f.But_Close;
    EXPECT_EQ(answer, button ? MAKELRESULT(GetDlgCtrlID(control), DC_HASDEFID) : 0);
  }
  // The help button focused, as a click leaves it: Enter shows the panel.
  SetFocus(f.But_Help);
  MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 1};
  EXPECT_TRUE(IsDialogMessageW(f.Handle(), &enter));
  EXPECT_EQ(Text(f.But_Help), "OK");
}

}  // namespace
}  // namespace quorvel::window::testing
