#include <algorithm>

#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

DWORD WaitSlice(std::uint64_t remaining) {
  return static_cast<DWORD>(std::min<std::uint64_t>(remaining, INFINITE - 1));
}

}  // namespace

void Win32Waiter::Pause(std::uint64_t milliseconds) {
  const std::uint64_t deadline = GetTickCount64() + milliseconds;
  bool quit = false;
  WPARAM quitCode = 0;
  pausing_ = true;
  interrupted_ = false;
  for (;;) {
    MSG msg;
    while (!quit && !interrupted_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The program's own loop must still see it; nothing more is pumped.
        quit = true;
        quitCode = msg.wParam;
        break;
      }
      if (hook_ && hook_(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    std::uint64_t now = GetTickCount64();
    if (now >= deadline || interrupted_) break;
    if (quit) {
      Sleep(WaitSlice(deadline - now));
    } else {
      MsgWaitForMultipleObjectsEx(0, nullptr, WaitSlice(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
  }
  pausing_ = false;
  interrupted_ = false;
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace quorvel::win32
