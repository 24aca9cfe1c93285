// Writes the controls of Quorvel's main window to a file, as the table of the bare window:
//   bench_controls.exe <table file>
// The window is TForm1 itself, made with the program's own services and shown as the
// program shows it; then its help panel is opened and closed, so that what the window
// makes on first use is in the table too.
// clang-format off
#include "platform/win32/win32_platform.h"
#include <commctrl.h>
// clang-format on

#include <string>

#include "bench/window_walk.h"
#include "platform/win32/encoding.h"
#include "window/app_title.h"
#include "window/control_ids.h"
#include "window/unit1.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_controls <table file>\n");
    return 2;
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  quorvel::win32::Win32Dialogs dialogs(quorvel::kApplicationTitle);
  quorvel::win32::Win32FileSystem files;
  quorvel::win32::Win32Processes processes;
  quorvel::win32::Win32Clock clock;
  quorvel::win32::Win32Waiter waiter;
  quorvel::win32::Win32Registry registry;
  quorvel::win32::Win32Profiles profiles;
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);

  quorvel::window::TForm1 form({files, processes, waiter, clock, dialogs, registry, profiles,
                                quorvel::win32::Narrow(exe), nullptr, false});
  HWND hwnd = form.Handle();
  form.Show(SW_SHOWNORMAL);
  quorvel::bench::HandleWaiting(hwnd);
  HWND help = GetDlgItem(hwnd, quorvel::window::IDC_But_Help);
  for (int i = 0; i < 2; ++i) {
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(quorvel::window::IDC_But_Help, BN_CLICKED),
                 reinterpret_cast<LPARAM>(help));
    quorvel::bench::HandleWaiting(hwnd);
  }
  if (!quorvel::bench::WriteTable(hwnd, argv[1])) {
    std::fprintf(stderr, "bench_controls: cannot write the table\n");
    return 1;
  }
  return 0;
}
