// The making run starting the real mail client under Wine: stored paths that
// older ways of starting it accepted, and a client that can't be started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "win32/faults/run_rig.h"

namespace quorvel::win32::testing {
namespace {

std::string BesideThisProgram(const std::string& name) {
  wchar_t self[32768];
  DWORD n = GetModuleFileNameW(nullptr, self, 32768);
  std::string path = Narrow(std::wstring_view(self, n));
  return path.substr(0, path.rfind('\\') + 1) + name;
}

// A line the recorder wrote: 0 the path it was started from, 2 its current folder.
std::string WaitForLine(const std::string& record, int line) {
  for (int i = 0; i < 400; ++i) {  // up to 20 s for a cold Wine
    std::string text = ReadBytes(record);
    if (!text.empty() && text.back() == '\n') {
      std::size_t from = 0;
      for (int n = 0; n < line; ++n) from = text.find('\n', from) + 1;
      return text.substr(from, text.find('\n', from) - from);
    }
    Sleep(50);
  }
  return "<nothing recorded>";
}

std::string WaitForModule(const std::string& record) { return WaitForLine(record, 0); }

class ClientStartFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(Widen(rig.scratch / "The Bat").c_str(), nullptr);
    client = rig.scratch / "The Bat\\thebat.exe";
    ASSERT_TRUE(CopyFileW(Widen(BesideThisProgram("quorvel_recorder.exe")).c_str(), Widen(client).c_str(), FALSE));
    record = rig.scratch / "record.txt";
    SetEnvironmentVariableW(L"QUORVEL_RECORD_TO", Widen(record).c_str());
    WriteBytes(rig.Folder() + "\\a.txt", "a");
    WriteBytes(rig.Folder() + "\\b.txt", "b");
    rig.List({"a.txt", "b.txt"});
  }
  void TearDown() override { SetEnvironmentVariableW(L"QUORVEL_RECORD_TO", nullptr); }

  void Run(const std::string& clientPath, const std::string& clientFolder = {}) {
    MakingContext context{rig.files, processes, rig.waiter, rig.clock, rig.dialogs, clientPath, rig.sentDir};
    context.clientFolder = clientFolder;
    MakeClick(rig.window, context);
  }

  RunRig rig;
  Win32Processes processes;
  std::string client, record;
};

TEST_F(ClientStartFaultsTest, QuotedPathWithoutExeStartsTheClient) {
  std::string stored = "\"" + client.substr(0, client.size() - 4) + "\"";

  Run(stored);

  EXPECT_EQ(LowerAsciiLetters(WaitForModule(record)), LowerAsciiLetters(client));
  EXPECT_TRUE(rig.dialogs.errors.empty());
}

TEST_F(ClientStartFaultsTest, MissingClientShowsOneBoxAndEndsTheRun) {
  std::string missing = rig.scratch / "The Bat\\gone.exe";

  Run(missing);

  ASSERT_EQ(rig.dialogs.errors.size(), 1u);
  EXPECT_EQ(rig.dialogs.errors[0], missing + "\n\n" + WindowsErrorText(ERROR_FILE_NOT_FOUND) + ".");
  // Ended as a run ends, the window unlocked; the file tried has no message,
  // so it is not selected again.
  EXPECT_TRUE(rig.window.SelectedNames().empty());
  EXPECT_FALSE(rig.window.Locked());
  EXPECT_FALSE(Exists(record));
}

// The client keeps its current folder while it runs: never the folder being
// sent (its drive could not be removed), but The Bat!'s working folder, or
// its own when that is not there.
TEST_F(ClientStartFaultsTest, ClientStartsInItsOwnFolder) {
  std::string work = rig.scratch / "Mail";
  ASSERT_TRUE(CreateDirectoryW(Widen(work).c_str(), nullptr));
  struct {
    const char* what;
    std::string stored, expected;
  } cases[] = {{"working folder", work + "\\", work}, {"working folder gone", rig.scratch / "Gone\\", rig.scratch / "The Bat"},
               {"none stored", "", rig.scratch / "The Bat"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(Widen(record).c_str());
    rig.window.Inputs().FLBox.selected = {true, false};  // one start, one record
    Run(client, c.stored);
    EXPECT_EQ(LowerAsciiLetters(WaitForLine(record, 2)), LowerAsciiLetters(c.expected));
  }
}

}  // namespace
}  // namespace quorvel::win32::testing
