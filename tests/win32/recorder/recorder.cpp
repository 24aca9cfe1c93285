// Writes its own module path, its command line and its current folder, in
// UTF-8, one per line,
// to the file named by QUORVEL_RECORD_TO. The file appears whole: it is
// written under another name first and then renamed.
#include <windows.h>

#include <string>

#include "platform/win32/encoding.h"

int wmain() {
  wchar_t target[32768];
  if (GetEnvironmentVariableW(L"QUORVEL_RECORD_TO", target, 32768) == 0) return 2;
  wchar_t module[32768];
  DWORD moduleLength = GetModuleFileNameW(nullptr, module, 32768);

  wchar_t folder[32768];
  DWORD folderLength = GetCurrentDirectoryW(32768, folder);
  std::string text = quorvel::win32::Narrow(std::wstring_view(module, moduleLength)) + "\n" +
                     quorvel::win32::Narrow(GetCommandLineW()) + "\n" +
                     quorvel::win32::Narrow(std::wstring_view(folder, folderLength)) + "\n";
  std::wstring partial = std::wstring(target) + L".part";
  HANDLE file =
      CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != text.size()) return 4;
  return MoveFileExW(partial.c_str(), target, MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
