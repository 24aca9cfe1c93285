#pragma once
// The height of a combo box with its list closed.
#include <windows.h>

namespace quorvel::window {

// Makes the closed combo box height pixels tall, as tall as the edit boxes
// beside it. By itself its height follows its font, and the edit boxes follow
// the DPI: at 144 DPI they would differ by 5 pixels. What the frame around the
// selection field takes depends on the visual style, so it is measured. Call
// after WM_SETFONT, which sets the field's height anew.
inline void SetComboHeight(HWND combo, int height) {
  // Corrected by what the box then measures: Wine's combo box reads back 2
  // more than it was given, so the field read is no sure start.
  LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  for (int round = 0; round < 3 && field != CB_ERR; ++round) {
    RECT box;
    if (!GetWindowRect(combo, &box)) return;
    const int off = height - (box.bottom - box.top);
    if (off == 0 || field + off <= 0) return;
    field += off;
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

}  // namespace quorvel::window
