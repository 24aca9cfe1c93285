#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

thread_local HHOOK questionHook = nullptr;

// The system names Yes and No in its own language; the window speaks Russian
// on any Windows, so the box about to show gets Russian buttons.
LRESULT CALLBACK RussianButtons(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wp);
    wchar_t name[16] = L"";
    GetClassNameW(box, name, 16);
    if (lstrcmpW(name, L"#32770") == 0) {
      SetDlgItemTextW(box, IDYES, Widen("Да").c_str());
      SetDlgItemTextW(box, IDNO, Widen("Нет").c_str());
    }
  }
  return CallNextHookEx(questionHook, code, wp, lp);
}

}  // namespace

void Win32Dialogs::ShowMessage(const std::string& text) {
  MessageBoxW(owner_, Widen(text).c_str(), Widen(caption_).c_str(), MB_OK);
}

void Win32Dialogs::ShowError(const std::string& text) {
  MessageBoxW(owner_, Widen(text).c_str(), Widen(caption_).c_str(), MB_OK | MB_ICONSTOP);
}

bool Win32Dialogs::AskError(const std::string& text) {
  questionHook = SetWindowsHookExW(WH_CBT, RussianButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner_, Widen(text).c_str(), Widen(caption_).c_str(),
                                 MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2);
  if (questionHook) UnhookWindowsHookEx(questionHook);
  questionHook = nullptr;
  return answer == IDYES;
}

}  // namespace quorvel::win32
