#include <gtest/gtest.h>

#include <thread>
#include <vector>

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
  std::vector<std::string> buttonTexts;  // visible buttons, in child order
  int defaultId = 0;                     // the button drawn as the default one
};

BOOL CALLBACK InspectChild(HWND child, LPARAM param) {
  auto* box = reinterpret_cast<std::pair<SeenBox*, std::wstring*>*>(param);
  wchar_t className[64] = {};
  GetClassNameW(child, className, 64);
  if (!IsWindowVisible(child)) return TRUE;
  if (lstrcmpiW(className, L"Button") == 0) {
    ++box->first->buttons;
    wchar_t caption[64] = {};
    GetWindowTextW(child, caption, 64);
    box->first->buttonTexts.push_back(Narrow(caption));
    if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      box->first->defaultId = GetDlgCtrlID(child);
  }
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

// Shows the box on this thread while a watcher finds it, reads it, and
// presses the button with the id press.
template <typename Show>
SeenBox Watch(const std::string& text, Show show, int press = IDOK) {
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
      PostMessageW(box, WM_COMMAND, press, 0);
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

// Makes this thread's boxes name their buttons as an English system does:
// Wine under a Russian locale already says Да and Нет. The names are set as
// the box's initialisation ends, ahead of any hook that was in place before
// the box was created, so like the system's own names.
class EnglishSystem {
 public:
  EnglishSystem() { created_ = SetWindowsHookExW(WH_CBT, OnCreate, nullptr, GetCurrentThreadId()); }
  ~EnglishSystem() {
    UnhookWindowsHookEx(created_);
    Reset();
  }
  bool Active() const { return created_ != nullptr; }
  // After each box.
  static void Reset() {
    if (atInit_) UnhookWindowsHookEx(atInit_);
    atInit_ = nullptr;
  }

 private:
  static LRESULT CALLBACK OnCreate(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND && !atInit_)
      atInit_ = SetWindowsHookExW(WH_CALLWNDPROCRET, AtInit, nullptr, GetCurrentThreadId());
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  static LRESULT CALLBACK AtInit(int code, WPARAM wp, LPARAM lp) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lp);
    if (code == HC_ACTION && call->message == WM_INITDIALOG) {
      SetDlgItemTextW(call->hwnd, IDYES, L"&Yes");
      SetDlgItemTextW(call->hwnd, IDNO, L"&No");
      SetDlgItemTextW(call->hwnd, IDCANCEL, L"Cancel");
    }
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  HHOOK created_ = nullptr;
  static inline HHOOK atInit_ = nullptr;
};

TEST_F(Win32DialogsTest, QuestionHasRussianYesAndNoWithNoAsTheDefault) {
  Win32Dialogs dialogs(kCaption, owner);
  EnglishSystem english;
  ASSERT_TRUE(english.Active());
  const std::string text = "Unable to write to C:\\Quorvel.ini.\n\nЗакрыть без сохранения?";
  for (const auto& [press, yes] : {std::pair{IDYES, true}, std::pair{IDNO, false}}) {
    bool answer = !yes;
    SeenBox seen = Watch(text, [&] { answer = dialogs.AskError(text); }, press);
    EnglishSystem::Reset();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.owner, owner);
    EXPECT_TRUE(seen.hasText);
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_EQ(seen.buttonTexts, (std::vector<std::string>{"&Да", "&Нет"}));
    EXPECT_EQ(seen.defaultId, IDNO);
    EXPECT_EQ(answer, yes) << press;
  }
  // The Russian names are for that box alone.
  SeenBox later = Watch("x", [&] { MessageBoxW(owner, L"x", Widen(kCaption).c_str(), MB_YESNO); }, IDNO);
  EXPECT_EQ(later.buttonTexts, (std::vector<std::string>{"&Yes", "&No"}));
}

TEST_F(Win32DialogsTest, ThreeButtonQuestionIsRussianWithYesAsTheDefault) {
  Win32Dialogs dialogs(kCaption, owner);
  EnglishSystem english;
  ASSERT_TRUE(english.Active());
  const std::string text = "Отправка не закончена. Выбрать оставшиеся 3?";
  using Answer = platform::Dialogs::Answer;
  // IDCANCEL is also what Esc and the close box give.
  for (const auto& [press, expected] :
       {std::pair{IDYES, Answer::Yes}, std::pair{IDNO, Answer::No}, std::pair{IDCANCEL, Answer::Cancel}}) {
    Answer answer = expected == Answer::Yes ? Answer::No : Answer::Yes;
    SeenBox seen = Watch(
        text, [&] { answer = dialogs.AskYesNoCancel(text); }, press);
    EnglishSystem::Reset();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.owner, owner);
    EXPECT_TRUE(seen.hasText);
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_EQ(seen.buttonTexts, (std::vector<std::string>{"&Да", "&Нет", "Отмена"}));
    EXPECT_EQ(seen.defaultId, IDYES);
    EXPECT_EQ(answer, expected) << press;
  }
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
