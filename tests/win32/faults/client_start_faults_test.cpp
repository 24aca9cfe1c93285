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

// The first line the recorder wrote: the path it was started from.
std::string WaitForModule(const std::string& record) {
  for (int i = 0; i < 400; ++i) {  // up to 20 s for a cold Wine
    std::string text = ReadBytes(record);
    if (!text.empty() && text.back() == '\n') return text.substr(0, text.find('\n'));
    Sleep(50);
  }
  return "<nothing recorded>";
}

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

  void Run(const std::string& clientPath) {
    MakingContext context{rig.files, processes, rig.waiter, rig.clock, rig.dialogs, clientPath, rig.sentDir};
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
  // Ended as a run ends: the file tried is selected again, the window unlocked.
  EXPECT_EQ(rig.window.SelectedNames(), std::vector<std::string>{"a.txt"});
  EXPECT_FALSE(rig.window.Locked());
  EXPECT_FALSE(Exists(record));
}

}  // namespace
}  // namespace quorvel::win32::testing
