// mail-standin.exe: takes The Bat!'s place where it is not installed. Each
// start handles one /MAIL request: the message goes to Outbox\ (or Sent\ with
// SEND) beside the program, and one line per request goes to its log.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "mail_request.h"
#include "message_writer.h"
#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace {

using quorvel::win32::Narrow;
using quorvel::win32::Widen;
namespace standin = quorvel::standin;

// The exit code tells the caller which stage failed: the command line, reading the attachment, or
// storing the message.
enum ExitCode { kDone = 0, kBadLine = 1, kUnreadableAttachment = 2, kNotWritten = 3 };

// Thrown by the steps of Run, which writes reason to the log and returns code.
struct Failure {
  ExitCode code;
  std::string reason;
};

// Appends the system's message text and the error number in parentheses, for example "...: <text>
// (2)".
std::string WithCode(const std::string& what, DWORD code) {
  return what + ": " + quorvel::win32::WindowsErrorText(code) + " (" + std::to_string(code) + ")";
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result equal to the buffer size means the path was cut off, so the buffer doubles and the
    // call repeats.
    if (n < path.size()) return path.substr(0, n);
    path.resize(path.size() * 2);
  }
}

std::string ReadWholeFile(const std::string& path) {
  // Write sharing lets the program read a file that another program still holds open for writing.
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    throw Failure{kUnreadableAttachment, WithCode("cannot open the attachment " + path, GetLastError())};
  std::string bytes;
  LARGE_INTEGER size{};
  DWORD error = 0;
  if (!GetFileSizeEx(file, &size)) {
    error = GetLastError();
  } else {
    try {
      // A size that cannot be allocated becomes ERROR_NOT_ENOUGH_MEMORY, and the read loop is
      // skipped.
      bytes.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::exception&) {
      error = ERROR_NOT_ENOUGH_MEMORY;
    }
    std::size_t done = 0;
    while (!error && done < bytes.size()) {
      // Reads are capped at 16 MiB (1 << 24) per call, because ReadFile takes a DWORD count.
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24)), got = 0;
      if (!ReadFile(file, bytes.data() + done, chunk, &got, nullptr))
        error = GetLastError();
      else if (got == 0)
        error = ERROR_HANDLE_EOF;  // shrank while being read
      done += got;
    }
  }
  CloseHandle(file);
  if (error) throw Failure{kUnreadableAttachment, WithCode("cannot read the attachment " + path, error)};
  return bytes;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 24)), wrote = 0;
    // A call that succeeds but writes nothing counts as a failure, so the loop cannot spin
    // forever.
    if (!WriteFile(file, bytes.data(), chunk, &wrote, nullptr) || wrote == 0) return false;
    bytes.remove_prefix(wrote);
  }
  return true;
}

standin::UtcTime ToUtcTime(const SYSTEMTIME& s) {
  return {s.wYear, s.wMonth, s.wDay, s.wDayOfWeek, s.wHour, s.wMinute, s.wSecond};
}

// Written whole under a name of this process first, then renamed, so a
// reader never sees half a message and two starts never share a name.
std::string StoreMessage(const std::wstring& dir, const std::string& box, const std::string& stem,
                         std::string_view content) {
  std::wstring folder = dir + Widen(box) + L"\\";
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    throw Failure{kNotWritten, WithCode("cannot create the folder " + box, GetLastError())};
  std::wstring temp = folder + Widen(stem) + L".tmp";
  HANDLE file =
      CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    throw Failure{kNotWritten, WithCode("cannot create " + Narrow(temp), GetLastError())};
  bool written = WriteAll(file, content);
  // The error is taken before CloseHandle, which could overwrite it.
  DWORD error = GetLastError();
  CloseHandle(file);
  if (!written) {
    DeleteFileW(temp.c_str());
    throw Failure{kNotWritten, WithCode("cannot write " + Narrow(temp), error)};
  }
  // MoveFileW does not replace an existing file, so a name clash tries stem-2.eml, stem-3.eml and
  // so on. It gives up after stem-1000.eml or on any other error, and the temporary file is
  // deleted on every failure.
  for (int n = 1;; ++n) {
    std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".eml";
    if (MoveFileW(temp.c_str(), (folder + Widen(name)).c_str())) return box + "\\" + name;
    error = GetLastError();
    if ((error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) || n == 1000) {
      DeleteFileW(temp.c_str());
      throw Failure{kNotWritten, WithCode("cannot name the message in " + box, error)};
    }
  }
}

// One line per request; appends from several processes at once stay whole.
void AppendLog(const std::wstring& dir, const std::string& line) {
  HANDLE file = CreateFileW((dir + L"mail-standin.log").c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A log that cannot be opened is skipped, and the request does not fail because of it.
  if (file == INVALID_HANDLE_VALUE) return;
  WriteAll(file, line + "\r\n");
  CloseHandle(file);
}

int Run() {
  const std::string commandLine = Narrow(GetCommandLineW());
  const std::wstring self = ModulePath();
  // The folder keeps its trailing backslash, so file names are appended to it directly.
  const std::wstring dir = self.substr(0, self.find_last_of(L'\\') + 1);
  SYSTEMTIME now;
  GetSystemTime(&now);
  char stamp[64];
  // The stamp runs from the year to the millisecond and ends with the process ID. It names the
  // stored file and becomes the Message-ID and boundary, so two starts in the same millisecond
  // still differ.
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u-%03u-%lu", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, GetCurrentProcessId());
  char logTime[32];
  std::snprintf(logTime, sizeof logTime, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);

  try {
    standin::MailRequest request;
    try {
      request = standin::ParseMailRequest(standin::ArgumentsAfterProgram(commandLine, Narrow(self)));
    } catch (const standin::RequestError& e) {
      throw Failure{kBadLine, e.what()};
    }
    // The attachment is read whole before anything is written, so an unreadable file leaves only a
    // log line behind.
    const std::string bytes = ReadWholeFile(request.attachment);
    standin::Message message{request.account,
                             request.recipients,
                             request.subject,
                             ToUtcTime(now),
                             stamp,
                             standin::BareName(request.attachment),
                             bytes};
    std::string stored =
        StoreMessage(dir, request.send ? "Sent" : "Outbox", stamp, standin::WriteMessage(message));
    // Each log line carries the whole command line, whether the request succeeded or failed.
    AppendLog(dir, std::string(logTime) + " ok " + stored + ": " + commandLine);
    return kDone;
  } catch (const Failure& f) {
    AppendLog(dir, std::string(logTime) + " error " + f.reason + ": " + commandLine);
    return f.code;
  } catch (const std::exception& e) {  // a file too big for memory
    AppendLog(dir, std::string(logTime) + " error " + e.what() + ": " + commandLine);
    return kNotWritten;
  }
}

}  // namespace

// Run reads the arguments from GetCommandLineW, not from the parameters passed here.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return Run();
}
