// Start-up with a failing step, and the way through the notification area.
#include <gmock/gmock.h>

#include "app_fixture.h"

namespace quorvel::e2e {
namespace {

constexpr UINT kTrayCallback = WM_APP + 1;

using StartupTest = AppTest;

TEST_F(StartupTest, MissingAccountFileIsReportedAndTheWindowStillOpens) {
  // No AccOrder.CFG in the registered working directory.
  process_ = std::make_unique<QuorvelProcess>();
  ASSERT_TRUE(process_->Start(folders_->program + L"Quorvel.exe", folders_->data));
  ErrorBox box;
  ASSERT_TRUE(process_->AnswerErrorBox(&box)) << "no error box";
  EXPECT_EQ(box.caption, "Quorvel  ver 1.1");
  // The working directory as read, lower-cased; the file name as appended.
  EXPECT_EQ(box.text, "Cannot open file " + LowerAsciiLetters(U(folders_->bat)) + "AccOrder.CFG.");

  HWND form = process_->WaitForForm();
  ASSERT_NE(form, nullptr) << "no main window after the error box";
  EXPECT_FALSE(process_->HasErrorBox());
  controls_ = std::make_unique<Controls>(form);
  ASSERT_TRUE(controls_->AllFound());
  EXPECT_EQ(ComboItems(controls_->CB_Acc), std::vector<std::string>{"Настроить сервер SMTP…"})
      << "no account, only the item that sets up a server";
  EXPECT_EQ(Text(controls_->CB_Acc), "");
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

class TrayTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folders_->WriteAccounts(kAccounts);
  }

  // The icon's own hidden window, which receives its mouse messages.
  HWND TrayWindow() const {
    auto found = process_->Windows(L"QuorvelTrayWindow", false);
    return found.size() == 1 ? found.front() : nullptr;
  }
};

TEST_F(TrayTest, HiddenWindowComesBackOnAClickOnTheIcon) {
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  HWND form = controls_->form;
  HWND tray = TrayWindow();
  ASSERT_NE(tray, nullptr);

  Click(controls_->But_Hide);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(form); }));
  EXPECT_TRUE(process_->Running());

  SendMessageW(tray, kTrayCallback, 0, WM_LBUTTONUP);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form) != FALSE; }));
  EXPECT_TRUE(Enabled(controls_->But_Start));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(TrayTest, ExitFromTheIconMenuSavesAndEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  HWND tray = TrayWindow();
  ASSERT_NE(tray, nullptr);
  SetText(controls_->Edit_To, "tray@example.org");
  Click(controls_->But_Hide);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(controls_->form); }));

  // A right click opens the menu; its loop takes the keys posted to the
  // thread: End picks the last item, Выход, and Enter chooses it.
  PostMessageW(tray, kTrayCallback, 0, WM_RBUTTONUP);
  ASSERT_TRUE(WaitUntil([&] { return !process_->Windows(L"#32768").empty(); })) << "no menu";
  PostMessageW(tray, WM_KEYDOWN, VK_END, 0);
  PostMessageW(tray, WM_KEYDOWN, VK_RETURN, 0);

  ASSERT_NO_FATAL_FAILURE(ExpectExit());
  EXPECT_THAT(SettingsLines(folders_->Settings()), ::testing::Contains("To=tray@example.org"));
}

}  // namespace
}  // namespace quorvel::e2e
