#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

std::string Win32Profiles::Read(const std::string& file, const std::string& section, const std::string& key,
                                const std::string& defaultValue) {
  // 2048 characters of room: a longer value comes back as its first 2047.
  wchar_t buffer[2048];
  DWORD n = GetPrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(defaultValue).c_str(),
                                     buffer, 2048, Widen(file).c_str());
  return Narrow(std::wstring_view(buffer, n));
}

bool Win32Profiles::Write(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value) {
  return WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                                    Widen(file).c_str()) != FALSE;
}

}  // namespace quorvel::win32
