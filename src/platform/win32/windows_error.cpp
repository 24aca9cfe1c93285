#include <string>

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

std::string WindowsErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n == 0 || buffer == nullptr) return "System error " + std::to_string(code);
  std::wstring text(buffer, n);
  LocalFree(buffer);
  // The system's texts end in a full stop and a line break; the error box
  // adds its own full stop.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  if (!text.empty() && text.back() == L'.') text.pop_back();
  return Narrow(text);
}

}  // namespace quorvel::win32
