#include "platform/win32/encoding.h"
#include "platform/win32/profile_file.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

// The profile functions read and write a file that starts with this mark as
// UTF-16 LE, with the A functions as with the W ones; any other file is
// text in the ANSI code page.
constexpr std::string_view kUnicodeMark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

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

namespace {

// The bytes go into a new file beside the old one, flushed to the disk, which
// then takes the old one's place in one step, keeping its attributes and
// access rules: a crash or a power cut leaves the old file or the new one,
// never half of one.
bool ReplaceWhole(const std::wstring& path, const std::string& bytes) {
  const std::wstring fresh = path + L".new";
  HANDLE handle = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(handle);
  CloseHandle(handle);
  ok = ok && ReplaceFileW(path.c_str(), fresh.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (!ok) DeleteFileW(fresh.c_str());
  return ok;
}

}  // namespace

bool MakeProfileUnicode(const std::string& file) {
  const std::wstring path = Widen(file);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    // Nothing to lose: a new file holding the mark alone.
    HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(handle, kUnicodeMark.data(), 2, &written, nullptr) && written == 2;
    CloseHandle(handle);
    return ok;
  }
  // Marked read-only, it is not ours to change (root under Wine could).
  if (attributes & FILE_ATTRIBUTE_READONLY) return false;
  // Opened for writing without sharing: fails while another program has it.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  const bool read = ReadAll(handle, bytes);
  CloseHandle(handle);
  if (!read) return false;
  if (StartsUnicode(bytes)) return true;
  // Every line as it stands, others' sections, keys and comments included.
  const std::string_view body(bytes);
  const std::wstring text =
      body.substr(0, 3) == kUtf8Mark ? Widen(body.substr(3)) : AnsiToWide(body);
  std::string out(kUnicodeMark);
  out.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  return ReplaceWhole(path, out);
}

bool MakeUtf8ProfileUnicode(const std::string& file) {
  HANDLE handle = CreateFileW(Widen(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return true;  // nothing to read, nothing to turn
  char start[3] = {};
  DWORD got = 0;
  const bool read = ReadFile(handle, start, sizeof start, &got, nullptr);
  CloseHandle(handle);
  if (!read || std::string_view(start, got) != kUtf8Mark) return true;
  return MakeProfileUnicode(file);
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
  std::string bytes;
  DWORD error = 0;
  if (!ReadWholeFile(file, bytes, &error)) {
    if (error == ERROR_FILE_NOT_FOUND) return std::string();
    return std::nullopt;
  }
  if (bytes.substr(0, 2) == kUnicodeMark) {
    std::wstring text((bytes.size() - 2) / sizeof(wchar_t), L'\0');
    bytes.copy(reinterpret_cast<char*>(text.data()), text.size() * sizeof(wchar_t), 2);
    return Narrow(text);
  }
  if (StartsUnicode(bytes)) return std::nullopt;
  return AnsiToUtf8(bytes);
}

}  // namespace quorvel::win32
