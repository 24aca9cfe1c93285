#include <vector>

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

bool Win32Processes::Start(const std::string& application, const std::string& commandLine,
                           std::string* whyNot) {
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
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(app.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    if (whyNot != nullptr) *whyNot = WindowsErrorText(GetLastError());
    return false;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

}  // namespace quorvel::win32
