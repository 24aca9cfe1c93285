#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

thread_local HHOOK questionHook = nullptr;

// The box names Yes, No and Cancel in the system's language while it
// initialises; the window speaks Russian on any Windows, so once that is done
// the buttons get their Russian names (a box without one of them ignores it).
LRESULT CALLBACK RussianButtons(int code, WPARAM wp, LPARAM lp) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  if (code == HC_ACTION && call->message == WM_INITDIALOG) {
    SetDlgItemTextW(call->hwnd, IDYES, Widen("&Да").c_str());
    SetDlgItemTextW(call->hwnd, IDNO, Widen("&Нет").c_str());
    SetDlgItemTextW(call->hwnd, IDCANCEL, Widen("Отмена").c_str());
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

// A box whose buttons are named in Russian.
int Win32Dialogs::Question(const std::string& text, UINT type) {
  questionHook = SetWindowsHookExW(WH_CALLWNDPROCRET, RussianButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner_, Widen(text).c_str(), Widen(caption_).c_str(), type);
  if (questionHook) UnhookWindowsHookEx(questionHook);
  questionHook = nullptr;
  return answer;
}

bool Win32Dialogs::AskError(const std::string& text) {
  return Question(text, MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) == IDYES;
}

platform::Dialogs::Answer Win32Dialogs::AskYesNoCancel(const std::string& text) {
  switch (Question(text, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1)) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

bool Win32Dialogs::Ask(const std::string& text) {
  return Question(text, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

}  // namespace quorvel::win32
