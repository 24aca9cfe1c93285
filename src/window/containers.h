#pragma once
// Group boxes and panels are real parent windows of their controls, so
// disabling one makes its contents unusable while they keep their own enabled
// state. Both pass their children's notifications on to the form.
#include <windows.h>

namespace quorvel::window {

// The form is the top-level window they lie on.

// Subclasses a BUTTON group box: forwards WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
// WM_MEASUREITEM and WM_CTLCOLOR* to the form. Takes its GWLP_USERDATA.
void MakeForwardingGroupBox(HWND groupBox);

// A plain container window (button-face background, optional lowered bevel)
// that forwards the same messages to the form, at place in its parent's client
// area. Registers its class on first use.
HWND CreatePanel(HWND parent, int id, bool loweredBevel, DWORD extraStyle, RECT place);

}  // namespace quorvel::window
