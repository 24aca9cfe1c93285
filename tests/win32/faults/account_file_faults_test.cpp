// The account file read through the real file system, as FillAccountList
// does at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/account_file.h"
#include "platform/error.h"
#include "platform/win32/win32_platform.h"
#include "support/win32_scratch.h"

namespace quorvel::win32::testing {
namespace {

using Entries = std::vector<std::string>;

TEST(AccountFileFaultsTest, LineEndsAndNulAsWritten) {
  struct Case {
    const char* what;
    std::string bytes;
    Entries entries;
  };
  // Each entry drops the first two characters of its line, so shorter lines give empty entries. CR
  // LF, LF or CR alone each end a line, but LF CR and CR CR LF count as two. A NUL ends the list
  // and drops all that follows it, and a last line with no line end still counts.
  const Case cases[] = {
      {"empty", "", {}},
      {"CR LF", "xxMain\r\nxxWork\r\n", {"Main", "Work"}},
      {"LF and CR alone", "xxMain\nxxWork\rxxHome", {"Main", "Work", "Home"}},
      {"LF CR is two line ends", "xxMain\n\rxxWork", {"Main", "", "Work"}},
      {"CR CR LF", "xxMain\r\r\nxxWork", {"Main", "", "Work"}},
      {"NUL ends the list", std::string("xxMain\r\nxxWo\0rk\r\nxxLost\r\n", 25), {"Main", "Wo"}},
      {"short lines", "x\r\n\r\nxx\r\nxx  blanks ", {"", "", "", "  blanks "}},
      // cp1251 on disk: "Почта" arrives as UTF-8.
      {"Cyrillic", "01\xCF\xEE\xF7\xF2\xE0\r\n", {"\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so no file from an earlier case is read.
    ScratchFolder scratch;
    WriteBytes(scratch / kAccountFileName, c.bytes);
    Win32FileSystem files;
    EXPECT_EQ(FillAccountList(files, scratch.Path() + "\\"), c.entries);
  }
}

TEST(AccountFileFaultsTest, TenMegabytesComeThroughWhole) {
  ScratchFolder scratch;
  std::string bytes;
  // 600000 lines of 13 to 18 bytes come to just over 10 MB, as the ASSERT confirms.
  const int lines = 600000;
  for (int i = 0; i < lines; ++i) bytes += "xxAccount " + std::to_string(i) + "\r\n";
  ASSERT_GT(bytes.size(), 10u * 1000 * 1000);
  WriteBytes(scratch / kAccountFileName, bytes);
  Win32FileSystem files;

  Entries entries = FillAccountList(files, scratch.Path() + "\\");

  ASSERT_EQ(entries.size(), static_cast<std::size_t>(lines));
  EXPECT_EQ(entries.front(), "Account 0");
  EXPECT_EQ(entries[65535], "Account 65535");  // across the 64 KiB read chunks
  EXPECT_EQ(entries.back(), "Account 599999");
}

TEST(AccountFileFaultsTest, HeldOpenForWritingOrMissingShowsCannotOpen) {
  ScratchFolder scratch;
  std::string path = scratch / kAccountFileName;
  WriteBytes(path, "xxMain\r\n");
  Win32FileSystem files;
  {
    // Another program writing it, letting others read and write.
    HANDLE writer = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // The open must fail even though the writer shares reading. The error names the full path, and
    // ErrorBoxText adds the full stop.
    try {
      FillAccountList(files, scratch.Path() + "\\");
      ADD_FAILURE() << "read a file held open for writing";
    } catch (const Error& e) {
      EXPECT_EQ(ErrorBoxText(e.what()), "Cannot open file " + path + ".");
    }
    CloseHandle(writer);
  }
  // Closed again, it reads; the file was never changed by the attempt.
  EXPECT_EQ(FillAccountList(files, scratch.Path() + "\\"), Entries{"Main"});
  EXPECT_EQ(ReadBytes(path), "xxMain\r\n");

  // With the file gone, reading throws Error too.
  DeleteFileW(Widen(path).c_str());
  EXPECT_THROW(FillAccountList(files, scratch.Path() + "\\"), Error);
}

}  // namespace
}  // namespace quorvel::win32::testing
