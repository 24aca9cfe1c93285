#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

std::optional<std::string> SystemDomainToAscii(const std::string& domain) {
  std::wstring wide = Widen(domain);
  if (wide.empty()) return std::nullopt;
  wchar_t ascii[256];  // a domain name has at most 255 characters
  // Without IDN_USE_STD3_ASCII_RULES: Wine refuses every name beyond ASCII
  // with it. The same rule is kept below on the result.
  int n = IdnToAscii(0, wide.c_str(), static_cast<int>(wide.size()), ascii, 256);
  if (n <= 0) return std::nullopt;
  std::wstring_view result(ascii, static_cast<std::size_t>(n));
  for (wchar_t c : result) {
    bool ldh = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
               c == L'.';
    if (!ldh) return std::nullopt;
  }
  return Narrow(result);
}

}  // namespace quorvel::win32
