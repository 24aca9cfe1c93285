#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

thread_local HHOOK questionHook = nullptr;

// The box names Yes and No in the system's language while it initialises;
// the window speaks Russian on any Windows, so once that is done the buttons
// get their Russian names.
LRESULT CALLBACK RussianButtons(int code, WPARAM wp, LPARAM lp) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  if (code == HC_ACTION && call->message == WM_INITDIALOG) {
    SetDlgItemTextW(call->hwnd, IDYES, Widen("&Да").c_str());
    SetDlgItemTextW(call->hwnd, IDNO, Widen("&Нет").c_str());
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
  questionHook = SetWindowsHookExW(WH_CALLWNDPROCRET, RussianButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner_, Widen(text).c_str(), Widen(caption_).c_str(),
                                 MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2);
  if (questionHook) UnhookWindowsHookEx(questionHook);
  questionHook = nullptr;
  return answer == IDYES;
}

bool Win32Dialogs::Ask(const std::string& text) {
  questionHook = SetWindowsHookExW(WH_CALLWNDPROCRET, RussianButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner_, Widen(text).c_str(), Widen(caption_).c_str(), MB_YESNO | MB_ICONINFORMATION);
  if (questionHook) UnhookWindowsHookEx(questionHook);
  questionHook = nullptr;
  return answer == IDYES;
}

}  // namespace quorvel::win32
