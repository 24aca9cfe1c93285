#pragma once
// Group boxes and panels are real parent windows of their controls, so
// disabling one makes its contents unusable while they keep their own enabled
// state. Both pass their children's notifications on to the form.
#include <windows.h>

namespace quorvel::window {

// Subclasses a BUTTON group box: forwards WM_COMMAND, WM_NOTIFY and
// WM_CTLCOLOR* to form.
void MakeForwardingGroupBox(HWND groupBox, HWND form);

// A plain container window (button-face background, optional lowered bevel)
// that forwards the same messages to form. Registers its class on first use.
HWND CreatePanel(HWND parent, HWND form, int id, bool loweredBevel, DWORD extraStyle);

}  // namespace quorvel::window
