#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

// The profile functions read and write a file that starts with this mark as
// UTF-16 LE, with the A functions as with the W ones; any other file is
// text in the ANSI code page.
constexpr std::string_view kUnicodeMark = "\xFF\xFE";

bool StartsUnicode(std::string_view bytes) {
  // A big-endian mark too: such a file is Unicode already and is left as it is.
  return bytes.substr(0, 2) == kUnicodeMark || bytes.substr(0, 2) == "\xFE\xFF";
}

// Texts that the ANSI code page can't hold need a Unicode file.
bool NeedsUnicode(const std::vector<std::pair<std::string, std::string>>& keys) {
  for (const auto& [key, value] : keys)
    if (!FitsAnsi(Widen(key)) || !FitsAnsi(Widen(value))) return true;
  return false;
}

bool WriteKeys(const std::string& file, const std::string& section,
               const std::vector<std::pair<std::string, std::string>>& keys, bool oneCall) {
  if (NeedsUnicode(keys) && !MakeProfileUnicode(file)) return false;
  const std::wstring path = Widen(file);
  const std::wstring name = Widen(section);
  if (!oneCall) {
    const auto& [key, value] = keys.front();
    return WritePrivateProfileStringW(name.c_str(), Widen(key).c_str(), Widen(value).c_str(), path.c_str()) !=
           FALSE;
  }
  // "key=value" strings one after the other, each ended by a NUL, then one more.
  std::wstring lines;
  for (const auto& [key, value] : keys) {
    lines += Widen(key + "=" + value);
    lines += L'\0';
  }
  lines += L'\0';
  return WritePrivateProfileSectionW(name.c_str(), lines.c_str(), path.c_str()) != FALSE;
}

}  // namespace

bool MakeProfileUnicode(const std::string& file) {
  // Held without sharing while it is rewritten; the attributes and access
  // rules of the file stay, since it is rewritten in place.
  HANDLE handle = CreateFileW(Widen(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  bool ok = ReadAll(handle, bytes);
  if (ok && !StartsUnicode(bytes)) {
    // Every line as it stands, others' sections, keys and comments included.
    std::wstring text = AnsiToWide(bytes);
    std::string out(kUnicodeMark);
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    DWORD written = 0;
    ok = SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == 0 &&
         WriteFile(handle, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
         written == out.size() && SetEndOfFile(handle);
  }
  CloseHandle(handle);
  return ok;
}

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
  return WriteKeys(file, section, {{key, value}}, false);
}

bool Win32Profiles::WriteSection(const std::string& file, const std::string& section,
                                 const std::vector<std::pair<std::string, std::string>>& keys) {
  return WriteKeys(file, section, keys, true);
}

std::optional<std::string> Win32Profiles::ReadWhole(const std::string& file) {
  HANDLE handle = CreateFileW(Widen(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::string();
    return std::nullopt;
  }
  std::string bytes;
  bool ok = ReadAll(handle, bytes);
  CloseHandle(handle);
  if (!ok) return std::nullopt;
  if (bytes.substr(0, 2) == kUnicodeMark) {
    std::wstring text((bytes.size() - 2) / sizeof(wchar_t), L'\0');
    bytes.copy(reinterpret_cast<char*>(text.data()), text.size() * sizeof(wchar_t), 2);
    return Narrow(text);
  }
  if (StartsUnicode(bytes)) return std::nullopt;
  return AnsiToUtf8(bytes);
}

}  // namespace quorvel::win32
