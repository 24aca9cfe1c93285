#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

bool Win32Profiles::DeleteSection(const std::string& file, const std::string& section) {
  // No key name: the section goes with its header.
  return WritePrivateProfileStringW(Widen(section).c_str(), nullptr, nullptr, Widen(file).c_str()) != FALSE;
}

}  // namespace quorvel::win32
