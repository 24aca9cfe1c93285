#include <vector>

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

bool Win32Processes::Start(const std::string& application, const std::string& commandLine,
                           const std::string& currentFolder, std::string* whyNot) {
  // Naming the program keeps Windows from guessing it out of an unquoted
  // path with blanks (c:\program.exe); the line itself goes over unchanged.
  // Without a name the line would choose, so nothing starts.
  if (application.empty()) {
    if (whyNot != nullptr) *whyNot = WindowsErrorText(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::wstring app = Widen(application);
  std::wstring line = Widen(commandLine);
  std::vector<wchar_t> writable(line.begin(), line.end());  // CreateProcessW may write into it
  writable.push_back(L'\0');

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  // A folder that is not there would fail the start: the program then
  // inherits ours, as before.
  std::wstring folder = Widen(currentFolder);
  DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
  const bool useFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(app.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      useFolder ? folder.c_str() : nullptr, &startup, &info)) {
    if (whyNot != nullptr) *whyNot = WindowsErrorText(GetLastError());
    return false;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace quorvel::win32
