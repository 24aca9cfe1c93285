#pragma once
// Quorvel's main window, TForm1 itself, made with the program's own services and shown
// as the program shows it, with what that leaves waiting handled.
// clang-format off
#include "platform/win32/win32_platform.h"
#include <commctrl.h>
// clang-format on

#include "bench/window_walk.h"
#include "platform/win32/encoding.h"
#include "window/app_title.h"
#include "window/unit1.h"

namespace quorvel::bench {

// Before the services and the form, as the program does.
struct CommonControls {
  CommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
  }
};

inline std::string OwnExePath() {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  return win32::Narrow(exe);
}

// Members are made in this order and ended in the reverse one: the form first.
struct ProgramForm {
  ProgramForm()
      : form({files, processes, waiter, clock, dialogs, registry, profiles, OwnExePath(), nullptr, false}) {
    form.Show(SW_SHOWNORMAL);
    HandleWaiting(form.Handle());
  }
  ProgramForm(const ProgramForm&) = delete;
  ProgramForm& operator=(const ProgramForm&) = delete;

  CommonControls commonControls;
  win32::Win32Dialogs dialogs{kApplicationTitle};
  win32::Win32FileSystem files;
  win32::Win32Processes processes;
  win32::Win32Clock clock;
  win32::Win32Waiter waiter;
  win32::Win32Registry registry;
  win32::Win32Profiles profiles;
  window::TForm1 form;
};

}  // namespace quorvel::bench
