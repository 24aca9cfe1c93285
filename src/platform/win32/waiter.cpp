/*
 * Waits for a time while keeping the thread's window messages moving. PumpWaitingMessages
 * dispatches what is queued, and Pause alternates it with waiting for new input until the deadline
 * passes or Interrupt sets interrupted_. A WM_QUIT met during the pause ends the pumping, the rest
 * of the wait is slept, and the quit is posted again afterwards so the program's own loop still
 * receives it.
 */
#include <algorithm>

#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

DWORD WaitSlice(std::uint64_t remaining) {
  // INFINITE would mean no timeout, so a slice is capped one below it; a longer remainder is
  // covered by the loop's further rounds.
  return static_cast<DWORD>(std::min<std::uint64_t>(remaining, INFINITE - 1));
}

}  // namespace

bool PumpWaitingMessages(const std::function<bool(MSG&)>& hook, WPARAM& quitCode, const bool* stop) {
  MSG msg;
  while (!(stop && *stop) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quitCode = msg.wParam;
      return true;
    }
    if (hook && hook(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return false;
}

void Win32Waiter::Pause(std::uint64_t milliseconds) {
  const std::uint64_t deadline = GetTickCount64() + milliseconds;
  bool quit = false;
  WPARAM quitCode = 0;
  pausing_ = true;
  interrupted_ = false;
  for (;;) {
    if (!quit) quit = PumpWaitingMessages(hook_, quitCode, &interrupted_);
    std::uint64_t now = GetTickCount64();
    if (now >= deadline || interrupted_) break;
    if (quit) {
      Sleep(WaitSlice(deadline - now));
    } else {
      // MWMO_INPUTAVAILABLE also returns for input already in the queue, so nothing left waiting
      // is slept past.
      MsgWaitForMultipleObjectsEx(0, nullptr, WaitSlice(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
  }
  pausing_ = false;
  interrupted_ = false;
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace quorvel::win32
