#include <gtest/gtest.h>

#include "platform/win32/win32_platform.h"
#include "support/win32_scratch.h"

namespace quorvel::win32 {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

class Win32ProfilesTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
  std::string ini = dir / "Quorvel.ini";
  Win32Profiles profiles;
};

TEST_F(Win32ProfilesTest, CyrillicRoundTripsAndStaysAnsiOnDisk) {
  ASSERT_TRUE(profiles.Write(ini, "Option", "Folder", "Привет"));
  ASSERT_TRUE(profiles.Write(ini, "Option", "Type", "*.zip"));
  EXPECT_EQ(ReadBytes(ini), "[Option]\r\nFolder=\xCF\xF0\xE8\xE2\xE5\xF2\r\nType=*.zip\r\n");
  EXPECT_EQ(profiles.Read(ini, "Option", "Folder", "-"), "Привет");
  EXPECT_EQ(profiles.Read(ini, "option", "TYPE", "-"), "*.zip") << "names match without regard to case";
}

TEST_F(Win32ProfilesTest, ReadsValuesAsTheSystemTrimsThem) {
  WriteBytes(ini,
             "[Option]\r\n"
             "Blanks=   two words   \r\n"
             "Double=\" quoted \"\r\n"
             "Single='quoted'\r\n"
             "Empty=\r\n"
             "Long=" +
                 std::string(3000, 'x') + "\r\n");
  struct Case {
    const char* key;
    std::string expected;
  };
  const Case cases[] = {
      {"Blanks", "two words"}, {"Double", " quoted "}, {"Single", "quoted"},
      {"Empty", ""},           {"Missing", "default"}, {"Long", std::string(2047, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(profiles.Read(ini, "Option", c.key, "default"), c.expected) << c.key;

  EXPECT_EQ(profiles.Read(dir / "missing.ini", "Option", "Blanks", "default"), "default");
}

TEST_F(Win32ProfilesTest, WriteFailsOnAReadOnlyFile) {
  WriteBytes(ini, "[Option]\r\nAcc=1\r\n");
  ASSERT_TRUE(SetFileAttributesW(Widen(ini).c_str(), FILE_ATTRIBUTE_READONLY));
  // Wine maps read-only to the Unix mode bits, which root does not obey.
  HANDLE probe = CreateFileW(Widen(ini).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    GTEST_SKIP() << "this system lets a read-only file be opened for writing (Wine run as root)";
  }
  EXPECT_FALSE(profiles.Write(ini, "Option", "Acc", "2"));
  EXPECT_EQ(ReadBytes(ini), "[Option]\r\nAcc=1\r\n");
}

TEST_F(Win32ProfilesTest, WriteFailsWhereNoFileCanBeMade) {
  EXPECT_FALSE(profiles.Write(dir / "missing\\Quorvel.ini", "Option", "Acc", "2"));
  EXPECT_FALSE(profiles.Write(dir.Path(), "Option", "Acc", "2")) << "a folder in the file's place";
}

}  // namespace
}  // namespace quorvel::win32
