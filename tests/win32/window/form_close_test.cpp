// Closing during a deferred wait, and the end of the logon.
#include "win32/window/form_fixture.h"

namespace quorvel::window::testing {
namespace {

class FormCloseTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm({"one.txt"});
  }
};

TEST_F(FormCloseTest, CloseDuringADeferredWaitSavesAndEndsWithoutARun) {
  StartDeferredWait();
  ASSERT_FALSE(Enabled(form_->But_Start)) << "waiting";
  HWND hwnd = form_->Handle();
  // Eleven hours in milliseconds is 39,600,000, an hour past the 10:00 that StartDeferredWait set
  // at 9:00, so the start is already due when the close is clicked.
  clock_.now = 11 * 3600 * 1000;  // the time has come, but the close is first
  Click(form_->But_Close);
  EXPECT_FALSE(IsWindow(hwnd));
  // Whatever is still queued, such as a timer tick, is dispatched after the window is gone, so a
  // run it could still start would show in processes_.started.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_TRUE(processes_.started.empty());
  EXPECT_FALSE(profiles_.writes.empty());
  // The saved settings still record the wait that was chosen before the close.
  EXPECT_EQ(profiles_.writes[13], "Wait=1");
}

TEST_F(FormCloseTest, EveryWayOfClosingSaves) {
  const struct {
    const char* way;
    UINT msg;
    WPARAM wp;
  } ways[] = {{"close box, Alt+F4", WM_CLOSE, 0}, {"system menu", WM_SYSCOMMAND, SC_CLOSE}, {"Выход", 0, 0}};
  for (const auto& way : ways) {
    profiles_.writes.clear();
    HWND hwnd = form_->Handle();
    if (way.msg) {
      SendMessageW(hwnd, way.msg, way.wp, 0);
    } else {
      Click(form_->But_Close);
    }
    EXPECT_FALSE(IsWindow(hwnd)) << way.way;
    // Each way of closing writes the same 19 settings.
    EXPECT_EQ(profiles_.writes.size(), 19u) << way.way;
    // Each way needs a live window, so the form is destroyed and made again without files.
    form_.reset();
    MakeForm();
  }
}

TEST_F(FormCloseTest, EndOfTheLogonEndsWithoutSaving) {
  HWND hwnd = form_->Handle();
  // TRUE lets the logoff go ahead.
  EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
  // With wParam FALSE the session continues, so the window stays.
  SendMessageW(hwnd, WM_ENDSESSION, FALSE, 0);  // the logon goes on after all
  EXPECT_TRUE(IsWindow(hwnd));
  SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  // Ending with the session writes no settings.
  EXPECT_TRUE(profiles_.writes.empty());
  EXPECT_TRUE(dialogs_.errors.empty());
}

}  // namespace
}  // namespace quorvel::window::testing
