// Emptying Sent at start-up through the real file system: what can't be
// deleted stays, sub-folders stay, and nothing is ever reported.
#include <gtest/gtest.h>

#include "environment/sent_folder.h"
#include "platform/win32/win32_platform.h"
#include "support/win32_scratch.h"

namespace quorvel::win32::testing {
namespace {

TEST(SentFolderFaultsTest, DeletesWhatItMayAndKeepsTheRest) {
  ScratchFolder scratch;
  std::string sent = scratch / "Sent";
  CreateDirectoryW(Widen(sent).c_str(), nullptr);
  WriteBytes(sent + "\\plain.zi", "1");
  WriteBytes(sent + "\\hidden.zi", "2");
  WriteBytes(sent + "\\system.zi", "3");
  WriteBytes(sent + "\\readonly.zi", "4");
  WriteBytes(sent + "\\open.zi", "5");
  SetFileAttributesW(Widen(sent + "\\hidden.zi").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW(Widen(sent + "\\system.zi").c_str(), FILE_ATTRIBUTE_SYSTEM);
  SetFileAttributesW(Widen(sent + "\\readonly.zi").c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryW(Widen(sent + "\\sub").c_str(), nullptr);
  WriteBytes(sent + "\\sub\\inner.zi", "6");
  // Open in another program that shares nothing: deleting it must fail.
  HANDLE open = CreateFileW(Widen(sent + "\\open.zi").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);

  Win32FileSystem files;
  EmptySentFolder(files, sent + "\\");
  CloseHandle(open);

  EXPECT_FALSE(Exists(sent + "\\plain.zi"));
  EXPECT_FALSE(Exists(sent + "\\hidden.zi"));
  EXPECT_FALSE(Exists(sent + "\\system.zi"));
  EXPECT_EQ(ReadBytes(sent + "\\readonly.zi"), "4");
  EXPECT_EQ(ReadBytes(sent + "\\open.zi"), "5");
  EXPECT_EQ(ReadBytes(sent + "\\sub\\inner.zi"), "6");
  EXPECT_TRUE(files.IsFolder(sent));
}

TEST(SentFolderFaultsTest, MissingOrAFileIsLeftAlone) {
  ScratchFolder scratch;
  Win32FileSystem files;
  EmptySentFolder(files, scratch / "Sent\\");
  EXPECT_FALSE(Exists(scratch / "Sent"));  // not made here: the Start command makes it

  WriteBytes(scratch / "Sent", "a file named Sent");
  WriteBytes(scratch / "other.zi", "beside it");
  EmptySentFolder(files, scratch / "Sent\\");
  EXPECT_EQ(ReadBytes(scratch / "Sent"), "a file named Sent");
  EXPECT_EQ(ReadBytes(scratch / "other.zi"), "beside it");
}

}  // namespace
}  // namespace quorvel::win32::testing
