/*
 * Tests how account-order text is split into names and how FillAccountList reads AccOrder.CFG
 * through a fake file system. The split cases show that CR, LF and CR LF each end a line, that the
 * first two characters of every line are dropped, and that a NUL ends the whole text. The fill
 * cases show that the folder is joined to the file name with nothing between them, and that a file
 * that can't be opened raises an Error naming the joined path.
 */
#include "environment/account_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/error.h"
#include "support/fakes.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace std::string_literals;

// One case: its name becomes the test's name, then the file text and the entries expected in
// order.
struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> entries;
};

class SplitAccountLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitAccountLinesTest, GivesTheEntries) {
  EXPECT_THAT(SplitAccountLines(GetParam().text), ElementsAreArray(GetParam().entries));
}

// LF CR counts as two ends, with an empty entry between them. CR CR LF is CR and then CR LF. A
// final end adds no entry, but a lone end gives one empty entry. A line shorter than three
// characters gives an empty entry. The s literals keep an embedded NUL inside the text. In the
// last case, two whole two-byte characters are dropped, not two bytes.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, SplitAccountLinesTest,
    ::testing::Values(SplitCase{"Lf", "01Home\n01Work", {"Home", "Work"}},
                      SplitCase{"Cr", "01Home\r01Work", {"Home", "Work"}},
                      SplitCase{"CrLf", "01Home\r\n01Work", {"Home", "Work"}},
                      SplitCase{"LfCrIsTwoEnds", "01Home\n\r01Work", {"Home", "", "Work"}},
                      SplitCase{"CrCrLf", "01Home\r\r\n01Work", {"Home", "", "Work"}},
                      SplitCase{"EndAtTheEndAddsNothing", "01Home\r\n01Work\r\n", {"Home", "Work"}},
                      SplitCase{"LoneEndIsOneEmptyEntry", "\n", {""}}, SplitCase{"EmptyFile", "", {}},
                      SplitCase{"NulEndsTheLineAndTheText", "01Home\n01Wo\0rk\n01Other"s, {"Home", "Wo"}},
                      SplitCase{"NulAtLineStartAddsNothing",
                                "01Home\n\0"
                                "01Other"s,
                                {"Home"}},
                      SplitCase{"ShortLines", "12345\nx\n\n01Same\n01Same", {"345", "", "", "Same", "Same"}},
                      SplitCase{"BlanksKept", "01 Work \n", {" Work "}},
                      SplitCase{"WholeCharactersDropped",
                                "\xD0\x90\xD0\x91\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0",
                                {"\xD0\x9F\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the folder ends in a backslash, so the file read is c:\mail\tb\AccOrder.CFG, and the 01 and
// 02 prefixes disappear from the entries.
TEST(FillAccountListTest, AppendsTheNameWithoutASeparator) {
  testing::FakeFileSystem files;
  files.AddFolder("c:\\mail\\tb");
  files.AddFile("c:\\mail\\tb\\AccOrder.CFG", "01Home\r\n02Work\r\n");
  EXPECT_THAT(FillAccountList(files, "c:\\mail\\tb\\"), ElementsAre("Home", "Work"));

  // No backslash is added: the file looked for is d:\mailAccOrder.CFG.
  files.AddFolder("d:\\");
  files.AddFolder("d:\\mail");
  files.AddFile("d:\\mail\\AccOrder.CFG", "01Wrong\r\n");
  // The message names the joined path, and ErrorBoxText adds a full stop for the box.
  try {
    FillAccountList(files, "d:\\mail");
    FAIL() << "no error raised";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot open file d:\\mailAccOrder.CFG");
    EXPECT_EQ(ErrorBoxText(e.what()), "Cannot open file d:\\mailAccOrder.CFG.");
  }
  // Once the joined name exists it is read, and d:\mail\AccOrder.CFG plays no part.
  files.AddFile("d:\\mailAccOrder.CFG", "01Right");
  EXPECT_THAT(FillAccountList(files, "d:\\mail"), ElementsAre("Right"));
}

// The bare name is resolved against the fake's current folder C:\start. An empty file then gives
// no entries, not an error.
TEST(FillAccountListTest, EmptyDirectoryUsesTheBareNameInTheCurrentFolder) {
  testing::FakeFileSystem files("C:\\start");
  try {
    FillAccountList(files, "");
    FAIL() << "no error raised";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot open file AccOrder.CFG");
  }
  files.AddFile("C:\\start\\AccOrder.CFG", "");
  EXPECT_THAT(FillAccountList(files, ""), IsEmpty());
}

// A file the fake marks as locked for writing counts as unopenable, so the fill raises.
TEST(FillAccountListTest, FileHeldForWritingCannotBeOpened) {
  testing::FakeFileSystem files;
  files.AddFile("C:\\work\\AccOrder.CFG", "01Home").lockedForWriting = true;
  EXPECT_THROW(FillAccountList(files, "C:\\work\\"), Error);
}

}  // namespace
}  // namespace quorvel
