/*
 * Checks Win32FileSystem against real files, folders and handles in a scratch folder made for each
 * test. The fixture saves the process's current folder before each test and restores it
 * afterwards, since SetCurrentFolder changes state that every later test and every relative path
 * would inherit. Tests hold files open themselves with CreateFileW in chosen share modes, or set
 * attributes directly, and then see how the file-system calls react and which system error text
 * they report. A derived fixture locks one folder against writing for the CanWriteIn check and
 * skips where the system does not honour that lock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "support/unwritable_folder.h"
#include "support/win32_scratch.h"

namespace quorvel::win32 {
namespace {

using testing::Exists;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::CanCreateFileIn;
using testing::CanLockFolders;
using testing::SetUnwritable;
using testing::WriteBytes;

class Win32FileSystemTest : public ::testing::Test {
 protected:
  // The current folder is process-wide; TearDown sets it back, asking for no error code, so later
  // tests don't start inside this test's scratch folder.
  void SetUp() override { saved_ = fs.CurrentFolder(); }
  void TearDown() override { fs.SetCurrentFolder(saved_, nullptr); }

  Win32FileSystem fs;
  ScratchFolder dir;

 private:
  std::string saved_;
};

TEST_F(Win32FileSystemTest, FullPathExpandsAgainstTheCurrentFolderSet) {
  unsigned long code = 12345;
  ASSERT_TRUE(fs.SetCurrentFolder(dir.Path(), &code));
  EXPECT_EQ(code, 12345u);  // untouched on success
  EXPECT_EQ(fs.CurrentFolder(), dir.Path());
  EXPECT_EQ(fs.FullPath("отчёт.zip"), dir / "отчёт.zip");
  // ".." resolves to the scratch folder's parent: everything before its last backslash, followed
  // by "\x.txt".
  EXPECT_EQ(fs.FullPath("..\\x.txt"), dir.Path().substr(0, dir.Path().rfind('\\')) + "\\x.txt");

  // Past the old 260-character limit the buffer grows.
  std::string longName(300, 'n');
  // Folder path plus a 300-character name is well past 260 characters, so the result must come
  // back whole rather than cut short or empty.
  std::string full = fs.FullPath(longName);
  EXPECT_EQ(full, dir / longName);
  EXPECT_GT(full.size(), 300u);
}

TEST_F(Win32FileSystemTest, SetCurrentFolderReportsTheSystemCodeAndKeepsTheFolder) {
  ASSERT_TRUE(fs.SetCurrentFolder(dir.Path(), nullptr));
  unsigned long code = 0;
  // On failure the code slot receives the system's error number and the folder set earlier stays
  // current.
  EXPECT_FALSE(fs.SetCurrentFolder(dir / "missing", &code));
  EXPECT_EQ(code, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(fs.CurrentFolder(), dir.Path());
}

TEST_F(Win32FileSystemTest, FileSizeIsTheTrue64BitSize) {
  // Past the sign bit of 32 bits, and past 32 bits; SetEndOfFile makes them
  // sparse on Linux, so they cost nothing.
  for (std::uint64_t bytes : {3221225472ULL, 5368709121ULL}) {
    std::string big = dir / ("big" + std::to_string(bytes));
    HANDLE file = CreateFileW(Widen(big).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = static_cast<LONGLONG>(bytes);
    // Moving the pointer to the wanted size and ending the file there gives exactly that length
    // without writing any bytes.
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);

    EXPECT_EQ(fs.FileSize(big), std::optional<std::uint64_t>(bytes));
    // The look-up leaves nothing open that would keep the file.
    EXPECT_TRUE(DeleteFileW(Widen(big).c_str()));
  }

  WriteBytes(dir / "файл 1.txt", "12345");
  EXPECT_EQ(fs.FileSize(dir / "файл 1.txt"), std::optional<std::uint64_t>(5));
  EXPECT_EQ(fs.FileSize(dir / "missing.txt"), std::nullopt);
  EXPECT_TRUE(fs.FileSize(dir.Path()).has_value()) << "a folder entry is admitted too";
}

TEST_F(Win32FileSystemTest, CopyNeverReplacesAFileAndSaysWhyItFailed) {
  WriteBytes(dir / "a.zip", "new content");
  // The existing target is longer than the source, so reading it back whole shows the copy neither
  // replaced nor shortened it.
  WriteBytes(dir / "a.zi", "old, longer content");
  std::string whyNot;
  EXPECT_FALSE(fs.CopyFile(dir / "a.zip", dir / "a.zi", &whyNot));
  EXPECT_EQ(whyNot, WindowsErrorText(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadBytes(dir / "a.zi"), "old, longer content");

  EXPECT_TRUE(fs.CopyFile(dir / "a.zip", dir / "b.zi", &whyNot));
  EXPECT_EQ(ReadBytes(dir / "b.zi"), "new content");

  // A missing source fails with the file-not-found text and creates no target.
  EXPECT_FALSE(fs.CopyFile(dir / "missing", dir / "b", &whyNot));
  EXPECT_EQ(whyNot, WindowsErrorText(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(Exists(dir / "b"));
}

// A file held open by a program that lets nobody read it can't be read, nor
// copied; one held open for writing by a program that lets others read can.
TEST_F(Win32FileSystemTest, CanReadSaysWhyAFileCantBeRead) {
  WriteBytes(dir / "held.txt", "bytes");
  WriteBytes(dir / "shared.txt", "bytes");
  // Share mode 0 lets no other handle open the file at all, so both CanRead and CopyFile meet a
  // sharing violation; the second handle writes but grants FILE_SHARE_READ, so a reader still gets
  // in.
  HANDLE held = CreateFileW(Widen(dir / "held.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE shared = CreateFileW(Widen(dir / "shared.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_NE(shared, INVALID_HANDLE_VALUE);
  std::string whyNot;
  EXPECT_FALSE(fs.CanRead(dir / "held.txt", &whyNot));
  EXPECT_EQ(whyNot, WindowsErrorText(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(fs.CopyFile(dir / "held.txt", dir / "held.tx", &whyNot));
  EXPECT_EQ(whyNot, WindowsErrorText(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(fs.CanRead(dir / "shared.txt", &whyNot));
  CloseHandle(held);
  CloseHandle(shared);

  EXPECT_FALSE(fs.CanRead(dir / "gone.txt", &whyNot));
  EXPECT_EQ(whyNot, WindowsErrorText(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(fs.CanRead(dir.Path(), &whyNot)) << "a folder is no attachment";
}

TEST_F(Win32FileSystemTest, CreateFolderAndIsFolder) {
  std::string sent = dir / "Sent";
  EXPECT_FALSE(fs.IsFolder(sent));
  EXPECT_TRUE(fs.CreateFolder(sent));
  EXPECT_TRUE(fs.IsFolder(sent));
  EXPECT_FALSE(fs.CreateFolder(sent)) << "an existing folder is a failure";
  // Only the last level is made: a missing parent makes the call fail.
  EXPECT_FALSE(fs.CreateFolder(dir / "no\\such\\parent"));

  WriteBytes(dir / "plain.txt", "x");
  EXPECT_FALSE(fs.IsFolder(dir / "plain.txt"));
}

TEST_F(Win32FileSystemTest, ListReportsEveryEntryWithItsFlags) {
  struct Case {
    std::string name;
    DWORD attributes;
  };
  // FILE_ATTRIBUTE_NORMAL means no flags, so the plain file must report none of the four; each
  // other case sets exactly one flag.
  const Case cases[] = {{"plain.txt", FILE_ATTRIBUTE_NORMAL},
                        {"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
                        {"system.txt", FILE_ATTRIBUTE_SYSTEM},
                        {"readonly.txt", FILE_ATTRIBUTE_READONLY},
                        {"Папка", FILE_ATTRIBUTE_DIRECTORY}};
  for (const Case& c : cases) {
    std::wstring path = Widen(dir / c.name);
    if (c.attributes == FILE_ATTRIBUTE_DIRECTORY) {
      ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    } else {
      WriteBytes(dir / c.name, "x");
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.attributes));
    }
  }

  // Entries are looked up by name, so the order of the list and any other entries in it don't
  // matter.
  std::vector<platform::DirEntry> entries = fs.List(dir / "*.*");
  for (const Case& c : cases) {
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const platform::DirEntry& e) { return e.name == c.name; });
    ASSERT_NE(found, entries.end()) << c.name;
    EXPECT_EQ(found->folder, c.attributes == FILE_ATTRIBUTE_DIRECTORY) << c.name;
    EXPECT_EQ(found->hidden, c.attributes == FILE_ATTRIBUTE_HIDDEN) << c.name;
    EXPECT_EQ(found->system, c.attributes == FILE_ATTRIBUTE_SYSTEM) << c.name;
    EXPECT_EQ(found->readOnly, c.attributes == FILE_ATTRIBUTE_READONLY) << c.name;
  }
  // A pattern in a missing folder yields an empty list, not an error.
  EXPECT_TRUE(fs.List(dir / "missing\\*.*").empty());
}

TEST_F(Win32FileSystemTest, DeleteFileRemovesButNotWhenReadOnly) {
  WriteBytes(dir / "a.txt", "x");
  EXPECT_TRUE(fs.DeleteFile(dir / "a.txt"));
  EXPECT_FALSE(Exists(dir / "a.txt"));

  WriteBytes(dir / "ro.txt", "x");
  ASSERT_TRUE(SetFileAttributesW(Widen(dir / "ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  // The read-only flag makes the delete fail and the file stays; a missing file fails as well.
  EXPECT_FALSE(fs.DeleteFile(dir / "ro.txt"));
  EXPECT_TRUE(Exists(dir / "ro.txt"));
  EXPECT_FALSE(fs.DeleteFile(dir / "missing.txt"));
}

TEST_F(Win32FileSystemTest, ReadAnsiTextFileDecodesTheAnsiCodePage) {
  // "Почта\r\nX" in cp1251, the code page of a Russian system.
  WriteBytes(dir / "AccOrder.CFG", "\xCF\xEE\xF7\xF2\xE0\r\nX");
  EXPECT_EQ(fs.ReadAnsiTextFile(dir / "AccOrder.CFG"), std::optional<std::string>("Почта\r\nX"));
  // A missing file gives no value rather than an empty string.
  EXPECT_EQ(fs.ReadAnsiTextFile(dir / "missing.cfg"), std::nullopt);
}

TEST_F(Win32FileSystemTest, ReadAnsiTextFileSharesWithReadersButNotWriters) {
  std::string path = dir / "AccOrder.CFG";
  WriteBytes(path, "abc");
  // Both handles held here share reading and writing, so the outcome depends only on what
  // ReadAnsiTextFile asks to share.
  auto holdOpen = [&](DWORD access) {
    return CreateFileW(Widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };

  HANDLE reader = holdOpen(GENERIC_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fs.ReadAnsiTextFile(path), std::optional<std::string>("abc"));
  CloseHandle(reader);

  HANDLE writer = holdOpen(GENERIC_WRITE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  // A new opener must grant sharing for the access existing handles hold; the read fails beside a
  // writer but succeeds beside a reader, so ReadAnsiTextFile offers FILE_SHARE_READ and not
  // FILE_SHARE_WRITE.
  EXPECT_EQ(fs.ReadAnsiTextFile(path), std::nullopt);
  CloseHandle(writer);
}

TEST_F(Win32FileSystemTest, UpperCaseNameUsesTheFileSystemsTableForEveryLetter) {
  // Every case maps one character to one: the accented Greek letter keeps its accent as a capital,
  // ß has no single-letter capital and stays, the emoji outside the Basic Multilingual Plane
  // passes through, and an empty name stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"report.zip", "REPORT.ZIP"},
      {"файл ёж.txt", "ФАЙЛ ЁЖ.TXT"},
      {"αρχείο", "ΑΡΧΕΊΟ"},
      {"straße", "STRAßE"},  // one character for one: no "SS"
      {"x😀y", "X😀Y"},
      {"", ""},
  };
  for (const auto& [name, upper] : cases) EXPECT_EQ(fs.UpperCaseName(name), upper) << name;
}

TEST_F(Win32FileSystemTest, SameFileByIdentityOrElseByFullPath) {
  ASSERT_TRUE(CreateDirectoryW(Widen(dir / "Sent").c_str(), nullptr));
  ASSERT_TRUE(WriteBytes(dir / "Sent\\файл", "x"));
  ASSERT_TRUE(WriteBytes(dir / "other", "x"));
  ASSERT_TRUE(fs.SetCurrentFolder(dir / "Sent", nullptr));
  // The relative name is resolved against the current folder set just above.
  EXPECT_TRUE(fs.SameFile("файл", dir / "Sent\\файл"));
  EXPECT_TRUE(fs.SameFile(dir / "SENT\\ФАЙЛ", dir / "Sent\\файл"));
  EXPECT_TRUE(fs.SameFile(dir / "Sent\\..\\Sent\\файл", dir / "Sent\\файл"));
  EXPECT_FALSE(fs.SameFile(dir / "other", dir / "Sent\\файл"));
  EXPECT_FALSE(fs.SameFile(dir / "Sent\\файл", dir / "Sent\\missing"));
  // Neither there: the full paths decide.
  EXPECT_TRUE(fs.SameFile(dir / "gone", dir / "GONE"));
  EXPECT_FALSE(fs.SameFile(dir / "gone", dir / "gone2"));
}

TEST_F(Win32FileSystemTest, IsFileOnlyForAnExistingFile) {
  ASSERT_TRUE(WriteBytes(dir / "thebat.exe", "MZ"));
  EXPECT_TRUE(fs.IsFile(dir / "thebat.exe"));
  // No ".exe" or other extension is tried for a bare name, and a folder is not a file.
  EXPECT_FALSE(fs.IsFile(dir / "thebat"));
  EXPECT_FALSE(fs.IsFile(dir.Path()));
}

TEST_F(Win32FileSystemTest, CopyToNewFileCopiesTheBytesButNotTheAttributesAndNeverOverwrites) {
  // The explicit length keeps the embedded NUL and the bytes after it, which a plain C-string
  // constructor would stop at.
  const std::string bytes("[Option]\r\nTo=\xe0\xe4\0\n\xff", 17);
  ASSERT_TRUE(WriteBytes(dir / "Quorvel.ini", bytes));
  // A read-only source lets the test show that the attribute does not travel with the copy.
  SetFileAttributesW(Widen(dir / "Quorvel.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(fs.CreateFolder(dir / "user"));

  EXPECT_TRUE(fs.CopyToNewFile(dir / "Quorvel.ini", dir / "user\\Quorvel.ini"));
  EXPECT_EQ(ReadBytes(dir / "user\\Quorvel.ini"), bytes);
  EXPECT_EQ(GetFileAttributesW(Widen(dir / "user\\Quorvel.ini").c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
      << "the copy must stay writable";

  ASSERT_TRUE(WriteBytes(dir / "user\\Quorvel.ini", "mine"));
  // An existing target makes the copy fail and keeps its own content.
  EXPECT_FALSE(fs.CopyToNewFile(dir / "Quorvel.ini", dir / "user\\Quorvel.ini"));
  EXPECT_EQ(ReadBytes(dir / "user\\Quorvel.ini"), "mine");
  EXPECT_FALSE(fs.CopyToNewFile(dir / "missing.ini", dir / "user\\other.ini"));
  EXPECT_FALSE(Exists(dir / "user\\other.ini"));
  // The source's read-only flag is cleared before the test ends.
  SetFileAttributesW(Widen(dir / "Quorvel.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileSystemTest, LocalAppDataFolderIsAnExistingFolderWithoutTrailingBackslash) {
  const std::string local = fs.LocalAppDataFolder();
  ASSERT_FALSE(local.empty());
  EXPECT_NE(local.back(), '\\');
  EXPECT_TRUE(fs.IsFolder(local)) << local;
}

// Every way of naming one folder leads to one final path, the name the
// program's per-user data folder is made from.
TEST_F(Win32FileSystemTest, FinalPathIsOneForEverySpellingOfAFolder) {
  const std::string folder = dir / "Program Files Проба";
  ASSERT_TRUE(CreateDirectoryW(Widen(folder).c_str(), nullptr));
  const std::string final = fs.FinalPath(folder);
  ASSERT_FALSE(final.empty());
  // The final path names the same folder as the spelling given, so only letter case may differ;
  // the last name keeps its letters as created.
  EXPECT_EQ(fs.UpperCaseName(final), fs.UpperCaseName(folder)) << final;
  EXPECT_EQ(final.substr(final.rfind('\\')), "\\Program Files Проба") << "the letters as stored";

  // The short 8.3 name is one more spelling that must resolve to the same final path.
  wchar_t shortName[MAX_PATH];
  ASSERT_GT(GetShortPathNameW(Widen(folder).c_str(), shortName, MAX_PATH), 0u);
  // (A drive letter defined for the folder, as subst does, can't be opened
  // under Wine; Windows gives the folder's own path for it.)
  for (const std::string& spelling :
       {folder + "\\", fs.UpperCaseName(folder), "\\\\?\\" + folder, Narrow(shortName)})
    EXPECT_EQ(fs.FinalPath(spelling), final) << spelling;

  // The first three characters of the folder are its drive root, such as "C:\"; unlike a folder,
  // the root keeps its trailing backslash.
  EXPECT_EQ(fs.FinalPath(folder.substr(0, 3)), folder.substr(0, 3)) << "a drive's root keeps its backslash";
  // A missing folder gives an empty string.
  EXPECT_EQ(fs.FinalPath(dir / "missing"), "");
}

TEST_F(Win32FileSystemTest, Sha256GivesTheStandardDigests) {
  const struct {
    std::string bytes, digest;
  } cases[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  // Digests are compared as upper-case hex; the trace names a failing case by its first ten bytes.
  for (const auto& c : cases) EXPECT_EQ(fs.Sha256(c.bytes), c.digest) << c.bytes.substr(0, 10);
}

// A folder nobody may write in, root included; unlocked whatever the outcome.
class UnwritableFolderTest : public Win32FileSystemTest {
 protected:
  void SetUp() override {
    Win32FileSystemTest::SetUp();
    // Skipped before anything is made when folders can't be locked; TearDown checks the same
    // condition, so it never unlocks a folder it did not lock.
    if (!CanLockFolders()) GTEST_SKIP() << "locking a folder needs Wine's Linux side";
    locked_ = Widen(dir / "locked");
    ASSERT_TRUE(CreateDirectoryW(locked_.c_str(), nullptr));
    ASSERT_TRUE(SetUnwritable(locked_, true)) << "chattr and chmod both failed";
    // The lock is proved by trying to create a file; where that still works the test is skipped,
    // but TearDown still unlocks the folder.
    if (CanCreateFileIn(locked_)) GTEST_SKIP() << "this system lets the tests write in any folder";
  }
  void TearDown() override {
    if (CanLockFolders()) {
      EXPECT_TRUE(SetUnwritable(locked_, false));
    }
    Win32FileSystemTest::TearDown();
  }
  std::wstring locked_;
};

TEST_F(Win32FileSystemTest, CanWriteInAWritableFolderLeavesNothingBehind) {
  // Two calls in a row both succeed, and the scan below then finds only "." and "..", so each
  // probe removes whatever it made.
  EXPECT_TRUE(fs.CanWriteIn(dir.Path() + "\\"));
  EXPECT_TRUE(fs.CanWriteIn(dir.Path() + "\\"));
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Widen(dir / "*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  int entries = 0;
  // Counts every entry the search returns, "." and ".." included.
  do ++entries;
  while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_EQ(entries, 2) << "only . and .. remain";
  // A missing folder is not writable.
  EXPECT_FALSE(fs.CanWriteIn(dir / "missing\\"));
}

TEST_F(UnwritableFolderTest, CanWriteInSaysNoWhereNothingCanBeCreated) {
  // A locked folder that refuses file creation makes CanWriteIn report false.
  EXPECT_FALSE(fs.CanWriteIn(Narrow(locked_) + "\\"));
}

}  // namespace
}  // namespace quorvel::win32
