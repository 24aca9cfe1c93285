#include <vector>

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

// The program only reads the registry: keys are opened for reading alone.
class ReadKey {
 public:
  explicit ReadKey(const std::string& path) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~ReadKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  ReadKey(const ReadKey&) = delete;
  ReadKey& operator=(const ReadKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

bool Win32Registry::KeyExists(const std::string& key) {
  return ReadKey(key).get() != nullptr;
}

platform::RegistryValue Win32Registry::ReadValue(const std::string& key, const std::string& name) {
  ReadKey opened(key);
  if (opened.get() == nullptr) return {};  // Missing
  return ReadRegistryValue(opened.get(), name);
}

platform::RegistryValue ReadRegistryValue(HKEY key, const std::string& name) {
  using Kind = platform::RegistryValue::Kind;
  platform::RegistryValue value;
  std::wstring wideName = Widen(name);
  DWORD type = 0;
  DWORD size = 0;
  // A value exists when its type and size can be queried: any failure here
  // (not found, access denied, the key deleted meanwhile) means missing.
  // Only a failing read of the data itself is an error.
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return value;
  if (size == 0) {
    value.kind = Kind::Text;
    return value;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    value.kind = Kind::NotText;
    return value;
  }

  // Room for a terminator the stored data may lack, and for an odd size.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
  DWORD got = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
  LONG status =
      RegQueryValueExW(key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    // Changed or unreadable between the two queries.
    value.kind = status == ERROR_SUCCESS ? Kind::NotText : Kind::Unreadable;
    return value;
  }
  std::size_t length = 0;
  const std::size_t units = got / sizeof(wchar_t);
  while (length < units && data[length] != L'\0') ++length;
  value.kind = Kind::Text;
  value.text = Narrow(std::wstring_view(data.data(), length));
  return value;
}

}  // namespace quorvel::win32
