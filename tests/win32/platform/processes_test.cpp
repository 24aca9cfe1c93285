#include <gtest/gtest.h>

#include "making/mail_command.h"
#include "platform/text.h"
#include "platform/win32/win32_platform.h"
#include "support/win32_scratch.h"

namespace quorvel::win32 {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;

std::string BesideThisProgram(const std::string& name) {
  wchar_t self[32768];
  DWORD n = GetModuleFileNameW(nullptr, self, 32768);
  std::string path = Narrow(std::wstring_view(self, n));
  return path.substr(0, path.rfind('\\') + 1) + name;
}

// What recorder.exe wrote: its own path, its command line, its current folder.
struct Recorded {
  std::string module;
  std::string commandLine;
  std::string currentFolder;
};

std::optional<Recorded> WaitForRecord(const std::string& path) {
  for (int i = 0; i < 400; ++i) {  // up to 20 s for a cold Wine
    std::string text = ReadBytes(path);
    std::size_t first = text.find('\n');
    std::size_t last = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
    if (first != std::string::npos && last != std::string::npos && last > first && text.back() == '\n') {
      return Recorded{text.substr(0, first), text.substr(first + 1, last - first - 1),
                      text.substr(last + 1, text.size() - last - 2)};
    }
    Sleep(50);
  }
  return std::nullopt;
}

// Wine quotes an unquoted program path in GetCommandLine; Windows keeps the
// line as given. Either way the rest must be exactly what was passed.
std::string AfterProgramPath(const std::string& line, const std::string& program) {
  if (line.rfind("\"" + program + "\"", 0) == 0) return line.substr(program.size() + 2);
  if (line.rfind(program, 0) == 0) return line.substr(program.size());
  return "<line does not begin with the program path: " + line + ">";
}

class Win32ProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A client path with blanks, and a decoy where Windows' guessing of an
    // unquoted path would look first.
    ASSERT_TRUE(CreateDirectoryW(Widen(dir / "The Bat").c_str(), nullptr));
    client = dir / "The Bat\\the bat.exe";
    decoy = dir / "The.exe";
    ASSERT_TRUE(CopyFileW(Widen(BesideThisProgram("recorder.exe")).c_str(), Widen(client).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Widen(BesideThisProgram("recorder.exe")).c_str(), Widen(decoy).c_str(), FALSE));
    record = dir / "record.txt";
    SetEnvironmentVariableW(L"QUORVEL_RECORD_TO", Widen(record).c_str());
  }
  void TearDown() override { SetEnvironmentVariableW(L"QUORVEL_RECORD_TO", nullptr); }

  std::string Line() {
    MailCommandInputs in;
    in.clientPath = client;
    in.account = "Почта Gmail";
    in.recipients = "drive@gmail.com, копия@mail.ru";
    in.receivingFolder = "Архив 2024";
    in.fileName = "отчёт \"итог\".zi";
    in.fileSize = 3221225472ULL;
    in.attachmentPath = dir / "Sent\\отчёт \"итог\".zi";
    in.send = true;
    return BuildMailCommand(in);
  }

  ScratchFolder dir;
  std::string client, decoy, record;
  Win32Processes processes;
};

TEST_F(Win32ProcessesTest, StartsTheNamedClientWithTheLineUnchanged) {
  std::string line = Line();
  std::string whyNot;
  ASSERT_TRUE(processes.Start(client, line, "", &whyNot)) << whyNot;

  std::optional<Recorded> seen = WaitForRecord(record);
  ASSERT_TRUE(seen.has_value()) << "the client never wrote its record";
  EXPECT_EQ(LowerAsciiLetters(seen->module), LowerAsciiLetters(client));
  EXPECT_EQ(AfterProgramPath(seen->commandLine, client), line.substr(client.size()));
}

TEST_F(Win32ProcessesTest, WithoutAnApplicationNothingStarts) {
  // Left to itself, the system would take the decoy at the first blank of
  // the unquoted path: an empty application is a missing program instead.
  std::string whyNot;
  EXPECT_FALSE(processes.Start("", Line(), "", &whyNot));
  EXPECT_EQ(whyNot, WindowsErrorText(ERROR_FILE_NOT_FOUND));
  Sleep(500);  // a started decoy would have written its record by now
  EXPECT_EQ(ReadBytes(record), "");
}

TEST_F(Win32ProcessesTest, AMissingProgramDoesNotStartAndSaysWhy) {
  std::string whyNot;
  EXPECT_FALSE(processes.Start(dir / "missing.exe", dir / "missing.exe /MAIL", "", &whyNot));
  EXPECT_EQ(whyNot, WindowsErrorText(ERROR_FILE_NOT_FOUND));
}

struct FolderCase {
  const char* what;
  const char* folder;  // under the scratch folder; empty: none given
  bool exists;
  bool expectGiven;    // started in it, else in this process's folder
};

class Win32ProcessesFolder : public Win32ProcessesTest, public ::testing::WithParamInterface<FolderCase> {};

// The client holds its current folder while it runs: it is the one given when
// that exists, and a folder that is not there never fails the start.
TEST_P(Win32ProcessesFolder, StartsTheProgramInTheGivenFolder) {
  std::string folder = GetParam().folder[0] ? dir / GetParam().folder : std::string();
  if (GetParam().exists) {
    ASSERT_TRUE(CreateDirectoryW(Widen(folder).c_str(), nullptr));
  }
  std::string whyNot;
  ASSERT_TRUE(processes.Start(client, Line(), folder, &whyNot)) << whyNot;

  std::optional<Recorded> seen = WaitForRecord(record);
  ASSERT_TRUE(seen.has_value()) << "the client never wrote its record";
  wchar_t ours[32768];
  DWORD n = GetCurrentDirectoryW(32768, ours);
  std::string expected = GetParam().expectGiven ? folder : Narrow(std::wstring_view(ours, n));
  if (expected.size() > 3 && expected.back() == '\\') expected.pop_back();
  EXPECT_EQ(LowerAsciiLetters(seen->currentFolder), LowerAsciiLetters(expected));
}

INSTANTIATE_TEST_SUITE_P(Folders, Win32ProcessesFolder,
                         ::testing::Values(FolderCase{"existing", "Работа", true, true},
                                           FolderCase{"existing_with_backslash", "Work\\", true, true},
                                           FolderCase{"missing", "Gone", false, false},
                                           FolderCase{"none", "", false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quorvel::win32
