/*
 * Checks Win32Profiles and the profile conversion functions against real settings files on a
 * system whose ANSI code page is 1251. Tests write exact file bytes, built with Cp1251 and
 * Utf16File, then compare what the profile calls read back or leave on disk byte for byte. A write
 * keeps an ANSI file ANSI until a value falls outside the code page; then the whole file becomes
 * UTF-16 LE with every existing line kept. MakeProfileUnicode and MakeUtf8ProfileUnicode do that
 * conversion directly, replacing the file whole or not at all. Read-only flags, locks and handles
 * held in chosen share modes show that a write that cannot proceed fails and leaves the file
 * unchanged.
 */
#include <gtest/gtest.h>

#include "platform/win32/profile_file.h"
#include "platform/win32/win32_platform.h"
#include "support/unwritable_folder.h"
#include "support/win32_scratch.h"

namespace quorvel::win32 {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;
using Keys = std::vector<std::pair<std::string, std::string>>;

// cp1251 gives one byte per UTF-16 unit, so twice the length is more than enough room; the buffer
// is cut to the count WideCharToMultiByte returns, which is 0, an empty string, if conversion
// fails.
std::string Cp1251(const std::wstring& text) {
  std::string out(text.size() * 2, '\0');
  out.resize(static_cast<size_t>(WideCharToMultiByte(1251, 0, text.data(), static_cast<int>(text.size()),
                                                     out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

// A UTF-16 LE file's bytes: the byte-order mark, then the text.
std::string Utf16File(const std::wstring& text) {
  // The wchar_t units are copied as they lie in memory, 2-byte little-endian on Windows, to match
  // the mark in front.
  return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

class Win32ProfilesTest : public ::testing::Test {
 protected:
  // The expected file bytes below are cp1251, so under any other ANSI code page they would be
  // wrong; the check stops each test first.
  void SetUp() override { ASSERT_EQ(GetACP(), 1251u) << "run under LC_ALL=ru_RU.UTF-8"; }

  ScratchFolder dir;
  std::string ini = dir / "Quorvel.ini";
  Win32Profiles profiles;
};

TEST_F(Win32ProfilesTest, CyrillicRoundTripsAndStaysAnsiOnDisk) {
  ASSERT_TRUE(profiles.Write(ini, "Option", "Folder", "Привет"));
  ASSERT_TRUE(profiles.Write(ini, "Option", "Type", "*.zip"));
  // Each Write adds its key under the existing section with CRLF line ends, and the six Cyrillic
  // letters become six cp1251 bytes.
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
  // Outer blanks are trimmed, one pair of double or single quotes is removed while blanks inside
  // stay, an empty value gives "" rather than the default, and 3000 characters come back as 2047.
  const Case cases[] = {
      {"Blanks", "two words"}, {"Double", " quoted "}, {"Single", "quoted"},
      {"Empty", ""},           {"Missing", "default"}, {"Long", std::string(2047, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(profiles.Read(ini, "Option", c.key, "default"), c.expected) << c.key;

  // A missing file gives the default.
  EXPECT_EQ(profiles.Read(dir / "missing.ini", "Option", "Blanks", "default"), "default");
}

TEST_F(Win32ProfilesTest, WriteFailsOnAReadOnlyFile) {
  WriteBytes(ini, "[Option]\r\nAcc=1\r\n");
  ASSERT_TRUE(SetFileAttributesW(Widen(ini).c_str(), FILE_ATTRIBUTE_READONLY));
  // Wine maps read-only to the Unix mode bits, which root does not obey.
  HANDLE probe = CreateFileW(Widen(ini).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // If the probe can open the file for writing, the read-only flag does not bind here, so the test
  // is skipped because it would prove nothing.
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    GTEST_SKIP() << "this system lets a read-only file be opened for writing (Wine run as root)";
  }
  EXPECT_FALSE(profiles.Write(ini, "Option", "Acc", "2"));
  // The failed write leaves the file's bytes as they were.
  EXPECT_EQ(ReadBytes(ini), "[Option]\r\nAcc=1\r\n");
}

TEST_F(Win32ProfilesTest, WriteFailsWhereNoFileCanBeMade) {
  // The parent folder is missing, so no file can be created there.
  EXPECT_FALSE(profiles.Write(dir / "missing\\Quorvel.ini", "Option", "Acc", "2"));
  EXPECT_FALSE(profiles.Write(dir.Path(), "Option", "Acc", "2")) << "a folder in the file's place";
}

TEST_F(Win32ProfilesTest, WriteSectionFailsWhereNoFileCanBeMade) {
  EXPECT_FALSE(profiles.WriteSection(dir / "missing\\Quorvel.ini", "Option", {{"Acc", "2"}}));
  // A Greek value cannot be written in cp1251, so this takes the Unicode path, and that fails as
  // well where no file can be made.
  EXPECT_FALSE(profiles.WriteSection(dir / "missing\\Quorvel.ini", "Option", {{"To", "Ωμέγα"}}));
  EXPECT_FALSE(profiles.Write(dir / "missing\\Quorvel.ini", "Option", "To", "Ωμέγα"));
}

// Windows keeps every line of a profile file when it changes one, so the
// conversion must too: it decodes the bytes as they stand, nothing parsed,
// from UTF-8 after that mark, else from the ANSI code page.
TEST_F(Win32ProfilesTest, ConvertingToUnicodeKeepsEveryLineAsItStands) {
  // The text includes a comment line, a key with blanks around it, a blank line, a line without
  // "=" and a trailing blank line, and all of them must come through unchanged.
  const std::wstring text =
      L"; их заметки\r\n[Other]\r\n  Key = value  \r\n\r\nno sign here\r\n[Option]\r\nTo=Привет\r\n\r\n";
  // This text holds letters outside cp1251, so it can only arrive in the UTF-8 file.
  const std::wstring wider = L"; их заметки Ωμέγα 報告\r\n[Option]\r\nTo=Привет\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"ANSI", Cp1251(text), text},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + Narrow(wider), wider},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(ini, c.bytes);
    ASSERT_TRUE(MakeProfileUnicode(ini));
    EXPECT_EQ(ReadBytes(ini), Utf16File(c.text));
    // A second call on a file that is already UTF-16 leaves it unchanged.
    ASSERT_TRUE(MakeProfileUnicode(ini));
    EXPECT_EQ(ReadBytes(ini), Utf16File(c.text)) << "a Unicode file stays as it is";
    EXPECT_FALSE(testing::Exists(ini + ".new")) << "nothing left beside it";
  }

  const std::string fresh = dir / "fresh.ini";
  // A missing file is created holding only the 2-byte mark.
  ASSERT_TRUE(MakeProfileUnicode(fresh));
  EXPECT_EQ(ReadBytes(fresh), "\xFF\xFE");
}

// Windows reads a UTF-8 file as ANSI, its mark as part of the first line
// (Wine reads it as UTF-8): such a file is turned into UTF-16 LE at start-up,
// any other is left alone.
TEST_F(Win32ProfilesTest, OnlyAFileWithTheUtf8MarkIsTurnedUnicodeAtStartUp) {
  const std::string utf8 = "[Other]\r\nA=Ωμέγα\r\n[Option]\r\nTo=Привет\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::string after;
  } cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, Utf16File(Widen(utf8))},
      {"ANSI", Cp1251(L"[Option]\r\nTo=Привет\r\n"), Cp1251(L"[Option]\r\nTo=Привет\r\n")},
      {"UTF-16", Utf16File(L"[Option]\r\nTo=Ωμέγα\r\n"), Utf16File(L"[Option]\r\nTo=Ωμέγα\r\n")},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(ini, c.bytes);
    EXPECT_TRUE(MakeUtf8ProfileUnicode(ini));
    EXPECT_EQ(ReadBytes(ini), c.after);
  }
  WriteBytes(ini, "\xEF\xBB\xBF" + utf8);
  ASSERT_TRUE(MakeUtf8ProfileUnicode(ini));
  EXPECT_EQ(profiles.Read(ini, "Option", "To", "-"), "Привет");
  EXPECT_EQ(profiles.Read(ini, "Other", "A", "-"), "Ωμέγα");

  // A missing file counts as success.
  EXPECT_TRUE(MakeUtf8ProfileUnicode(dir / "missing.ini"));
  EXPECT_FALSE(testing::Exists(dir / "missing.ini")) << "nothing is made";
}

// The file is replaced whole in one step; one that is marked read-only, or
// can't be replaced, is never changed.
TEST_F(Win32ProfilesTest, ConversionReplacesTheFileWholeOrNotAtAll) {
  const std::string before = "\xEF\xBB\xBF[Option]\r\nTo=Привет\r\n";
  WriteBytes(ini, before);
  // (Windows' ReplaceFileW keeps the replaced file's attributes; Wine's does not.)
  ASSERT_TRUE(MakeUtf8ProfileUnicode(ini));
  EXPECT_EQ(ReadBytes(ini), Utf16File(L"[Option]\r\nTo=Привет\r\n"));

  WriteBytes(ini, before);
  // On a read-only file both conversions return false and leave the bytes and no ".new" file.
  ASSERT_TRUE(SetFileAttributesW(Widen(ini).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(MakeUtf8ProfileUnicode(ini));
  EXPECT_FALSE(MakeProfileUnicode(ini));
  EXPECT_EQ(ReadBytes(ini), before);
  EXPECT_FALSE(testing::Exists(ini + ".new"));
  // The read-only flag is cleared again before the test ends.
  ASSERT_TRUE(SetFileAttributesW(Widen(ini).c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(Win32ProfilesTest, AFileThatCantBeReplacedIsNeverConverted) {
  if (!testing::CanLockFolders()) GTEST_SKIP() << "locking a file needs Wine's Linux side";
  const std::string before = "\xEF\xBB\xBF[Option]\r\nTo=Привет\r\n";
  WriteBytes(ini, before);
  ASSERT_TRUE(testing::SetUnwritable(Widen(ini), true));
  HANDLE probe = CreateFileW(Widen(ini).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    EXPECT_TRUE(testing::SetUnwritable(Widen(ini), false));
    GTEST_SKIP() << "this system lets the tests write any file";
  }
  const bool converted = MakeUtf8ProfileUnicode(ini);
  // The file is unlocked right after the call, before any check, so it is writable again whatever
  // the result.
  EXPECT_TRUE(testing::SetUnwritable(Widen(ini), false));
  EXPECT_FALSE(converted);
  EXPECT_EQ(ReadBytes(ini), before);
  EXPECT_FALSE(testing::Exists(ini + ".new"));
}

TEST_F(Win32ProfilesTest, AValueOutsideTheCodePageTurnsTheFileUnicodeAndKeepsOthersLines) {
  WriteBytes(ini, Cp1251(L"; theirs\r\n[Other]\r\nA=b\r\n[Option]\r\nTo=Привет\r\n"));
  // The Greek and other letters are outside cp1251, so the whole file becomes UTF-16 LE with its
  // comment and other section kept, and the new key is appended at the end of its section.
  ASSERT_TRUE(profiles.Write(ini, "Option", "EditOther", "Αρχεία 報告 😀"));
  EXPECT_EQ(ReadBytes(ini),
            Utf16File(L"; theirs\r\n[Other]\r\nA=b\r\n[Option]\r\nTo=Привет\r\nEditOther=Αρχεία 報告 😀\r\n"));
  EXPECT_EQ(profiles.Read(ini, "Option", "EditOther", "-"), "Αρχεία 報告 😀");
  EXPECT_EQ(profiles.Read(ini, "Option", "To", "-"), "Привет");
  EXPECT_EQ(profiles.Read(ini, "Other", "A", "-"), "b");

  // A later plain value is written in place into the UTF-16 file; ReadWhole shows To replaced
  // where it stood.
  ASSERT_TRUE(profiles.Write(ini, "Option", "To", "plain"));
  EXPECT_EQ(ReadBytes(ini).substr(0, 2), "\xFF\xFE") << "once Unicode, it stays so";
  EXPECT_EQ(profiles.ReadWhole(ini),
            "; theirs\r\n[Other]\r\nA=b\r\n[Option]\r\nTo=plain\r\nEditOther=Αρχεία 報告 😀\r\n");
}

// The one write of a section must leave the bytes that writing its keys one
// by one leaves, in an ANSI file and in a Unicode one.
TEST_F(Win32ProfilesTest, WriteSectionLeavesTheBytesOfKeyByKeyWrites) {
  const struct {
    const char* what;
    std::string before;  // nothing: no file
    Keys keys;
  } cases[] = {
      {"no file", "", {{"Acc", "0"}, {"To", ""}, {"Type", "*.*"}}},
      {"our first keys", "[Option]\r\nAcc=1\r\n", {{"Acc", "-1"}, {"To", "a@b"}, {"Folder", "Архив"}}},
      {"Unicode file", Utf16File(L"[Option]\r\nAcc=1\r\nTo=Ωμέγα\r\n"), {{"Acc", "2"}, {"To", "x"}}},
      {"a value outside the code page", "[Option]\r\nAcc=1\r\n", {{"Acc", "1"}, {"EditOther", "Ωμέγα"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts both files from the same state; DeleteFileW clears the previous case's
    // files, and its failure when none exist is ignored.
    const std::string byKey = dir / "by-key.ini", oneCall = dir / "one-call.ini";
    DeleteFileW(Widen(byKey).c_str());
    DeleteFileW(Widen(oneCall).c_str());
    // An empty "before" means no file at all.
    if (!c.before.empty()) {
      WriteBytes(byKey, c.before);
      WriteBytes(oneCall, c.before);
    }
    for (const auto& [key, value] : c.keys) ASSERT_TRUE(profiles.Write(byKey, "Option", key, value));
    ASSERT_TRUE(profiles.WriteSection(oneCall, "Option", c.keys));
    EXPECT_EQ(ReadBytes(oneCall), ReadBytes(byKey));
  }
  // After the loop the file holds the last case: Acc keeps its line with the unchanged value 1,
  // and the Greek value has turned the whole file UTF-16.
  EXPECT_EQ(ReadBytes(dir / "one-call.ini"), Utf16File(L"[Option]\r\nAcc=1\r\nEditOther=Ωμέγα\r\n"));
}

TEST_F(Win32ProfilesTest, ReadWholeDecodesAsTheProfileFunctionsRead) {
  // A missing file gives an empty string, while a file that exists but can't be opened gives no
  // value.
  EXPECT_EQ(profiles.ReadWhole(dir / "missing.ini"), "");
  WriteBytes(ini, Cp1251(L"[Option]\r\nTo=Привет\r\n"));
  EXPECT_EQ(profiles.ReadWhole(ini), "[Option]\r\nTo=Привет\r\n");
  WriteBytes(ini, Utf16File(L"[Option]\r\nTo=Ωμέγα\r\n"));
  EXPECT_EQ(profiles.ReadWhole(ini), "[Option]\r\nTo=Ωμέγα\r\n");

  HANDLE held = CreateFileW(Widen(ini).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(profiles.ReadWhole(ini), std::nullopt);
  CloseHandle(held);
}

// Another program reading the file, sharing it for reading only: every way
// of writing fails, the conversion included, and the file is unchanged.
TEST_F(Win32ProfilesTest, EveryWriteFailsWhileTheFileIsHeld) {
  const std::string before = "[Option]\r\nAcc=1\r\n";
  WriteBytes(ini, before);
  // The handle reads and shares only reading, so ReadWhole still works while every write, which
  // needs write access, is refused.
  HANDLE held = CreateFileW(Widen(ini).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(profiles.ReadWhole(ini), before);
  EXPECT_FALSE(profiles.WriteSection(ini, "Option", {{"Acc", "2"}}));
  EXPECT_FALSE(profiles.Write(ini, "Option", "Acc", "2"));
  // A Greek value goes through the Unicode conversion, which fails here too.
  EXPECT_FALSE(profiles.Write(ini, "Option", "To", "Ωμέγα"));
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(ini), before);
}

}  // namespace
}  // namespace quorvel::win32
