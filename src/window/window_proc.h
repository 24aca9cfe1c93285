#pragma once
// A control's own window procedure with ours in front of it.
#include <windows.h>

namespace quorvel::window {

// Puts proc in front of the control's window procedure and data into its
// GWLP_USERDATA; returns the control's own procedure, which proc passes the
// rest on to. A plain replacement rather than SetWindowSubclass: that looks up
// a window property on every message, and under Wine each look-up is a round
// trip to the server.
inline WNDPROC PutProcInFront(HWND control, WNDPROC proc, LONG_PTR data) {
  SetWindowLongPtrW(control, GWLP_USERDATA, data);
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

}  // namespace quorvel::window
