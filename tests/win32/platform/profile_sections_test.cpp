// Two sections of one settings file through the real profile functions: one
// rewritten in one call leaves the other's bytes, and a deleted section goes
// with its header.
#include <gtest/gtest.h>

#include "platform/win32/win32_platform.h"
#include "support/win32_scratch.h"

namespace quorvel::win32 {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;

TEST(Win32ProfileSectionsTest, RewritingOneSectionKeepsTheOtherAndDeletingOneTakesItsHeader) {
  ScratchFolder dir;
  const std::string ini = dir / "Quorvel.ini";
  Win32Profiles profiles;
  ASSERT_TRUE(profiles.Write(ini, "Option", "Acc", "0"));
  ASSERT_TRUE(profiles.WriteSection(ini, "SMTP", {{"Server", "smtp.gmail.com"}, {"Chosen", "1"}}));
  const std::string smtp = "[SMTP]\r\nServer=smtp.gmail.com\r\nChosen=1\r\n";
  const std::string before = ReadBytes(ini);
  ASSERT_NE(before.find(smtp), std::string::npos) << before;

  ASSERT_TRUE(profiles.WriteSection(ini, "Option", {{"Acc", "1"}, {"To", "me@example.org"}}));
  const std::string after = ReadBytes(ini);
  EXPECT_NE(after.find(smtp), std::string::npos) << after;
  EXPECT_NE(after.find("[Option]\r\nAcc=1\r\nTo=me@example.org\r\n"), std::string::npos) << after;

  ASSERT_TRUE(profiles.DeleteSection(ini, "SMTP"));
  EXPECT_EQ(ReadBytes(ini).find("SMTP"), std::string::npos) << ReadBytes(ini);
  EXPECT_EQ(profiles.Read(ini, "SMTP", "Server", "-"), "-");
  EXPECT_EQ(profiles.Read(ini, "Option", "To", "-"), "me@example.org");
  EXPECT_TRUE(profiles.DeleteSection(ini, "SMTP")) << "none left: nothing to do";
}

}  // namespace
}  // namespace quorvel::win32
