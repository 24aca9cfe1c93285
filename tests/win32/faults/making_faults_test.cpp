// The making run over real files when the files misbehave: each message must
// name its own file with its true size and attach that file's own bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/faults/run_rig.h"
// After windows.h, which run_rig.h brings.
#include <winioctl.h>

namespace quorvel::win32::testing {
namespace {

std::string Subject(const std::string& name, std::uint64_t size) {
  return "GMAILFS: /" + name + " [" + std::to_string(size) + ";a;1]";
}

// A file gone since it was listed, or held by a program that lets nobody
// read it, gets no message: a message would go out without its attachment.
TEST(MakingFaultsTest, FilesThatVanishOrAreHeldGetNoMessage) {
  for (bool shorten : {false, true}) {
    SCOPED_TRACE(shorten ? "shortening" : "not shortening");
    RunRig rig;
    WriteBytes(rig.Folder() + "\\first.txt", "first");
    WriteBytes(rig.Folder() + "\\held.txt", "held");
    WriteBytes(rig.Folder() + "\\last.txt", "last!");
    rig.List({"first.txt", "gone.txt", "held.txt", "last.txt"});
    CreateDirectoryW(Widen(rig.sentDir).c_str(), nullptr);
    rig.window.Inputs().CBox_Ren = shorten;
    HANDLE held = CreateFileW(Widen(rig.Folder() + "\\held.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    auto requests = rig.Run();
    CloseHandle(held);

    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(ReadBytes(requests[0].attachment), "first");
    EXPECT_EQ(ReadBytes(requests[1].attachment), "last!");
    EXPECT_EQ(rig.dialogs.errors, std::vector<std::string>{
                                      "Письма не созданы для файлов:\ngone.txt — " +
                                      WindowsErrorText(ERROR_FILE_NOT_FOUND) + ".\nheld.txt — " +
                                      WindowsErrorText(ERROR_SHARING_VIOLATION) + "."});
    EXPECT_FALSE(Exists(rig.sentDir + "gone.tx"));
    EXPECT_FALSE(Exists(rig.sentDir + "held.tx"));
    EXPECT_EQ(rig.window.SelectedNames(), (std::vector<std::string>{"first.txt", "last.txt"}));
    EXPECT_FALSE(rig.window.Locked());
  }
}

TEST(MakingFaultsTest, ShortenedCopiesNeverStandInForEachOther) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> subjectNames;  // what each message calls its file: its copy
  };
  const Case cases[] = {
      {"one character", {"a"}, {"a"}},
      {"same shortened name", {"data.txt", "data.txz"}, {"data.tx", "data (2).tx"}},
      {"same but for case", {"Data.txt", "data.txZ"}, {"Data.tx", "data (2).tx"}},
      {"same but for the case of Cyrillic letters", {"файл.txt", "ФАЙЛ.txz"}, {"файл.tx", "ФАЙЛ (2).tx"}},
      // The system drops a name's trailing dots and blanks: "abc." is "abc".
      {"a trailing dot", {"abc.x", "abcd"}, {"abc.", "abc (2)"}},
      {"a trailing blank", {"abc x", "abcd"}, {"abc ", "abc (2)"}},
      {"a name like a numbered copy",
       {"data.txt", "data.txz", "data (2).txt"},
       {"data.tx", "data (2).tx", "data (2) (2).tx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunRig rig;
    CreateDirectoryW(Widen(rig.sentDir).c_str(), nullptr);
    for (const auto& name : c.names) WriteBytes(rig.Folder() + "\\" + name, "bytes of " + name);
    rig.List(c.names);
    rig.window.Inputs().CBox_Ren = true;

    auto requests = rig.Run();

    ASSERT_EQ(requests.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      std::string bytes = "bytes of " + c.names[i];
      EXPECT_EQ(requests[i].subject, Subject(c.subjectNames[i], bytes.size()));
      EXPECT_EQ(requests[i].attachment, rig.sentDir + c.subjectNames[i]);
      EXPECT_EQ(ReadBytes(requests[i].attachment), bytes) << requests[i].attachment;
      // The listed file itself is left as it was.
      EXPECT_EQ(ReadBytes(rig.Folder() + "\\" + c.names[i]), bytes);
    }
  }
}

TEST(MakingFaultsTest, ListedFileThatIsItsOwnCopyIsAttachedAndKept) {
  // The lists show the Sent folder, reached by its own name or by another
  // case of it; a name of one character is its own shortened copy.
  for (const char* listedFolder : {"Sent", "SENT"}) {
    SCOPED_TRACE(listedFolder);
    RunRig rig(listedFolder);
    ASSERT_TRUE(Exists(rig.sentDir));
    WriteBytes(rig.Folder() + "\\a", "the user's own bytes");
    WriteBytes(rig.Folder() + "\\ж", "and these");
    rig.List({"a", "ж"});
    rig.window.Inputs().CBox_Ren = true;

    auto requests = rig.Run();

    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].subject, Subject("a", 20));
    EXPECT_EQ(requests[1].subject, Subject("ж", 9));
    EXPECT_EQ(ReadBytes(requests[0].attachment), "the user's own bytes");
    EXPECT_EQ(ReadBytes(rig.sentDir + "a"), "the user's own bytes");
    EXPECT_EQ(ReadBytes(rig.sentDir + "ж"), "and these");
    EXPECT_EQ(rig.window.SelectedNames(), (std::vector<std::string>{"a", "ж"}));
  }
}

TEST(MakingFaultsTest, FileOfTwoGibibytesAndMoreCarriesItsTrueSize) {
  RunRig rig;
  const std::uint64_t size = (std::uint64_t{3} << 30) + 5;  // low 32 bits alone would say 1 GiB + 5
  HANDLE file = CreateFileW(Widen(rig.Folder() + "\\big.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD unused = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);  // best effort
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
  rig.List({"big.bin"});

  auto requests = rig.Run();

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].subject, Subject("big.bin", size));
  EXPECT_EQ(requests[0].attachment, rig.Folder() + "\\big.bin");
}

TEST(MakingFaultsTest, PathOfMoreThan260Characters) {
  // A current folder under 258 characters (what Windows allows for one) and a
  // long name beyond it: the full path passes 260.
  RunRig rig(std::string(90, 'd') + "\\" + std::string(60, 'e'));
  std::string name = std::string(120, 'n') + ".zip";
  std::string path = rig.Folder() + "\\" + name;
  ASSERT_GT(path.size(), 260u);
  WriteBytes(path, "long way down");
  ASSERT_EQ(ReadBytes(path), "long way down");
  CreateDirectoryW(Widen(rig.sentDir).c_str(), nullptr);
  rig.List({name});

  for (bool shorten : {false, true}) {
    SCOPED_TRACE(shorten ? "shortening" : "not shortening");
    rig.processes.started.clear();
    rig.window.Inputs().CBox_Ren = shorten;
    auto requests = rig.Run();
    ASSERT_EQ(requests.size(), 1u);
    std::string shown = shorten ? name.substr(0, name.size() - 1) : name;
    EXPECT_EQ(requests[0].subject, Subject(shown, 13));
    EXPECT_EQ(requests[0].attachment, shorten ? rig.sentDir + shown : path);
    EXPECT_EQ(ReadBytes(requests[0].attachment), "long way down");
  }
}

TEST(MakingFaultsTest, SentBeingAFileLosesNeitherItNorTheListedFile) {
  RunRig rig;
  std::string sentFile = rig.scratch / "Sent";
  WriteBytes(sentFile, "a file named Sent");
  WriteBytes(rig.Folder() + "\\report.zip", "report");
  rig.List({"report.zip"});
  rig.window.Inputs().CBox_Ren = true;

  auto requests = rig.Run();

  // The copy can't be made: no message, and the box says why.
  EXPECT_TRUE(requests.empty());
  // The system's reason (a path not found here) is whatever this Windows says.
  ASSERT_EQ(rig.dialogs.errors.size(), 1u);
  EXPECT_EQ(rig.dialogs.errors[0].rfind("Письма не созданы для файлов:\nreport.zip — ", 0), 0u)
      << rig.dialogs.errors[0];
  EXPECT_EQ(ReadBytes(sentFile), "a file named Sent");
  EXPECT_EQ(ReadBytes(rig.Folder() + "\\report.zip"), "report");
  EXPECT_FALSE(rig.window.Locked());
}

// The Bat! may read an earlier run's attachment only now: a copy takes the
// next free name and never replaces it.
TEST(MakingFaultsTest, CopyLeftByAnEarlierRunIsNeverReplaced) {
  RunRig rig;
  CreateDirectoryW(Widen(rig.sentDir).c_str(), nullptr);
  WriteBytes(rig.sentDir + "report.zi", "an earlier report");
  WriteBytes(rig.Folder() + "\\report.zip", "this report");
  rig.List({"report.zip"});
  rig.window.Inputs().CBox_Ren = true;

  auto requests = rig.Run();

  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].attachment, rig.sentDir + "report (2).zi");
  EXPECT_EQ(requests[0].subject, Subject("report (2).zi", 11));
  EXPECT_EQ(ReadBytes(requests[0].attachment), "this report");
  EXPECT_EQ(ReadBytes(rig.sentDir + "report.zi"), "an earlier report");
}

}  // namespace
}  // namespace quorvel::win32::testing
