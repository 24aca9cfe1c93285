/*
 * Tests ReadMailClientInfo against a fake registry. It fills the working directory and executable
 * path from the "Working Directory" and "EXE path" values, lowering only the ASCII letters and
 * leaving environment references unexpanded. A missing key leaves both fields empty, and a missing
 * value leaves just its own field empty. A value of the wrong type, or one that can't be read,
 * raises an Error while keeping whatever was read before it. The last test checks the folders and
 * files derived from the executable's path.
 */
#include "environment/mail_client.h"

#include <gtest/gtest.h>

#include "environment/paths.h"
#include "platform/error.h"
#include "support/fakes.h"

namespace quorvel {
namespace {

using Kind = platform::RegistryValue::Kind;

// A registry value of the text kind with the given content.
platform::RegistryValue Text(const std::string& text) {
  return {Kind::Text, text};
}

// With the key absent, the values put into the fake are never used.
TEST(ReadMailClientInfoTest, MissingKeyLeavesBothEmpty) {
  testing::FakeRegistry registry;
  registry.keyExists = false;
  registry.values["Working Directory"] = Text("C:\\TB\\");
  registry.values["EXE path"] = Text("C:\\TB\\thebat.exe");
  MailClientInfo info;
  ReadMailClientInfo(registry, info);
  EXPECT_EQ(info.workingDirectory, "");
  EXPECT_EQ(info.exePath, "");
}

// The value that is present is still read and lowered.
TEST(ReadMailClientInfoTest, MissingValueStaysEmpty) {
  testing::FakeRegistry registry;
  registry.values["EXE path"] = Text("C:\\TB\\thebat.exe");
  MailClientInfo info;
  ReadMailClientInfo(registry, info);
  EXPECT_EQ(info.workingDirectory, "");
  EXPECT_EQ(info.exePath, "c:\\tb\\thebat.exe");
}

// Only A to Z are lowered: the Cyrillic bytes stay as they were while TB becomes tb.
// %ProgramFiles% is lowered but not expanded.
TEST(ReadMailClientInfoTest, LowerCasesOnlyAToZAndKeepsReferencesUnexpanded) {
  testing::FakeRegistry registry;
  // "C:\Почта\TB\" with Cyrillic capitals, and an expandable text as stored.
  registry.values["Working Directory"] = Text("C:\\\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0\\TB\\");
  registry.values["EXE path"] = Text("%ProgramFiles%\\The Bat!\\TheBat.EXE");
  MailClientInfo info;
  ReadMailClientInfo(registry, info);
  EXPECT_EQ(info.workingDirectory, "c:\\\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0\\tb\\");
  EXPECT_EQ(info.exePath, "%programfiles%\\the bat!\\thebat.exe");
}

// The value made to fail, the kind it gets, the exact message expected, and the working directory
// left afterwards.
struct FailureCase {
  const char* name;
  const char* failingValue;
  Kind kind;
  const char* message;
  const char* workingDirectoryAfter;
};

class ReadMailClientInfoFailureTest : public ::testing::TestWithParam<FailureCase> {};

// "Working Directory" is read first. A failure on "EXE path" therefore leaves the directory
// already read and lowered, while a failure on the directory leaves both fields empty.
TEST_P(ReadMailClientInfoFailureTest, RaisesAndKeepsWhatWasReadBefore) {
  const FailureCase& c = GetParam();
  testing::FakeRegistry registry;
  registry.values["Working Directory"] = Text("C:\\TB\\");
  registry.values["EXE path"] = Text("C:\\TB\\thebat.exe");
  registry.values[c.failingValue] = {c.kind, ""};
  MailClientInfo info;
  try {
    ReadMailClientInfo(registry, info);
    FAIL() << "no error raised";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(ErrorBoxText(e.what()), c.message) << "the box adds no full stop after a quote";
  }
  EXPECT_EQ(info.workingDirectory, c.workingDirectoryAfter);
  EXPECT_EQ(info.exePath, "");
}

// Each message ends in a quote, which is why ErrorBoxText returns it without adding a full stop.
INSTANTIATE_TEST_SUITE_P(Values, ReadMailClientInfoFailureTest,
                         ::testing::Values(FailureCase{"DirectoryNotText", "Working Directory", Kind::NotText,
                                                       "Invalid data type for 'Working Directory'", ""},
                                           FailureCase{"ExeNotText", "EXE path", Kind::NotText,
                                                       "Invalid data type for 'EXE path'", "c:\\tb\\"},
                                           FailureCase{"DirectoryUnreadable", "Working Directory",
                                                       Kind::Unreadable,
                                                       "Failed to get data for 'Working Directory'", ""},
                                           FailureCase{"ExeUnreadable", "EXE path", Kind::Unreadable,
                                                       "Failed to get data for 'EXE path'", "c:\\tb\\"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ProgramDir keeps the path up to and including its last backslash. A bare file name has none, so
// it gives an empty folder. The sent folder and the settings file are both built on that folder.
TEST(PathsTest, AllBesideTheExecutable) {
  std::string dir = ProgramDir("C:\\Program Files\\Quorvel\\Quorvel.exe");
  EXPECT_EQ(dir, "C:\\Program Files\\Quorvel\\");
  EXPECT_EQ(SentDir(dir), "C:\\Program Files\\Quorvel\\Sent\\");
  EXPECT_EQ(SettingsFile(dir), "C:\\Program Files\\Quorvel\\Quorvel.ini");
  EXPECT_EQ(ProgramDir("Quorvel.exe"), "");
}

}  // namespace
}  // namespace quorvel
