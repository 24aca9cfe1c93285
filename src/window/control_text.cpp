/*
 * Reads and sets a control's whole text, converting between UTF-16 and UTF-8.
 */
#include "window/control_text.h"

#include "platform/win32/encoding.h"

namespace quorvel::window {

std::wstring WideText(HWND hwnd) {
  // The extra character holds the terminating null; the length then shrinks to what GetWindowTextW
  // copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string TextOf(HWND hwnd) {
  return win32::Narrow(WideText(hwnd));
}

void SetText(HWND hwnd, const std::string& text) {
  SetWindowTextW(hwnd, win32::Widen(text).c_str());
}

}  // namespace quorvel::window
