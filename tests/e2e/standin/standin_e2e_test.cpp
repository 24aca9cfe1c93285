// Starts mail-standin.exe the way Quorvel starts The Bat! and waits for its
// messages; check_messages.py then reads them. Leaves in the program's folder
// the attached files and expected.tsv, one line per message it asked for.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "making/mail_command.h"
#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"
#include "support/win32_scratch.h"

namespace quorvel {
namespace {

using win32::Narrow;
using win32::Widen;

// Builds the path of the "mail standin" folder beside this test executable: GetModuleFileNameW
// gives the full path, everything after its last backslash is dropped, and the folder name is
// appended with a trailing backslash, so every path built from run_ is a plain concatenation.
std::wstring RunFolder() {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"mail standin\\";
}

// Lists the bare names, with no folder part, of the files that match a wildcard pattern, and skips
// directories. A pattern that matches nothing, or names a folder that does not exist, gives an
// empty list rather than a failure.
std::vector<std::wstring> Names(const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

void EmptyFolder(const std::wstring& folder) {
  // Only files directly inside the folder are deleted, because Names skips subfolders.
  // CreateDirectoryW then covers a first run where the folder is missing; on an existing folder
  // its failure is ignored.
  for (const auto& name : Names(folder + L"*")) DeleteFileW((folder + name).c_str());
  CreateDirectoryW(folder.c_str(), nullptr);
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  // A failed write reports the path. Being an ASSERT inside a helper, it ends only this helper.
  ASSERT_TRUE(win32::testing::WriteBytes(path, bytes)) << Narrow(path);
}

using win32::testing::ReadBytes;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Each search resumes one byte past the previous match, so overlapping matches are counted:
  // "aaa" holds "aa" twice.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Polls: the process start does not wait for the program.
bool WaitFor(const std::function<bool()>& done) {
  // Starting the process does not wait for the program to finish its work, so this rechecks done
  // every 50 ms. It returns true at once if done already holds, and returns false once 30 seconds
  // have passed.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = Narrow(run_) + "mail-standin.exe";
    ASSERT_NE(GetFileAttributesW(Widen(program_).c_str()), INVALID_FILE_ATTRIBUTES) << program_;
  }

  MailCommandInputs Inputs(const std::string& account, const std::string& recipients,
                           const std::string& file) {
    MailCommandInputs in;
    in.clientPath = program_;  // unquoted, blanks and all, as Quorvel passes it
    in.account = account;
    in.recipients = recipients;
    in.fileName = file;
    in.fileSize = ReadBytes(run_ + L"files\\" + Widen(file)).size();
    in.attachmentPath = Narrow(run_) + "files\\" + file;
    return in;
  }

  const std::wstring run_ = RunFolder();
  std::string program_;
};

TEST_F(StandinTest, WritesOneMessagePerRequest) {
  // Clearing the folders and the log makes the counts waited on below start from zero.
  for (const wchar_t* folder : {L"Outbox\\", L"Sent\\", L"files\\"}) EmptyFolder(run_ + folder);
  DeleteFileW((run_ + L"mail-standin.log").c_str());

  std::string zip(48213, '\0');
  // Gives 48213 patterned bytes, for example 0, 131, then 6 for i = 2 (262 & 0xFF). That size must
  // match the "[48213;a;1]" in the first expected subject.
  for (std::size_t i = 0; i < zip.size(); ++i) zip[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  WriteFile(run_ + L"files\\report.zip", zip);
  WriteFile(run_ + Widen("files\\Отчёт за май.txt"), "Итоги мая\r\n");
  // The explicit length of 4 keeps the leading NUL, which would otherwise end the literal with no
  // bytes.
  WriteFile(run_ + Widen("files\\a;b 'c'.dat"), std::string("\0\r\n\xff", 4));
  WriteFile(run_ + L"files\\empty.bin", "");

  struct Expected {
    MailCommandInputs in;
    std::string subject;
  };
  std::vector<Expected> requests;
  // Each request reassigns in from Inputs as a whole, so receivingFolder, send and subject
  // settings never carry over from the request before.
  auto in = Inputs("Storage", "archive@example.org", "report.zip");
  in.receivingFolder = "backup";
  in.send = true;
  requests.push_back({in, "GMAILFS: /backup/report.zip [48213;a;1]"});
  in = Inputs("Почта", "a@example.org, b@example.org", "Отчёт за май.txt");
  requests.push_back({in, "GMAILFS: /Отчёт за май.txt [" + std::to_string(in.fileSize) + ";a;1]"});
  in = Inputs("Storage", "archive@example.org", "a;b 'c'.dat");
  in.subject = SubjectChoice::FileName;
  requests.push_back({in, "a;b 'c'.dat"});
  in = Inputs("Storage", "archive@example.org", "empty.bin");
  in.subject = SubjectChoice::Other;
  in.otherSubject = "Weekly upload";
  in.send = true;
  requests.push_back({in, "Weekly upload"});

  std::string expected;
  win32::Win32Processes processes;
  // All four processes are started without waiting between them. Each adds a line to expected.tsv:
  // the folder its message must reach (Sent when send is set, otherwise Outbox), then account,
  // recipients, subject and file name, separated by tabs.
  for (const auto& r : requests) {
    std::string whyNot;
    ASSERT_TRUE(processes.Start(program_, BuildMailCommand(r.in), "", &whyNot)) << BuildMailCommand(r.in) << whyNot;
    expected += std::string(r.in.send ? "Sent" : "Outbox") + "\t" + r.in.account + "\t" + r.in.recipients +
                "\t" + r.subject + "\t" + r.in.fileName + "\n";
  }
  WriteFile(run_ + L"expected.tsv", expected);

  EXPECT_TRUE(WaitFor([&] {
    // Both the .eml count and the count of " ok " log lines must reach the number of requests. On
    // a timeout the log is printed.
    return Names(run_ + L"Outbox\\*.eml").size() + Names(run_ + L"Sent\\*.eml").size() == requests.size() &&
           Count(ReadBytes(run_ + L"mail-standin.log"), " ok ") == requests.size();
  })) << ReadBytes(run_ + L"mail-standin.log");
  // Send is set only on the first and fourth requests, so two messages land in each folder.
  EXPECT_EQ(Names(run_ + L"Outbox\\*.eml").size(), 2u);
  EXPECT_EQ(Names(run_ + L"Sent\\*.eml").size(), 2u);
}

TEST_F(StandinTest, RefusedRequestsAreLoggedWithTheirLineAndWriteNothing) {
  struct Case {
    std::string line;
    DWORD exitCode;
  };
  auto missing = Inputs("Storage", "archive@example.org", "report.zip");
  missing.attachmentPath = Narrow(run_) + "files\\no such file.zip";
  // The first case points at a missing attachment and must exit with 2. The second is a hand-built
  // line, not produced by BuildMailCommand, and must exit with 1.
  const Case cases[] = {
      {BuildMailCommand(missing), 2},
      {program_ + R"( /MAILU="Storage;TO="archive@example.org";A=")" + Narrow(run_) + R"(files\report.zip";)",
       1},
  };
  // The before count takes every file, not only .eml files, so a refused request may leave nothing
  // at all behind.
  const auto before = Names(run_ + L"Outbox\\*").size() + Names(run_ + L"Sent\\*").size();
  // Error lines from earlier runs stay in the log, so each case must add exactly one to this
  // running count.
  auto errors = Count(ReadBytes(run_ + L"mail-standin.log"), " error ");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::wstring line = Widen(c.line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW needs a writable command-line buffer, hence the local wstring. The line
    // starts with the program path, just as a normal command line does.
    ASSERT_TRUE(CreateProcessW(Widen(program_).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_EQ(code, c.exitCode);
    std::string log = ReadBytes(run_ + L"mail-standin.log");
    // The logged line is what the program received; what follows its path is ours unchanged.
    EXPECT_EQ(Count(log, " error "), ++errors) << log;
    // The log must hold the arguments after the program path byte for byte, followed by CR LF.
    EXPECT_NE(log.find(c.line.substr(program_.size()) + "\r\n"), std::string::npos) << log;
  }
  EXPECT_EQ(Names(run_ + L"Outbox\\*").size() + Names(run_ + L"Sent\\*").size(), before);
}

}  // namespace
}  // namespace quorvel
