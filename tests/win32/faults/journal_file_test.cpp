// Quorvel.log written through the real file functions and read back as
// Notepad would read it: UTF-8 with its mark, one CR LF line per event.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "making/journal.h"
#include "win32/faults/run_rig.h"

namespace quorvel::win32::testing {
namespace {

// Strips the UTF-8 mark before splitting on CR LF. A missing mark is prefixed to the first line so
// that its check fails visibly, and a final CR LF adds no empty line.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : "<no mark>" + bytes;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// The fields after the time stamp, which must be a local time of now.
std::string Event(const std::string& line) {
  // The stamp is 19 characters plus a tab, so the fields start at 20.
  static const std::regex stamp(R"(^20\d\d-[01]\d-[0-3]\d [0-2]\d:[0-5]\d:[0-5]\d\t)");
  if (!std::regex_search(line, stamp)) return "<bad time stamp: " + line + ">";
  return line.substr(20);
}

class JournalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(Widen(rig.sentDir).c_str(), nullptr);
    // The journal sits beside the given ini path, so Quorvel.log lands in the scratch folder.
    journal.PlaceBeside(rig.scratch / "Quorvel.ini");
    rig.context.journal = &journal;
  }

  RunRig rig{"Данные"};
  Win32Clock clock;
  // Journal is built from rig.files and clock, and members are built in declaration order, so both
  // are declared above it.
  Journal journal{rig.files, clock};
};

TEST_F(JournalFileTest, ARunReadsBackOneLinePerMessage) {
  WriteBytes(rig.Folder() + "\\Отчёт за май.txt", "Итоги");
  WriteBytes(rig.Folder() + "\\report.zip", "zip");
  rig.List({"Отчёт за май.txt", "report.zip"});
  rig.window.Inputs().Edit_Folder = "архив";
  // Another program reading the journal meanwhile, as an editor might.
  HANDLE reader = CreateFileW(Widen(journal.Path()).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);

  auto requests = rig.Run();
  CloseHandle(reader);

  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(journal.Path(), rig.scratch / "Quorvel.log");
  std::vector<std::string> lines = Lines(ReadBytes(journal.Path()));
  // The four lines are one start line, one line per file and one end line.
  ASSERT_EQ(lines.size(), 4u) << ReadBytes(journal.Path());
  EXPECT_EQ(Event(lines[0]), "start\tmake\tStorage\tarchive\t2");
  // 10 is the UTF-8 byte count of "Итоги": five Cyrillic letters of two bytes each.
  EXPECT_EQ(Event(lines[1]), "message\t" + rig.Folder() + "\\Отчёт за май.txt\t10\t" + requests[0].subject + "\tmade");
  EXPECT_EQ(Event(lines[2]), "message\t" + rig.Folder() + "\\report.zip\t3\t" + requests[1].subject + "\tmade");
  EXPECT_EQ(Event(lines[3]), "end\t2\tdone");
  EXPECT_EQ(requests[0].subject, "GMAILFS: /архив/Отчёт за май.txt [10;a;1]");
}

TEST_F(JournalFileTest, AJournalThatCantBeWrittenIsLeftAlone) {
  WriteBytes(rig.Folder() + "\\a.txt", "a");
  rig.List({"a.txt"});
  WriteBytes(journal.Path(), "kept");
  // Share mode 0 keeps everyone else out. The run must still send, show no box and leave the file
  // as it was.
  HANDLE holder = CreateFileW(Widen(journal.Path()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  auto requests = rig.Run();
  CloseHandle(holder);

  EXPECT_EQ(requests.size(), 1u);
  EXPECT_TRUE(rig.dialogs.errors.empty());
  EXPECT_FALSE(rig.window.Locked());
  EXPECT_EQ(ReadBytes(journal.Path()), "kept");
}

TEST_F(JournalFileTest, RotatesAboveOneMegabyteReplacingTheOlderOne) {
  const std::string older = journal.Path() + ".1";
  WriteBytes(older, "older");
  // A journal of exactly kRotateAbove bytes is not rotated; one byte more is.
  WriteBytes(journal.Path(), std::string(Journal::kRotateAbove, 'x'));
  journal.Rotate();
  EXPECT_EQ(ReadBytes(older), "older") << "exactly 1 MB stays";

  WriteBytes(journal.Path(), std::string(Journal::kRotateAbove + 1, 'x'));
  journal.Rotate();
  // Rotation turns the oversize journal into the .1 file, replacing the older one, and Stop writes
  // a single stop line into the new journal.
  journal.Stop();

  EXPECT_EQ(ReadBytes(older), std::string(Journal::kRotateAbove + 1, 'x'));
  std::vector<std::string> lines = Lines(ReadBytes(journal.Path()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Event(lines[0]), "stop");
}

}  // namespace
}  // namespace quorvel::win32::testing
