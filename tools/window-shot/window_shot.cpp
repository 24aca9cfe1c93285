// Finds Quorvel's main window for scripts/screenshot and works its help
// button, so the pictures show the window itself and not a box in front of it.
//   window-shot wait [seconds]  waits for the main window, shown and idle
//   window-shot help            shows the help panel (or hides it again)
//   window-shot smtp            opens the dialog "Сервер SMTP" with a sample
//                               address typed (or closes it again)
//   window-shot close           closes the window
// "wait", "help" and "smtp" print the window's (the dialog's) place as X geometry (WxH+X+Y). An
// error box of the program ends "wait" at once with its text and exit code 2.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "window/app_title.h"
#include "window/control_ids.h"
#include "window/smtp_dialog.h"

namespace {

using quorvel::window::IDC_But_Help;
using quorvel::window::IDC_Pan_Help;
using quorvel::window::IDC_Smtp_From;
using quorvel::window::kSysSmtp;

constexpr wchar_t kFormClass[] = L"QuorvelForm";
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr DWORD kStep = 100;    // ms between looks
constexpr DWORD kSettle = 700;  // ms for the last paints to reach the screen

std::string Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring Title() {
  const char* title = quorvel::kApplicationTitle;
  int n = MultiByteToWideChar(CP_UTF8, 0, title, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, title, -1, out.data(), n);
  out.resize(static_cast<size_t>(n) - 1);
  return out;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[2048] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                      &length);
  return buffer;
}

HWND Form() {
  return FindWindowW(kFormClass, nullptr);
}

// A message box of the program: the application title as its caption.
HWND ErrorBox() {
  const std::wstring title = Title();
  for (HWND box = FindWindowExW(nullptr, nullptr, kDialogClass, nullptr); box;
       box = FindWindowExW(nullptr, box, kDialogClass, nullptr)) {
    if (IsWindowVisible(box) && TextOf(box) == title) return box;
  }
  return nullptr;
}

// The form has handled everything it was sent and painted what was waiting.
void Settle(HWND form) {
  DWORD process = 0;
  GetWindowThreadProcessId(form, &process);
  if (HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, process)) {
    WaitForInputIdle(handle, 10000);
    CloseHandle(handle);
  }
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  Sleep(kSettle);
}

void PrintPlace(HWND form) {
  RECT rect;
  GetWindowRect(form, &rect);
  std::printf("%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
}

int Wait(DWORD seconds) {
  for (DWORD waited = 0; waited < seconds * 1000; waited += kStep) {
    if (HWND box = ErrorBox()) {
      std::fprintf(stderr, "window-shot: an error box came up instead of the window: %s\n",
                   Utf8(TextOf(GetDlgItem(box, 0xFFFF))).c_str());
      return 2;
    }
    HWND form = Form();
    if (form && IsWindowVisible(form)) {
      Settle(form);
      PrintPlace(form);
      return 0;
    }
    Sleep(kStep);
  }
  std::fprintf(stderr, "window-shot: the window did not appear within %lu s\n", seconds);
  return 1;
}

int Help() {
  HWND form = Form();
  HWND button = form ? GetDlgItem(form, IDC_But_Help) : nullptr;
  HWND panel = form ? GetDlgItem(form, IDC_Pan_Help) : nullptr;
  if (!button || !panel) {
    std::fprintf(stderr, "window-shot: no window with a help button\n");
    return 1;
  }
  const bool shown = IsWindowVisible(panel) != FALSE;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  for (DWORD waited = 0; (IsWindowVisible(panel) != FALSE) == shown; waited += kStep) {
    if (waited >= 5000) {
      std::fprintf(stderr, "window-shot: the help panel did not %s\n", shown ? "hide" : "show");
      return 1;
    }
    Sleep(kStep);
  }
  Settle(form);
  PrintPlace(form);
  return 0;
}

HWND SmtpDialog() {
  const std::wstring caption = L"Сервер SMTP";
  for (HWND box = FindWindowExW(nullptr, nullptr, kDialogClass, nullptr); box;
       box = FindWindowExW(nullptr, box, kDialogClass, nullptr)) {
    if (IsWindowVisible(box) && TextOf(box) == caption) return box;
  }
  return nullptr;
}

int Smtp() {
  if (HWND open = SmtpDialog()) {
    PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  HWND form = Form();
  if (!form) {
    std::fprintf(stderr, "window-shot: no window\n");
    return 1;
  }
  PostMessageW(form, WM_SYSCOMMAND, kSysSmtp, 0);
  for (DWORD waited = 0; waited < 5000; waited += kStep) {
    if (HWND dialog = SmtpDialog()) {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(GetDlgItem(dialog, IDC_Smtp_From), WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(L"ivan.petrov@gmail.com"), SMTO_ABORTIFHUNG, 5000,
                          &ignored);
      Settle(form);
      PrintPlace(dialog);
      return 0;
    }
    Sleep(kStep);
  }
  std::fprintf(stderr, "window-shot: the dialog did not open\n");
  return 1;
}

int Close() {
  if (HWND form = Form()) PostMessageW(form, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"wait") return Wait(argc > 2 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : 60);
  if (command == L"help") return Help();
  if (command == L"smtp") return Smtp();
  if (command == L"close") return Close();
  std::fprintf(stderr, "usage: window-shot wait [seconds] | help | smtp | close\n");
  return 1;
}
