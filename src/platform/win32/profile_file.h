#pragma once
// Settings files saved by other editors, made readable for the profile
// functions.
#include <string>

namespace quorvel::win32 {

// The profile functions of Windows read a file as UTF-16 LE after its mark,
// or else in the ANSI code page: never as UTF-8 (the mark becomes part of the
// first line). A file that starts with the UTF-8 mark (Notepad's "UTF-8") is
// therefore turned into UTF-16 LE from UTF-8, every line kept; any other file
// is left as it is. False when such a file could not be turned (see
// MakeProfileUnicode); it then stays as it was.
bool MakeUtf8ProfileUnicode(const std::string& file);

}  // namespace quorvel::win32
