/*
 * Finds DPI values and frame sizes, preferring per-window and per-DPI functions and falling back
 * to system-wide ones where they are absent. Each function address is looked up once and kept in a
 * static.
 */
#include "window/dpi.h"

namespace quorvel::window {
namespace {

template <typename F>
F UserFunction(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // Null when user32 isn't loaded or doesn't export the name, which sends each caller to its
  // fallback.
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

int SystemDpi() {
  using GetDpiForSystemFn = UINT(WINAPI*)();
  static const auto getDpiForSystem = UserFunction<GetDpiForSystemFn>("GetDpiForSystem");
  if (getDpiForSystem) return static_cast<int>(getDpiForSystem());
  HDC screen = GetDC(nullptr);
  // Without a screen DC, or with a nonpositive reading, 96 is assumed.
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

int DpiOfWindow(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = UserFunction<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && hwnd) {
    UINT dpi = getDpiForWindow(hwnd);
    // Zero counts as failure and falls back to the system DPI.
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

void AdjustRectForDpi(RECT* rect, DWORD style, DWORD exStyle, int dpi) {
  using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = UserFunction<AdjustFn>("AdjustWindowRectExForDpi");
  if (adjust && adjust(rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  // This fallback ignores dpi and uses the frame metrics of the system DPI.
  AdjustWindowRectEx(rect, style, FALSE, exStyle);
}

}  // namespace quorvel::window
