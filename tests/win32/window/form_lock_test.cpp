/*
 * Tests LockWindow and UnlockWindow on a form made over one file. The fixture lists the form's
 * immediate children by walking the sibling chain, and reads the enabled states of the controls
 * nested in the group boxes. One test checks that locking disables exactly 23 direct children
 * while the hide and close buttons stay usable, and that unlocking enables every direct child
 * again. Another checks that neither call changes the nested controls' states. The third samples
 * painted pixels to check that locked inputs keep the light grey fill.
 */
#include <algorithm>
#include <set>

#include "win32/window/form_fixture.h"

namespace quorvel::window::testing {
namespace {

class FormLockTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm({"a.txt"});
  }
  // The walk starts at GW_CHILD and follows GW_HWNDNEXT, so only the form's immediate children
  // come back, in z-order; controls whose parent is a group box are not included.
  std::vector<HWND> DirectChildren() {
    std::vector<HWND> children;
    for (HWND c = GetWindow(form_->Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      children.push_back(c);
    return children;
  }
  // Every control inside the group boxes, with its own enabled state.
  std::vector<bool> InnerStates() {
    TForm1& f = *form_;
    std::vector<bool> states;
    for (HWND hwnd :
         {f.RB_SForGmailDrive, f.RB_SFileNameAttach, f.RB_SOther, f.Edit_SOther, f.RB_MOnlyMake,
          f.RB_MSentPeriod, f.Pan_MTime, f.RB_MMin, f.RB_MSec, f.RB_TAfterMake, f.RB_TWait, f.Lab_THour,
          f.Lab_TMin, f.RxSpin_MSentPeriod.Edit(), f.RxSpin_MSentPeriod.UpDown(), f.RxSpin_THour.Edit(),
          f.RxSpin_THour.UpDown(), f.RxSpin_TMin.Edit(), f.RxSpin_TMin.UpDown()}) {
      states.push_back(Enabled(hwnd));
    }
    return states;
  }
};

TEST_F(FormLockTest, LockDisablesExactlyTheDirectChildrenButHideAndExit) {
  TForm1& f = *form_;
  const std::set<HWND> locked = {
      f.Lab_Acc, f.Lab_To, f.Lab_DLBox, f.Lab_Folder,  f.Lab_FLBox, f.Lab_Type, f.Lab_DCBox, f.Label1,
      f.Label2,  f.CB_Acc, f.Edit_To,   f.Edit_Folder, f.GB_Subj,   f.GB_Mess,  f.GB_Time,   f.CBox_Ren,
      f.DCBox,   f.DLBox,  f.FLBox,     f.Edit_Type,   f.But_Start, f.But_Help, f.Pan_Help};
  // Checks the list itself, since a duplicated handle in the initializer would shrink the set and
  // let the comparison below pass or fail for the wrong reason.
  ASSERT_EQ(locked.size(), 23u);
  f.LockWindow();
  std::set<HWND> disabled;
  // Everything disabled after locking is collected, so an extra disabled child and a missing one
  // both make the sets differ.
  for (HWND child : DirectChildren()) {
    if (!Enabled(child)) disabled.insert(child);
  }
  EXPECT_EQ(disabled, locked);
  EXPECT_TRUE(Enabled(f.But_Hide));
  EXPECT_TRUE(Enabled(f.But_Close));
  f.UnlockWindow();
  for (HWND child : DirectChildren()) EXPECT_TRUE(Enabled(child));
}

TEST_F(FormLockTest, LockAndUnlockLeaveTheRulesStatesAlone) {
  TForm1& f = *form_;
  // Two different mixes of enabled and disabled inner controls.
  for (bool sending : {true, false}) {
    // Clicking the sending button first makes the time buttons usable, so the click on RB_TWait
    // takes effect.
    Click(f.RB_MSentPeriod);
    Click(f.RB_TWait);
    Click(f.RB_SOther);
    // Going back to only making turns the period and time inputs off again, which gives the second
    // mix.
    if (!sending) {
      Click(f.RB_MOnlyMake);
      Click(f.RB_SFileNameAttach);
    }
    const std::vector<bool> before = InnerStates();
    f.LockWindow();
    // Locking must not turn the nested controls all off, and unlocking must not turn them all on.
    EXPECT_EQ(InnerStates(), before);
    f.UnlockWindow();
    EXPECT_EQ(InnerStates(), before);
  }
}

// A disabled drop-down list asks for WM_CTLCOLORSTATIC with its own handle;
// locked, the drive box keeps the inputs' grey like the edit boxes.
TEST_F(FormLockTest, LockedInputsKeepTheirGrey) {
  TForm1& f = *form_;
  const COLORREF inputGrey = RGB(224, 224, 224);
  f.Show(SW_SHOW);
  f.LockWindow();
  for (HWND input : {f.DCBox, f.CB_Acc, f.Edit_To, f.Edit_Type}) {
    ASSERT_FALSE(Enabled(input));
    Repaint(input);
    RECT inner;
    GetClientRect(input, &inner);
    // Both corners are mapped into the form's client coordinates, the frame ScreenPixels is given
    // with the form's handle.
    MapWindowPoints(input, f.Handle(), reinterpret_cast<POINT*>(&inner), 2);
    // The left half: clear of the drop-down button.
    inner.right = (inner.left + inner.right) / 2;
    const std::vector<COLORREF> pixels = ScreenPixels(f.Handle(), inner);
    // More than half of the sampled pixels must be exactly the input grey, which leaves room for
    // the border and the text.
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), inputGrey), static_cast<long>(pixels.size() / 2))
        << "control " << GetDlgCtrlID(input);
  }
}

}  // namespace
}  // namespace quorvel::window::testing
