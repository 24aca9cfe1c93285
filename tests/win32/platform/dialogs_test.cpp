#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

const char kCaption[] = "Quorvel  ver 1.1";

// What another thread saw of the box before pressing its OK button.
struct SeenBox {
  bool found = false;
  HWND owner = nullptr;
  bool hasText = false;
  bool hasIcon = false;
  int buttons = 0;
};

BOOL CALLBACK InspectChild(HWND child, LPARAM param) {
  auto* box = reinterpret_cast<std::pair<SeenBox*, std::wstring*>*>(param);
  wchar_t className[64] = {};
  GetClassNameW(child, className, 64);
  if (!IsWindowVisible(child)) return TRUE;
  if (lstrcmpiW(className, L"Button") == 0) ++box->first->buttons;
  if (lstrcmpiW(className, L"Static") == 0) {
    LONG style = GetWindowLongW(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
      box->first->hasIcon = true;
    }
    wchar_t text[256] = {};
    GetWindowTextW(child, text, 256);
    if (*box->second == text) box->first->hasText = true;
  }
  return TRUE;
}

// Shows the box on this thread while a watcher finds it, reads it, closes it.
template <typename Show>
SeenBox Watch(const std::string& text, Show show) {
  SeenBox seen;
  std::wstring wideText = Widen(text);
  std::thread watcher([&] {
    for (int i = 0; i < 200 && !seen.found; ++i) {
      Sleep(25);
      // Found before it is shown, the box may not have its text and icon yet.
      HWND box = FindWindowW(L"#32770", Widen(kCaption).c_str());
      if (box == nullptr || !IsWindowVisible(box)) continue;
      seen.found = true;
      seen.owner = GetWindow(box, GW_OWNER);
      std::pair<SeenBox*, std::wstring*> param{&seen, &wideText};
      EnumChildWindows(box, InspectChild, reinterpret_cast<LPARAM>(&param));
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  });
  show();
  watcher.join();
  return seen;
}

class Win32DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override { DestroyWindow(owner); }
  HWND owner = nullptr;
};

TEST_F(Win32DialogsTest, MessageIsOwnedWithOneButtonAndNoIcon) {
  Win32Dialogs dialogs(kCaption);
  dialogs.SetOwner(owner);
  SeenBox seen = Watch("Не выбран аккаунт", [&] { dialogs.ShowMessage("Не выбран аккаунт"); });
  ASSERT_TRUE(seen.found) << "no box captioned " << kCaption;
  EXPECT_EQ(seen.owner, owner);
  EXPECT_TRUE(seen.hasText);
  EXPECT_FALSE(seen.hasIcon);
  EXPECT_EQ(seen.buttons, 1);
}

TEST_F(Win32DialogsTest, ErrorShowsTheStopIcon) {
  Win32Dialogs dialogs(kCaption, owner);
  SeenBox seen = Watch("Unable to write to C:\\Quorvel.ini.",
                       [&] { dialogs.ShowError("Unable to write to C:\\Quorvel.ini."); });
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.owner, owner);
  EXPECT_TRUE(seen.hasText);
  EXPECT_TRUE(seen.hasIcon);
  EXPECT_EQ(seen.buttons, 1);
}

TEST(WindowsErrorTextTest, GivesTheSystemTextWithoutLineBreakOrFullStop) {
  for (DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_PATH_NOT_FOUND}}) {
    std::string text = WindowsErrorText(code);
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_NE(text.back(), ' ') << text;
  }
  EXPECT_NE(WindowsErrorText(ERROR_FILE_NOT_FOUND), WindowsErrorText(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace quorvel::win32
