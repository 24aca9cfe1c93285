// Program entry: common controls, the application title, Form1, the event loop.
// clang-format off
// First: it keeps CopyFile and DeleteFile free of the windows.h macros.
#include "platform/win32/win32_platform.h"
#include <commctrl.h>
#include <objbase.h>
// clang-format on

#include <exception>
#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/win32/credentials.h"
#include "platform/win32/smtp/smtp_client.h"
#include "platform/win32/encoding.h"
#include "platform/win32/win32_run_files.h"
#include "window/app_title.h"
#include "window/shell_open.h"
#include "window/unit1.h"

namespace {

std::string ExePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return quorvel::win32::Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // Some handlers of the links' addresses are COM objects.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  // The title is every box's caption, so it exists before the window.
  quorvel::win32::Win32Dialogs dialogs(quorvel::kApplicationTitle);
  quorvel::win32::Win32FileSystem files;
  quorvel::win32::Win32Processes processes;
  quorvel::win32::Win32Clock clock;
  quorvel::win32::Win32Waiter waiter;
  quorvel::win32::Win32Registry registry;
  quorvel::win32::Win32Profiles profiles;
  quorvel::win32::Win32Credentials credentials;
  quorvel::win32::Win32RunFiles runFiles;

  try {
    quorvel::window::FormServices services{
        files, processes, waiter, clock, dialogs, registry, profiles, ExePath(), quorvel::window::OpenWithShell, true};
    services.credentials = &credentials;
    services.newSmtpClient = [] { return std::make_unique<quorvel::win32::Win32SmtpClient>(); };
    services.runFiles = &runFiles;
    quorvel::window::TForm1 form(std::move(services));
    dialogs.SetOwner(form.Handle());
    HWND hwnd = form.Handle();
    waiter.SetMessageHook([hwnd](MSG& msg) { return IsWindow(hwnd) && IsDialogMessageW(hwnd, &msg); });
    form.Show(showCommand);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (IsWindow(hwnd) && IsDialogMessageW(hwnd, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  } catch (const std::exception& e) {
    dialogs.SetOwner(nullptr);
    dialogs.ShowError(quorvel::ErrorBoxText(e.what()));
  }
  return 0;
}
