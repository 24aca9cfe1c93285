// clang-format off
#include <shlobj.h>
// After shlobj.h: it drops the CopyFile and DeleteFile macros again.
#include "platform/win32/win32_platform.h"
// After windows.h, whose types it uses.
#include <bcrypt.h>
// clang-format on

#include "platform/win32/encoding.h"

namespace quorvel::win32 {
namespace {

// Calls a Get...W function that reports the size it needs (terminator
// included) when the buffer is too small, until the text fits.
template <typename Call>
std::wstring GrowingBuffer(Call call) {
  // Starts with MAX_PATH characters. A result below the buffer size is the text's length without
  // terminator; otherwise it is the size needed. Example: a 300-character path first returns 301,
  // the buffer grows to 301, and the second call returns 300, which is kept. Zero means failure
  // and gives an empty string.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = call(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(n);
  }
}

}  // namespace

std::wstring Extended(const std::string& path) {
  std::wstring wide = Widen(path);
  if (wide.size() < 248 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  std::wstring full = GrowingBuffer(
      [&](DWORD size, wchar_t* out) { return GetFullPathNameW(wide.c_str(), size, out, nullptr); });
  // When the full path can't be found, the plain path is used as given.
  if (full.empty()) return wide;
  // A network path keeps its server: \\srv\share\a becomes \\?\UNC\srv\share\a.
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  // The prefix turns off Windows' own path parsing, so relative parts were resolved first:
  // C:\a\..\b becomes \\?\C:\b.
  return L"\\\\?\\" + full;
}

// Unlike Extended, no prefix is added; an empty string means the path could not be resolved.
std::string Win32FileSystem::FullPath(const std::string& name) {
  std::wstring wide = Widen(name);
  return Narrow(GrowingBuffer(
      [&](DWORD size, wchar_t* out) { return GetFullPathNameW(wide.c_str(), size, out, nullptr); }));
}

std::optional<std::uint64_t> Win32FileSystem::FileSize(const std::string& name) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Extended(name).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(find);
  // The size comes in two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool Win32FileSystem::CopyFile(const std::string& from, const std::string& to, std::string* whyNot) {
  // TRUE makes the copy fail instead of overwriting an existing target.
  if (::CopyFileW(Extended(from).c_str(), Extended(to).c_str(), TRUE)) return true;
  DWORD error = GetLastError();
  if (whyNot != nullptr) *whyNot = WindowsErrorText(error);
  return false;
}

bool Win32FileSystem::CanRead(const std::string& path, std::string* whyNot) {
  // Full sharing lets the check pass even while another program has the file open for writing or
  // deleting.
  HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (whyNot != nullptr) *whyNot = WindowsErrorText(error);
    return false;
  }
  CloseHandle(file);
  return true;
}

namespace {

// The volume serial number and the 64-bit file index name one file however it is reached: through
// another path, a short name or a hard link.
struct FileIdentity {
  DWORD volume, high, low;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  // No access asked for: attributes can be read even from a file that
  // another program holds open exclusively. Backup semantics admit folders.
  HANDLE file = CreateFileW(Extended(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  BOOL ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

// Only when either identity can't be read are the full paths compared, without regard to case.
bool Win32FileSystem::SameFile(const std::string& a, const std::string& b) {
  std::optional<FileIdentity> first = IdentityOf(a), second = IdentityOf(b);
  if (first && second) return *first == *second;
  return UpperCaseName(FullPath(a)) == UpperCaseName(FullPath(b));
}

std::string Win32FileSystem::UpperCaseName(const std::string& name) {
  std::wstring wide = Widen(name);
  // An empty name comes back unchanged.
  if (wide.empty()) return name;
  // Without LCMAP_LINGUISTIC_CASING this is the file system's casing, the
  // same for every locale.
  std::wstring upper(wide.size(), L'\0');
  int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()),
                        upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  // The output buffer has the input's length; if the mapping fails, the name comes back unchanged.
  if (n <= 0) return name;
  upper.resize(static_cast<std::size_t>(n));
  return Narrow(upper);
}

bool Win32FileSystem::IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Extended(path).c_str());
  // A path that doesn't exist is neither a file nor a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::AppendToFile(const std::string& path, const std::string& bytes) {
  // Append access puts each write at the end; OPEN_ALWAYS creates the file when it is missing.
  HANDLE file = CreateFileW(Extended(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as a failure.
  return ok && written == bytes.size();
}

bool Win32FileSystem::Rename(const std::string& from, const std::string& to) {
  // An existing target is replaced.
  return MoveFileExW(Extended(from).c_str(), Extended(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool Win32FileSystem::CreateFolder(const std::string& path) {
  return CreateDirectoryW(Extended(path).c_str(), nullptr) != FALSE;
}

bool Win32FileSystem::IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Extended(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<platform::DirEntry> Win32FileSystem::List(const std::string& pattern) {
  std::vector<platform::DirEntry> entries;
  WIN32_FIND_DATAW data;
  // Basic information and large fetches: a folder may hold 100,000 files.
  HANDLE find = FindFirstFileExW(Extended(pattern).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  // A pattern with no match gives an empty list.
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    platform::DirEntry entry;
    entry.name = Narrow(data.cFileName);
    entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.system = (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    entry.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    entries.push_back(std::move(entry));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}

// Appends to bytes without clearing it and reads 64 KB at a time until a read returns nothing.
bool ReadAll(HANDLE file, std::string& bytes) {
  char chunk[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) return false;
    if (got == 0) return true;
    bytes.append(chunk, got);
  }
}

// error must not be null: it is written on every failure.
bool ReadWholeFile(const std::string& path, std::string& bytes, DWORD* error) {
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  const bool read = ReadAll(file, bytes);
  // The error is taken before CloseHandle, which could overwrite the last-error value.
  if (!read) *error = GetLastError();
  CloseHandle(file);
  return read;
}

bool Win32FileSystem::DeleteFile(const std::string& path) {
  return ::DeleteFileW(Extended(path).c_str()) != FALSE;
}

std::optional<std::string> Win32FileSystem::ReadAnsiTextFile(const std::string& path) {
  // Sharing read access only: the open fails while another program has the file open for writing.
  HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  bool ok = ReadAll(file, bytes);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  // The bytes are taken as ANSI text and returned as UTF-8.
  return AnsiToUtf8(bytes);
}

std::string Win32FileSystem::CurrentFolder() {
  return Narrow(GrowingBuffer([](DWORD size, wchar_t* out) { return GetCurrentDirectoryW(size, out); }));
}

bool Win32FileSystem::SetCurrentFolder(const std::string& path, unsigned long* errorCode) {
  if (SetCurrentDirectoryW(Widen(path).c_str())) return true;
  DWORD code = GetLastError();
  if (errorCode != nullptr) *errorCode = code;
  return false;
}

bool Win32FileSystem::CanWriteIn(const std::string& folder) {
  // Attributes and ACLs can't tell (root, read-only media, inherited denials):
  // only creating and writing a file can. The system removes it on close.
  const std::string base = folder + "~Quorvel-" + std::to_string(GetCurrentProcessId()) + "-";
  for (int attempt = 0; attempt < 8; ++attempt) {
    HANDLE file = CreateFileW(Extended(base + std::to_string(attempt) + ".tmp").c_str(), GENERIC_WRITE | DELETE,
                              0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // Any other error means the folder can't be written.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;  // left by a process that ended abruptly
      return false;
    }
    DWORD written = 0;
    const bool wrote = WriteFile(file, "Q", 1, &written, nullptr) && written == 1;
    CloseHandle(file);
    return wrote;
  }
  // All eight names taken: reported as not writable.
  return false;
}

std::string Win32FileSystem::LocalAppDataFolder() {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path))) folder = Narrow(path);
  CoTaskMemFree(path);
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

bool Win32FileSystem::CopyToNewFile(const std::string& from, const std::string& to) {
  HANDLE source = CreateFileW(Extended(from).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (source == INVALID_HANDLE_VALUE) return false;
  const std::wstring target = Extended(to);
  // CREATE_NEW fails when the target exists, so nothing is overwritten.
  HANDLE copy = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (copy == INVALID_HANDLE_VALUE) {
    CloseHandle(source);
    return false;
  }
  std::string bytes;
  DWORD put = 0;
  // The whole source is read into memory and written with one call.
  bool ok = ReadAll(source, bytes) &&
            WriteFile(copy, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
  CloseHandle(source);
  CloseHandle(copy);
  // Only the target created here is removed, so no partial copy stays behind.
  if (!ok) ::DeleteFileW(target.c_str());
  return ok;
}

std::string Win32FileSystem::FinalPath(const std::string& path) {
  // No access asked for, and backup semantics: any folder can be opened so.
  HANDLE handle = CreateFileW(Extended(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A path that can't be opened gives an empty string.
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring final = GrowingBuffer([&](DWORD size, wchar_t* out) {
    return GetFinalPathNameByHandleW(handle, out, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  });
  CloseHandle(handle);
  // The prefix is taken off again: \\?\UNC\srv\share becomes \\srv\share, and \\?\C:\x becomes
  // C:\x.
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0) {
    final = final.substr(4);
  }
  // A drive root keeps its backslash; any other path loses its trailing ones.
  const bool driveRoot = final.size() == 3 && final[1] == L':';
  while (!driveRoot && final.size() > 1 && final.back() == L'\\') final.pop_back();
  return Narrow(final);
}

std::string Win32FileSystem::Sha256(const std::string& bytes) {
  // The steps that Windows 7 has too (BCryptHash is Windows 10's), with the
  // hash object in our own memory, which Windows 7 requires.
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  // Any failed step gives an empty string.
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return {};
  DWORD objectSize = 0, got = 0;
  unsigned char digest[32];
  std::string result;
  if (BCRYPT_SUCCESS(BCryptGetProperty(algorithm, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectSize),
                                       sizeof objectSize, &got, 0))) {
    // The provider says how large its hash object must be; the buffer must outlive the hash
    // handle, which is destroyed first.
    std::string object(objectSize, '\0');
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, reinterpret_cast<PUCHAR>(object.data()), objectSize,
                                        nullptr, 0, 0))) {
      // A copy of the input gives a non-const pointer for the call.
      std::string data = bytes;  // BCryptHashData takes a pointer to non-const
      if (BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(data.data()),
                                        static_cast<ULONG>(data.size()), 0)) &&
          BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0))) {
        constexpr char kHex[] = "0123456789ABCDEF";
        // Each of the 32 bytes becomes two uppercase hex digits, 64 in all: 0xA7 gives 10 and 7,
        // so "A7".
        for (unsigned char b : digest) {
          result += kHex[b >> 4];
          result += kHex[b & 15];
        }
      }
      BCryptDestroyHash(hash);
    }
  }
  // The provider is closed on every path once it has been opened.
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return result;
}

}  // namespace quorvel::win32
