#pragma once
// The one boundary between the program's UTF-8 texts and Windows' UTF-16.
#include <string>
#include <string_view>

namespace quorvel::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
// Bytes in the system's ANSI code page to UTF-8 or UTF-16.
std::string AnsiToUtf8(std::string_view ansi);
std::wstring AnsiToWide(std::string_view ansi);
// Whether the ANSI code page holds the text exactly (no "?", no look-alike).
bool FitsAnsi(std::wstring_view text);

}  // namespace quorvel::win32
