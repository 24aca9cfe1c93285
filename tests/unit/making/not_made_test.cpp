// The one box at a run's end that names the files left without a message.
#include "making/not_made.h"

#include <gtest/gtest.h>

namespace quorvel::testing {
namespace {

// Builds n entries named f1.zip to fn.zip, counting from one, all with the same reason, so that
// Lines over the same numbers gives the matching expected text.
std::vector<NotMadeFile> Files(int n) {
  std::vector<NotMadeFile> files;
  for (int i = 1; i <= n; ++i) files.push_back({"f" + std::to_string(i) + ".zip", "Access is denied"});
  return files;
}

// Expected box lines for files from..to inclusive: each line starts with a newline, joins name and
// reason with a dash and ends in a full stop that the reason itself lacks.
std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "\nf" + std::to_string(i) + ".zip — Access is denied.";
  return text;
}

// One table row: the test name, the ending passed first to NotMadeBoxText, how many files to list,
// and the exact text the box must show.
struct BoxCase {
  const char* what;
  std::string ending;
  int files;
  std::string text;
};

class NotMadeBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(NotMadeBox, NamesEachFileWithItsReasonUpToTen) {
  EXPECT_EQ(NotMadeBoxText(GetParam().ending, Files(GetParam().files)), GetParam().text);
}

// The rows trace the cut at ten. 11 files give ten lines plus a count of 1, and 250 give ten plus
// 240. The ending gains a full stop and, when files follow, a blank line before the heading.
INSTANTIATE_TEST_SUITE_P(
    Boxes, NotMadeBox,
    ::testing::Values(BoxCase{"nothing", "", 0, ""},
                      BoxCase{"one", "", 1, "Письма не созданы для файлов:" + Lines(1, 1)},
                      BoxCase{"ten", "", 10, "Письма не созданы для файлов:" + Lines(1, 10)},
                      BoxCase{"eleven", "", 11, "Письма не созданы для файлов:" + Lines(1, 10) + "\nи ещё 1"},
                      BoxCase{"many", "", 250, "Письма не созданы для файлов:" + Lines(1, 10) + "\nи ещё 240"},
                      BoxCase{"client_alone", "c:\\bat\\thebat.exe\n\nFile not found", 0,
                              "c:\\bat\\thebat.exe\n\nFile not found."},
                      BoxCase{"client_and_files", "c:\\bat\\thebat.exe\n\nFile not found", 2,
                              "c:\\bat\\thebat.exe\n\nFile not found.\n\nПисьма не созданы для файлов:" +
                                  Lines(1, 2)}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quorvel::testing
