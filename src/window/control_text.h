#pragma once
// A control's text, read and set whole, in UTF-8 or as Windows keeps it.
#include <windows.h>

#include <string>

namespace quorvel::window {

std::wstring WideText(HWND hwnd);
std::string TextOf(HWND hwnd);
void SetText(HWND hwnd, const std::string& text);

}  // namespace quorvel::window
