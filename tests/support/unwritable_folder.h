#pragma once
// Folders that nobody can write in, not even root: under Wine the tests run
// as root, which ignores read-only attributes and permissions, so a folder is
// made immutable on the Linux side (chattr +i). As an ordinary user, who may
// not set that attribute, the folder loses its write permission instead.
// Whoever locks a folder must unlock it whatever happens: an immutable folder
// can't be deleted, and a leftover one breaks later builds and git clean.
// (release_unwritable.sh, run by CTest after the tests, is the safety net.)
#include <windows.h>

#include <string>

namespace quorvel::win32::testing {

// The Linux path of a Windows path; empty when not running under Wine.
inline std::string UnixPath(const std::wstring& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  auto toUnix =
      reinterpret_cast<ToUnix>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* unix = toUnix(path.c_str());
  if (!unix) return {};
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// Whether folders can be locked here: under Wine only (on Windows itself the
// tests that need it skip).
inline bool CanLockFolders() { return !UnixPath(L"C:\\").empty(); }

// Runs a shell command on the Linux side and waits for it. Wine starts Linux
// programs but can't wait for them, so the shell writes its exit status into
// a mark file last, and that file is waited for. False unless the status is 0.
inline bool RunLinuxShell(const std::string& command) {
  static int counter = 0;
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring mark = std::wstring(temp) + L"quorvel-shell-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(++counter) + L".done";
  DeleteFileW(mark.c_str());
  const std::string unixMark = UnixPath(mark);
  if (unixMark.empty()) return false;
  // Wine hands the line to Linux in the locale's charset, UTF-8 here.
  const std::string utf8 = "/bin/sh -c \"" + command + "; echo $? > '" + unixMark + "'\"";
  std::wstring line(utf8.size() + 1, L'\0');
  line.resize(static_cast<size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), line.data(),
                          static_cast<int>(line.size()))));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  if (process.hProcess) CloseHandle(process.hProcess);
  if (process.hThread) CloseHandle(process.hThread);
  for (int i = 0; i < 1000; ++i) {
    HANDLE file = CreateFileW(mark.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      char status[16] = {};
      DWORD got = 0;
      ReadFile(file, status, sizeof status - 1, &got, nullptr);
      CloseHandle(file);
      if (got > 0 && status[got - 1] == '\n') {
        DeleteFileW(mark.c_str());
        return status[0] == '0' && got == 2;
      }
    }
    Sleep(10);
  }
  return false;
}

// Whether a new file can be created in the folder (removed again at once).
inline bool CanCreateFileIn(const std::wstring& folder) {
  const std::wstring probe = folder + L"\\quorvel-probe.tmp";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Locks (on) or unlocks the folder; a folder path without a trailing backslash.
// The caller checks the result with CanCreateFileIn.
inline bool SetUnwritable(const std::wstring& folder, bool on) {
  std::string unix = UnixPath(folder);
  if (unix.empty()) return false;
  std::string quoted = "'";
  for (char c : unix) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  return RunLinuxShell(on ? "chattr +i " + quoted + " 2>/dev/null || chmod a-w " + quoted
                          : "chattr -i " + quoted + " 2>/dev/null; chmod u+w " + quoted);
}

}  // namespace quorvel::win32::testing
