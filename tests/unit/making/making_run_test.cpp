#include "making/making_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/error.h"
#include "support/plain_window.h"
#include "unit/making/making_rig.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(MakeClick, SendsSelectedFilesInListOrderWithPausesBetween) {
  MakingRig rig{{"a.txt", "1"}, {"b.txt", "22"}, {"c.txt", "333"}, {"d.txt", "4"}, {"e.txt", "55555"}};
  rig.Select({"b.txt", "c.txt", "e.txt"});
  rig.Sending(2, true);

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.Summary(),
              ElementsAre("lock", R"(start C:\data\b.txt)", "pause 120000", "events",
                          R"(start C:\data\c.txt)", "pause 120000", "events", R"(start C:\data\e.txt)",
                          "reread", "select b.txt", "select c.txt", "select e.txt", "unlock"));
  ASSERT_EQ(rig.processes.started.size(), 3u);
  EXPECT_EQ(rig.processes.started[0].application, MakingRig::kClient);
  EXPECT_EQ(rig.processes.started[0].commandLine,
            R"(c:\bat\thebat.exe /MAILU="Storage";TO="archive";S=GMAILFS:" "/"b.txt"" "[2';'a';'1];)"
            R"(A="C:\data\b.txt";SEND;)");
  EXPECT_FALSE(rig.window.Locked());
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("b.txt", "c.txt", "e.txt"));
}

TEST(MakeClick, OnlyCreateNeitherPausesNorHandlesEvents) {
  MakingRig rig{{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", "3"}};
  rig.Select({"a.txt", "b.txt", "c.txt"});
  rig.window.Inputs().RxSpin_MSentPeriod = 5;  // ignored when only creating

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.Attachments(), ElementsAre(R"(C:\data\a.txt)", R"(C:\data\b.txt)", R"(C:\data\c.txt)"));
  for (const auto& s : rig.processes.started) EXPECT_THAT(s.commandLine, ::testing::EndsWith(".txt\";"));
  EXPECT_THAT(rig.waiter.pauses, IsEmpty());
  EXPECT_EQ(rig.window.PendingEventsHandled(), 0);
  EXPECT_FALSE(rig.window.Locked());
}

struct PauseCase {
  const char* what;
  int period;
  bool minutes;
  std::vector<std::uint64_t> pauses;  // for three files
};

class MakeClickPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(MakeClickPause, WaitsThePeriodAndHandlesEventsAfterEveryFileButTheLast) {
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  rig.Select({"a", "b", "c"});
  rig.Sending(GetParam().period, GetParam().minutes);

  MakeClick(rig.window, rig.context);

  EXPECT_EQ(rig.processes.started.size(), 3u);
  EXPECT_EQ(rig.waiter.pauses, GetParam().pauses);
  EXPECT_EQ(rig.window.PendingEventsHandled(), 2);
}

INSTANTIATE_TEST_SUITE_P(Periods, MakeClickPause,
                         ::testing::Values(PauseCase{"seconds", 45, false, {45000, 45000}},
                                           PauseCase{"minutes", 3, true, {180000, 180000}},
                                           PauseCase{"zero_seconds_no_wait", 0, false, {}},
                                           PauseCase{"longest", 9999, true, {599940000, 599940000}},
                                           PauseCase{"negative_reads_as_zero", -5, false, {}}),
                         [](const auto& info) { return std::string(info.param.what); });

struct SubjectCase {
  const char* what;
  bool gmail, fileName, other;
  const char* subject;
};

class MakeClickSubject : public ::testing::TestWithParam<SubjectCase> {};

TEST_P(MakeClickSubject, ChoosesGmailDriveThenFileNameThenOther) {
  MakingRig rig{{"report.zip", "12345"}};
  rig.Select({"report.zip"});
  WindowInputs& in = rig.window.Inputs();
  in.RB_SForGmailDrive = GetParam().gmail;
  in.RB_SFileNameAttach = GetParam().fileName;
  in.RB_SOther = GetParam().other;
  in.Edit_Folder = "backup";
  in.Edit_SOther = "Weekly";

  MakeClick(rig.window, rig.context);

  ASSERT_EQ(rig.processes.started.size(), 1u);
  EXPECT_EQ(MakingRig::Between(rig.processes.started[0].commandLine, "\";S=", "A=\""), GetParam().subject);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, MakeClickSubject,
    ::testing::Values(SubjectCase{"gmail_drive", true, false, false,
                                  R"(GMAILFS:" "/"backup"/"report.zip"" "[5';'a';'1];)"},
                      SubjectCase{"gmail_drive_wins", true, true, true,
                                  R"(GMAILFS:" "/"backup"/"report.zip"" "[5';'a';'1];)"},
                      SubjectCase{"file_name", false, true, false, R"("report.zip";)"},
                      SubjectCase{"file_name_before_other", false, true, true, R"("report.zip";)"},
                      SubjectCase{"other", false, false, true, R"("Weekly";)"},
                      SubjectCase{"other_when_none_checked", false, false, false, R"("Weekly";)"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(MakeClick, ShortensIntoSentAndAttachesTheCopy) {
  MakingRig rig{{"report.zip", std::string(48213, 'r')}, {"z.txt", "z"}};
  rig.Select({"report.zip"});
  rig.window.Inputs().CBox_Ren = true;
  rig.window.Inputs().Edit_Folder = "backup";

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.files.copies, ElementsAre(std::pair<std::string, std::string>(
                                    R"(C:\data\report.zip)", R"(C:\prog\Sent\report.zi)")));
  const auto* copy = rig.files.Find(R"(C:\prog\Sent\report.zi)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->content, std::string(48213, 'r'));
  ASSERT_EQ(rig.processes.started.size(), 1u);
  EXPECT_EQ(rig.processes.started[0].commandLine,
            R"(c:\bat\thebat.exe /MAILU="Storage";TO="archive";)"
            R"(S=GMAILFS:" "/"backup"/"report.zi"" "[48213';'a';'1];A="C:\prog\Sent\report.zi";)");
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("report.zip"));
}

struct ShortenCase {
  const char* what;
  std::string listed;
  std::string copy;  // bare name in Sent, also the name in the subject
};

class MakeClickShorten : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(MakeClickShorten, DropsTheLastWholeCharacter) {
  MakingRig rig{{GetParam().listed, "content"}};
  rig.Select({GetParam().listed});
  rig.window.Inputs().CBox_Ren = true;
  rig.window.Inputs().RB_SFileNameAttach = true;
  rig.window.Inputs().RB_SForGmailDrive = false;

  MakeClick(rig.window, rig.context);

  std::string target = std::string(MakingRig::kSentDir) + GetParam().copy;
  ASSERT_EQ(rig.processes.started.size(), 1u);
  EXPECT_EQ(MakingRig::Between(rig.processes.started[0].commandLine, "S=\"", "\";"), GetParam().copy);
  EXPECT_THAT(rig.Attachments(), ElementsAre(target));
  ASSERT_NE(rig.files.Find(target), nullptr);
  EXPECT_EQ(rig.files.Find(target)->content, "content");
}

INSTANTIATE_TEST_SUITE_P(Names, MakeClickShorten,
                         ::testing::Values(ShortenCase{"extension", "report.zip", "report.zi"},
                                           ShortenCase{"no_extension", "README", "READM"},
                                           ShortenCase{"cyrillic_last_character", "отчёт.жж", "отчёт.ж"},
                                           // Never the Sent folder itself: the name stays whole.
                                           ShortenCase{"one_character", "x", "x"},
                                           ShortenCase{"one_cyrillic_character", "ж", "ж"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(MakeClick, SameShortNameKeepsEachFilesOwnCopy) {
  MakingRig rig{
      {"Data.txt", "first"}, {"data.txz", "second"}, {"data.tx", "third"}, {"ab", "4"}, {"ac", "5"}};
  rig.Select({"Data.txt", "data.txz", "data.tx", "ab", "ac"});
  rig.window.Inputs().CBox_Ren = true;
  rig.window.Inputs().RB_SFileNameAttach = true;
  rig.window.Inputs().RB_SForGmailDrive = false;

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.Attachments(),
              ElementsAre(R"(C:\prog\Sent\Data.tx)", R"(C:\prog\Sent\data (2).tx)", R"(C:\prog\Sent\data.t)",
                          R"(C:\prog\Sent\a)", R"(C:\prog\Sent\a (2))"));
  std::vector<std::string> subjects;
  for (const auto& s : rig.processes.started)
    subjects.push_back(MakingRig::Between(s.commandLine, "S=\"", "\";"));
  EXPECT_THAT(subjects, ElementsAre("Data.tx", "data.tx", "data.t", "a", "a"));
  auto content = [&](const std::string& path) {
    const auto* file = rig.files.Find(path);
    return file ? file->content : "<missing>";
  };
  EXPECT_EQ(content(R"(C:\prog\Sent\Data.tx)"), "first");
  EXPECT_EQ(content(R"(C:\prog\Sent\data (2).tx)"), "second");
  EXPECT_EQ(content(R"(C:\prog\Sent\a (2))"), "5");
}

TEST(MakeClick, ReselectsEveryNameInsideTheProcessedNames) {
  // The list is kept by the re-read, so names differing only in case can stand side by side.
  PlainWindow window;
  window.Inputs().FLBox = {{"a.txt", "b.txt", "txtb", "a.t", "A.TXT", "c.txt"},
                           {true, true, false, false, false, false}};
  window.Inputs().CB_Acc = "Storage";
  FakeFileSystem files;
  FakeProcesses processes;
  FakeWaiter waiter;
  FakeClock clock;
  FakeDialogs dialogs;
  MakingContext context{files, processes, waiter, clock, dialogs, "", R"(C:\Sent\)"};

  MakeClick(window, context);

  EXPECT_THAT(window.SelectedNames(), ElementsAre("a.txt", "b.txt", "txtb", "a.t"));
}

TEST(MakeClick, VanishedFileStillGetsItsMessageWithSizeZero) {
  MakingRig rig{{"a.txt", std::string(100, 'a')}, {"gone.txt", "xyz"}, {"z.txt", "zz"}};
  rig.Select({"a.txt", "gone.txt", "z.txt"});
  rig.files.Remove(R"(C:\data\gone.txt)");

  MakeClick(rig.window, rig.context);

  std::vector<std::string> sizes;
  for (const auto& s : rig.processes.started)
    sizes.push_back(MakingRig::Between(s.commandLine, "\"[", "';'a"));
  EXPECT_THAT(sizes, ElementsAre("100", "0", "2"));
  EXPECT_THAT(rig.Attachments(), ElementsAre(R"(C:\data\a.txt)", R"(C:\data\gone.txt)", R"(C:\data\z.txt)"));
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("a.txt", "z.txt"));
}

TEST(MakeClick, FailedStartsPassSilently) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  rig.Sending(1, false);
  rig.context.clientPath = "";
  rig.processes.succeed = false;

  MakeClick(rig.window, rig.context);

  ASSERT_EQ(rig.processes.started.size(), 2u);
  EXPECT_EQ(rig.processes.started[0].application, "");
  EXPECT_EQ(rig.processes.started[0].commandLine.rfind(" /MAILU=", 0), 0u);
  EXPECT_THAT(rig.waiter.pauses, ElementsAre(1000));
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("a", "b"));
  EXPECT_FALSE(rig.window.Locked());
  EXPECT_THAT(rig.dialogs.errors, IsEmpty());
}

TEST(MakeClick, FolderGoneAtTheEndKeepsTheOldListButUnlocks) {
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  rig.Select({"a", "c"});
  rig.window.SetRereader([] { return std::nullopt; });

  MakeClick(rig.window, rig.context);

  EXPECT_EQ(rig.processes.started.size(), 2u);
  EXPECT_THAT(rig.window.Inputs().FLBox.names, ElementsAre("a", "b", "c"));
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("a", "c"));
  EXPECT_FALSE(rig.window.Locked());
}

TEST(MakeClick, ReadsTheInputsAfreshForEveryFile) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  rig.Sending(0, false);
  rig.window.SetPendingEvents([&] { rig.window.Inputs().Edit_To = "other"; });

  MakeClick(rig.window, rig.context);

  ASSERT_EQ(rig.processes.started.size(), 2u);
  EXPECT_EQ(MakingRig::Between(rig.processes.started[0].commandLine, "TO=\"", "\";"), "archive");
  EXPECT_EQ(MakingRig::Between(rig.processes.started[1].commandLine, "TO=\"", "\";"), "other");
}

// A platform call that raises: the error goes on to the window's error box,
// and the window is not left locked.
class ThrowingFileSystem : public FakeFileSystem {
 public:
  using FakeFileSystem::FakeFileSystem;
  std::optional<std::uint64_t> FileSize(const std::string&) override { throw Error("Access is denied"); }
};

TEST(MakeClick, ErrorInsideTheRunUnlocksAndPropagates) {
  PlainWindow window;
  window.Inputs().FLBox = {{"a", "b"}, {true, true}};
  ThrowingFileSystem files;
  FakeProcesses processes;
  FakeWaiter waiter;
  FakeClock clock;
  FakeDialogs dialogs;
  MakingContext context{files, processes, waiter, clock, dialogs, "", R"(C:\Sent\)"};

  EXPECT_THROW(MakeClick(window, context), Error);
  EXPECT_FALSE(window.Locked());
  EXPECT_THAT(processes.started, IsEmpty());
}

}  // namespace
}  // namespace quorvel::testing
