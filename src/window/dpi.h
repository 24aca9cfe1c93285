#pragma once
// DPI helpers. The functions newer than Windows 7 are looked up at run time so
// the one exe still starts there (it then gets the system DPI).
#include <windows.h>

namespace quorvel::window {

constexpr int kDesignDpi = 96;

// A place in the parent's client area at 96 DPI.
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

inline int Scale(int value, int dpi) {
  return MulDiv(value, dpi, kDesignDpi);
}

// The window's DPI (per monitor where the system knows it), else the system's.
int DpiOfWindow(HWND hwnd);
int SystemDpi();
// Window rectangle for a client rectangle, with the frame metrics of dpi.
void AdjustRectForDpi(RECT* rect, DWORD style, DWORD exStyle, int dpi);

}  // namespace quorvel::window
