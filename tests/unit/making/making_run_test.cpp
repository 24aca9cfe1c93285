/*
 * These tests drive MakeClick, which turns the selected files of the window's list into mail
 * messages by starting the client once per file. The command line names the account, the
 * recipient, a subject and an attachment. When CBox_Ren is set, the attachment is a copy in Sent
 * whose name has lost its last character. Between two files the run may pause and always handles
 * the window's events. At the end it re-reads the folder, re-selects the files that got a message
 * and unlocks the window. The rig's shared event log lets each test check the order of these steps
 * as well as their results.
 */
#include "making/making_run.h"

#include <gmock/gmock.h>
#include <functional>
#include <gtest/gtest.h>

#include "platform/error.h"
#include "support/plain_window.h"
#include "unit/making/making_rig.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Five files are listed and three chosen, to show that unselected files are skipped and the list's
// order is kept.
TEST(MakeClick, SendsSelectedFilesInListOrderWithPausesBetween) {
  MakingRig rig{{"a.txt", "1"}, {"b.txt", "22"}, {"c.txt", "333"}, {"d.txt", "4"}, {"e.txt", "55555"}};
  rig.Select({"b.txt", "c.txt", "e.txt"});
  // A two-minute period with minutes checked gives 2 × 60000 = 120000 ms for each pause.
  rig.Sending(2, true);

  MakeClick(rig.window, rig.context);

  // There is no pause or events entry after e.txt: both come only between two files. The re-read
  // and re-selection happen before the unlock.
  EXPECT_THAT(rig.Summary(),
              ElementsAre("lock", R"(start C:\data\b.txt)", "pause 120000", "events",
                          R"(start C:\data\c.txt)", "pause 120000", "events", R"(start C:\data\e.txt)",
                          "reread", "select b.txt", "select c.txt", "select e.txt", "unlock"));
  ASSERT_EQ(rig.processes.started.size(), 3u);
  EXPECT_EQ(rig.processes.started[0].application, MakingRig::kClient);
  // The [2';'a';'1] part carries the size of b.txt's content "22", which is 2 bytes. Edit_Folder
  // is empty, so the subject holds only the file name and no folder segment. SEND is appended
  // because the rig's Sending turned off only-create.
  EXPECT_EQ(rig.processes.started[0].commandLine,
            R"(c:\bat\thebat.exe /MAILU="Storage";TO="archive";S=GMAILFS:" "/"b.txt"" "[2';'a';'1];)"
            R"(A="C:\data\b.txt";SEND;)");
  // Re-selection after the re-read leaves exactly the three processed names selected.
  EXPECT_FALSE(rig.window.Locked());
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("b.txt", "c.txt", "e.txt"));
}

// Without pauses the window's events are still handled between two files,
// so that a stop, a log-off or Exit acts between messages.
TEST(MakeClick, OnlyCreateNeverPausesButHandlesEventsBetweenFiles) {
  MakingRig rig{{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", "3"}};
  rig.Select({"a.txt", "b.txt", "c.txt"});
  // A period is set deliberately, to prove that the default only-create mode ignores it.
  rig.window.Inputs().RxSpin_MSentPeriod = 5;  // ignored when only creating

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.Summary(), ElementsAre("lock", R"(start C:\data\a.txt)", "events", R"(start C:\data\b.txt)",
                                         "events", R"(start C:\data\c.txt)", "reread", "select a.txt",
                                         "select b.txt", "select c.txt", "unlock"));
  // Every line ends at the attachment, so no SEND is added in only-create mode.
  for (const auto& s : rig.processes.started) EXPECT_THAT(s.commandLine, ::testing::EndsWith(".txt\";"));
  EXPECT_THAT(rig.waiter.pauses, IsEmpty());
}

// One row of the pause table. pauses lists the milliseconds the waiter should record for a run of
// three files, which means at most two entries.
struct PauseCase {
  const char* what;
  int period;
  bool minutes;
  std::vector<std::uint64_t> pauses;  // for three files
};

class MakeClickPause : public ::testing::TestWithParam<PauseCase> {};

// Events are handled twice, once before each of the second and third files, whatever the period
// is, including zero.
TEST_P(MakeClickPause, WaitsThePeriodAndHandlesEventsAfterEveryFileButTheLast) {
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  rig.Select({"a", "b", "c"});
  rig.Sending(GetParam().period, GetParam().minutes);

  MakeClick(rig.window, rig.context);

  EXPECT_EQ(rig.processes.started.size(), 3u);
  EXPECT_EQ(rig.waiter.pauses, GetParam().pauses);
  EXPECT_EQ(rig.window.PendingEventsHandled(), 2);
}

// The longest case works out to 9999 × 60000 = 599940000 ms, which the waiter must receive as it
// is. A zero period or a negative one records no pause at all.
INSTANTIATE_TEST_SUITE_P(Periods, MakeClickPause,
                         ::testing::Values(PauseCase{"seconds", 45, false, {45000, 45000}},
                                           PauseCase{"minutes", 3, true, {180000, 180000}},
                                           PauseCase{"zero_seconds_no_wait", 0, false, {}},
                                           PauseCase{"longest", 9999, true, {599940000, 599940000}},
                                           PauseCase{"negative_reads_as_zero", -5, false, {}}),
                         [](const auto& info) { return std::string(info.param.what); });

// The flags mirror the three subject radio buttons. More than one may be set at once, to pin down
// which choice wins.
struct SubjectCase {
  const char* what;
  bool gmail, fileName, other;
  const char* subject;
};

class MakeClickSubject : public ::testing::TestWithParam<SubjectCase> {};

// Edit_Folder and Edit_SOther are both filled, so each row shows which of them reaches the
// subject. Between cuts out the text after S= up to the attachment.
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

// The 5 in the drive subject is the byte size of "12345". The drive subject wins over the
// file-name subject, and the file-name subject wins over Other. With nothing checked, the Other
// text is used.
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

  // Exactly one copy is made: it goes from the listed path into Sent under the shortened name.
  EXPECT_THAT(rig.files.copies, ElementsAre(std::pair<std::string, std::string>(
                                    R"(C:\data\report.zip)", R"(C:\prog\Sent\report.zi)")));
  const auto* copy = rig.files.Find(R"(C:\prog\Sent\report.zi)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->content, std::string(48213, 'r'));
  ASSERT_EQ(rig.processes.started.size(), 1u);
  // The subject uses the shortened name with the original file's size, and the attachment is the
  // copy. The command line has no SEND because this run only creates.
  EXPECT_EQ(rig.processes.started[0].commandLine,
            R"(c:\bat\thebat.exe /MAILU="Storage";TO="archive";)"
            R"(S=GMAILFS:" "/"backup"/"report.zi"" "[48213';'a';'1];A="C:\prog\Sent\report.zi";)");
  // Re-selection uses the listed name, not the copy's shortened name.
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("report.zip"));
}

struct ShortenCase {
  const char* what;
  std::string listed;
  std::string copy;  // bare name in Sent, also the name in the subject
};

class MakeClickShorten : public ::testing::TestWithParam<ShortenCase> {};

// The file-name subject is chosen so that the subject shows the copy's bare name, which the test
// compares with the expected copy.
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

// The Cyrillic row expects a whole multibyte character to be dropped, not a single byte.
INSTANTIATE_TEST_SUITE_P(Names, MakeClickShorten,
                         ::testing::Values(ShortenCase{"extension", "report.zip", "report.zi"},
                                           ShortenCase{"no_extension", "README", "READM"},
                                           ShortenCase{"cyrillic_last_character", "отчёт.жж", "отчёт.ж"},
                                           // Never the Sent folder itself: the name stays whole.
                                           ShortenCase{"one_character", "x", "x"},
                                           ShortenCase{"one_cyrillic_character", "ж", "ж"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The parameter is the listed name. Each of these shortens to a name made only of dots and blanks.
class MakeClickNoCopy : public ::testing::TestWithParam<std::string> {};

// Windows drops trailing dots and blanks: a shortened name of only those
// names the Sent folder itself, so the listed file is attached as it is.
TEST_P(MakeClickNoCopy, AShortNameOfOnlyDotsAndBlanksAttachesTheListedFile) {
  // " y" shortens to " ", and "..x" shortens to "..". In both cases no copy can take such a name,
  // so the subject keeps the full name and the listed file itself is attached.
  MakingRig rig{{GetParam(), "content"}};
  rig.Select({GetParam()});
  rig.window.Inputs().CBox_Ren = true;
  rig.window.Inputs().RB_SFileNameAttach = true;
  rig.window.Inputs().RB_SForGmailDrive = false;

  MakeClick(rig.window, rig.context);

  ASSERT_EQ(rig.processes.started.size(), 1u);
  EXPECT_EQ(MakingRig::Between(rig.processes.started[0].commandLine, "S=\"", "\";"), GetParam());
  EXPECT_THAT(rig.Attachments(), ElementsAre(std::string(MakingRig::kFolder) + "\\" + GetParam()));
  // No copy is attempted at all, not even one that would fail.
  EXPECT_THAT(rig.files.copies, IsEmpty());
}

// Names are made of dots and blanks, which are poor test names, so the cases are named by their
// index instead.
INSTANTIATE_TEST_SUITE_P(Names, MakeClickNoCopy, ::testing::Values(" y", ".x", "..x", ". z"),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// copies[i] belongs to listed[i]. Names equal without regard to case, or after Windows drops
// trailing dots and blanks, count as taken.
struct CopyNameCase {
  const char* what;
  std::vector<std::string> listed;  // all selected, in this order
  std::vector<std::string> copies;  // the bare name of each copy in Sent, also its subject
};

class MakeClickCopyNames : public ::testing::TestWithParam<CopyNameCase> {};

// Names the file system takes for one get a number, so no copy overwrites
// another of the same run, and each message names and attaches its own copy.
TEST_P(MakeClickCopyNames, KeepEachFilesOwnCopy) {
  // The rig is built with an empty list, so that each row can add its own files already selected.
  MakingRig rig{};
  for (const auto& name : GetParam().listed) {
    rig.files.AddFile(std::string(MakingRig::kFolder) + "\\" + name, "bytes of " + name);
    rig.window.Inputs().FLBox.names.push_back(name);
    rig.window.Inputs().FLBox.selected.push_back(true);
  }
  rig.window.Inputs().CBox_Ren = true;
  rig.window.Inputs().RB_SFileNameAttach = true;
  rig.window.Inputs().RB_SForGmailDrive = false;

  MakeClick(rig.window, rig.context);

  std::vector<std::string> subjects, attachments, contents;
  for (const auto& s : rig.processes.started) {
    subjects.push_back(MakingRig::Between(s.commandLine, "S=\"", "\";"));
    attachments.push_back(MakingRig::Between(s.commandLine, "A=\"", "\";"));
  }
  std::vector<std::string> expectedAttachments, expectedContents;
  for (std::size_t i = 0; i < GetParam().listed.size(); ++i) {
    expectedAttachments.push_back(MakingRig::kSentDir + GetParam().copies[i]);
    const auto* file = rig.files.Find(expectedAttachments.back());
    // A copy that was never made reads as "<missing>". The comparison then fails with a readable
    // value instead of dereferencing null.
    contents.push_back(file ? file->content : "<missing>");
    expectedContents.push_back("bytes of " + GetParam().listed[i]);
  }
  EXPECT_EQ(subjects, GetParam().copies);
  EXPECT_EQ(attachments, expectedAttachments);
  EXPECT_EQ(contents, expectedContents);
}

// In the ascii_case row, "data.txz" shortens to "data.tx", which matches "Data.tx" apart from
// case, so it gets " (2)" before the extension. In trailing_dot, "abcd" shortens to "abc", which
// the file system treats as the same as "abc.". In trailing_blank, "abc x" shortens to "abc ",
// which keeps its blank before the number. In the last row, "data (2).tx" is already taken by the
// second copy, so the third copy is numbered again.
INSTANTIATE_TEST_SUITE_P(
    Names, MakeClickCopyNames,
    ::testing::Values(
        CopyNameCase{"ascii_case", {"Data.txt", "data.txz", "data.tx"}, {"Data.tx", "data (2).tx", "data.t"}},
        CopyNameCase{"no_extension", {"ab", "ac"}, {"a", "a (2)"}},
        CopyNameCase{"cyrillic_case", {"файл.txt", "ФАЙЛ.txz"}, {"файл.tx", "ФАЙЛ (2).tx"}},
        CopyNameCase{"greek_case", {"αρχειο.zip", "ΑΡΧΕΙΟ.zix"}, {"αρχειο.zi", "ΑΡΧΕΙΟ (2).zi"}},
        CopyNameCase{"trailing_dot", {"abc.x", "abcd"}, {"abc.", "abc (2)"}},
        CopyNameCase{"trailing_blank", {"abcd", "abc x"}, {"abc", "abc  (2)"}},
        CopyNameCase{"a_name_like_a_numbered_copy",
                     {"data.txt", "data.txz", "data (2).txt"},
                     {"data.tx", "data (2).tx", "data (2) (2).tx"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(MakeClick, ListedFileThatIsItsOwnCopyIsAttachedAndKept) {
  // The lists show Sent itself; a one-character name keeps its character,
  // so the copy would be the file itself.
  MakingRig rig{{"b.txt", "other"}};
  // The folder shown is Sent itself: DLBox is kSentDir without its trailing backslash.
  std::string sent = MakingRig::kSentDir;
  rig.files.AddFile(sent + "a", "the user's own bytes");
  rig.files.AddFile(sent + "Ω", "omega");
  rig.window.Inputs().DLBox = sent.substr(0, sent.size() - 1);
  ASSERT_TRUE(rig.files.SetCurrentFolder(rig.window.Inputs().DLBox, nullptr));
  // Both names are one character long and therefore stay whole. Ω also checks that a multibyte
  // character counts as one.
  rig.window.Inputs().FLBox = {{"a", "Ω"}, {true, true}};
  rig.window.Inputs().CBox_Ren = true;

  MakeClick(rig.window, rig.context);

  // Each file is attached where it lies. Its own bytes must survive, and no copy is made onto
  // itself.
  EXPECT_THAT(rig.Attachments(), ElementsAre(sent + "a", sent + "Ω"));
  ASSERT_NE(rig.files.Find(sent + "a"), nullptr);
  EXPECT_EQ(rig.files.Find(sent + "a")->content, "the user's own bytes");
  ASSERT_NE(rig.files.Find(sent + "Ω"), nullptr);
  EXPECT_EQ(rig.files.Find(sent + "Ω")->content, "omega");
  EXPECT_THAT(rig.files.copies, IsEmpty());
}

// The fake records each size lookup, so a lookup by bare name would show up here as a different
// entry.
TEST(MakeClick, LooksTheSizeUpByTheFullPath) {
  MakingRig rig{{"a.txt", "1"}, {"b.txt", "22"}};
  rig.Select({"a.txt", "b.txt"});

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.files.sizeLookups, ElementsAre(R"(C:\data\a.txt)", R"(C:\data\b.txt)"));
}

// This test uses a bare window with no re-reader, so the list is not replaced before the
// re-selection and the case variant A.TXT can sit beside a.txt.
TEST(MakeClick, ReselectsEveryNameInsideTheProcessedNames) {
  // The list is kept by the re-read, so names differing only in case can stand side by side.
  PlainWindow window;
  window.Inputs().FLBox = {{"a.txt", "b.txt", "txtb", "a.t", "A.TXT", "c.txt"},
                           {true, true, false, false, false, false}};
  window.Inputs().CB_Acc = "Storage";
  FakeFileSystem files;
  for (const char* name : {"a.txt", "b.txt"}) files.AddFile(files.FullPath(name), name);
  FakeProcesses processes;
  FakeWaiter waiter;
  FakeClock clock;
  FakeDialogs dialogs;
  // The client path is empty, and the Sent folder differs from the rig's own.
  MakingContext context{files, processes, waiter, clock, dialogs, "", R"(C:\Sent\)"};

  MakeClick(window, context);

  // A.TXT and c.txt stay unselected. txtb and a.t are selected even though neither was processed.
  EXPECT_THAT(window.SelectedNames(), ElementsAre("a.txt", "b.txt", "txtb", "a.t"));
}

// A client that reads its attachment only some time after it was started
// (a busy The Bat! does): what each message carries is read after every run.
TEST(MakeClick, ACopyNeverReplacesOneLeftInSentByAnEarlierRun) {
  // Two runs are made with the same name from different folders. The first copy is still in Sent
  // when the second run begins.
  MakingRig rig{};
  rig.files.AddFolder(R"(C:\data\one)");
  rig.files.AddFolder(R"(C:\data\two)");
  rig.files.AddFile(R"(C:\data\one\report.zip)", "first");
  rig.files.AddFile(R"(C:\data\two\report.zip)", "second");
  rig.window.Inputs().CBox_Ren = true;
  rig.window.Inputs().RB_SFileNameAttach = true;
  rig.window.Inputs().RB_SForGmailDrive = false;
  for (const char* folder : {R"(C:\data\one)", R"(C:\data\two)"}) {
    ASSERT_TRUE(rig.files.SetCurrentFolder(folder, nullptr));
    rig.window.Inputs().DLBox = folder;
    rig.window.Inputs().FLBox = {{"report.zip"}, {true}};
    // Each run points the current folder, DLBox and the list at one folder before MakeClick is
    // called.
    MakeClick(rig.window, rig.context);
  }

  std::vector<std::string> subjects, carried;
  for (const auto& s : rig.processes.started) {
    subjects.push_back(MakingRig::Between(s.commandLine, "S=\"", "\";"));
    const auto* file = rig.files.Find(MakingRig::Between(s.commandLine, "A=\"", "\";"));
    carried.push_back(file ? file->content : "<missing>");
  }
  // The second copy is numbered, so the contents are read only after both runs and still show
  // which file each message carried.
  EXPECT_THAT(subjects, ElementsAre("report.zi", "report (2).zi"));
  EXPECT_THAT(carried, ElementsAre("first", "second"));
}

// One row per way that b.txt's attachment can fail. The reason is the exact text expected in both
// the box and the journal.
struct NoMessageCase {
  const char* what;
  bool shorten;
  bool copyTried;  // the fault shows only when b is copied
  std::function<void(MakingRig&)> fault;  // done to b.txt, or to Sent
  const char* reason;
};

class MakeClickNoMessage : public ::testing::TestWithParam<NoMessageCase> {};

// A file whose attachment can't be had gets no message: an error line, one
// box at the end, no re-selection, and no pause on its account.
TEST_P(MakeClickNoMessage, LeavesTheFileOutAndSaysWhyAtTheEnd) {
  // Four files are listed but only a, b and c are selected, so d must never appear. The one-second
  // period shows where pauses fall.
  MakingRig rig{{"a.txt", "1"}, {"b.txt", "22"}, {"c.txt", "333"}, {"d.txt", "4"}};
  rig.Select({"a.txt", "b.txt", "c.txt"});
  rig.Sending(1, false);
  rig.window.Inputs().CBox_Ren = GetParam().shorten;
  // A journal placed beside Quorvel.ini writes to Quorvel.log in the same folder, which the test
  // reads afterwards.
  Journal journal(rig.files, rig.clock);
  journal.PlaceBeside(R"(C:\prog\Quorvel.ini)");
  rig.context.journal = &journal;
  GetParam().fault(rig);

  MakeClick(rig.window, rig.context);

  std::string sent = MakingRig::kSentDir;
  // The expected log is built step by step. The pause comes only after c's copy is ready and
  // before c is started, so b's failure costs no pause, while events are still handled after it.
  std::vector<std::string> expected = {"lock"};
  if (GetParam().shorten) expected.push_back(R"(copy C:\data\a.txt -> )" + sent + "a.tx");
  expected.push_back(GetParam().shorten ? "start " + sent + "a.tx" : R"(start C:\data\a.txt)");
  if (GetParam().copyTried) expected.push_back(R"(copy C:\data\b.txt -> )" + sent + "b.tx");
  expected.push_back("events");
  if (GetParam().shorten) expected.push_back(R"(copy C:\data\c.txt -> )" + sent + "c.tx");
  expected.insert(expected.end(), {"pause 1000", "events"});
  expected.push_back(GetParam().shorten ? "start " + sent + "c.tx" : R"(start C:\data\c.txt)");
  expected.insert(expected.end(), {"reread", "select a.txt", "select c.txt", "unlock"});
  EXPECT_THAT(rig.Summary(), ::testing::ContainerEq(expected));
  // A single box at the end gives a heading and then one line per failed file, as name, dash and
  // reason.
  EXPECT_THAT(rig.dialogs.errors,
              ElementsAre(std::string("Письма не созданы для файлов:\nb.txt — ") + GetParam().reason));
  const auto* log = rig.files.Find(R"(C:\prog\Quorvel.log)");
  ASSERT_NE(log, nullptr);
  EXPECT_THAT(log->content, ::testing::HasSubstr(std::string("\terror\tC:\\data\\b.txt\t") + GetParam().reason + "\r\n"));
  // The end line counts 2, the messages actually made, not the 3 files selected.
  EXPECT_THAT(log->content, ::testing::HasSubstr("\tend\t2\tdone\r\n"));
  // Counted all the same: b was the second of three.
  EXPECT_THAT(rig.window.Progress(), ::testing::Contains(RunProgress{RunProgress::Phase::Starting, 2, 3, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MakeClickNoMessage,
    ::testing::Values(
        NoMessageCase{"gone", false, false, [](MakingRig& r) { r.files.Remove(R"(C:\data\b.txt)"); },
                      FakeFileSystem::kNotFound},
        NoMessageCase{"gone_shortening", true, false, [](MakingRig& r) { r.files.Remove(R"(C:\data\b.txt)"); },
                      FakeFileSystem::kNotFound},
        NoMessageCase{"locked", false, false,
                      [](MakingRig& r) { r.files.AddFile(R"(C:\data\b.txt)", "22").lockedForReading = true; },
                      FakeFileSystem::kSharingViolation},
        NoMessageCase{"disk_full", true, true,
                      [](MakingRig& r) {
                        // Only the copy of b.txt fails, and it fails with the given system
                        // message.
                        r.files.copyFailureFor = R"(C:\data\b.txt)";
                        r.files.copyFailure = "There is not enough space on the disk.";
                      },
                      "There is not enough space on the disk."}),
    [](const auto& info) { return std::string(info.param.what); });

// a is the only message made. Its pause would be due only before the next file that gets a
// message, so none follows it.
TEST(MakeClick, NoPauseFollowsTheLastMessageMade) {
  MakingRig rig{{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", "3"}};
  rig.Select({"a.txt", "b.txt", "c.txt"});
  rig.Sending(1, true);
  rig.files.Remove(R"(C:\data\b.txt)");
  rig.files.Remove(R"(C:\data\c.txt)");

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.waiter.pauses, IsEmpty());
  EXPECT_EQ(rig.processes.started.size(), 1u);
  ASSERT_EQ(rig.dialogs.errors.size(), 1u);
  // Both failures go into one box, in list order, one line each.
  EXPECT_EQ(rig.dialogs.errors[0], std::string("Письма не созданы для файлов:\nb.txt — ") +
                                       FakeFileSystem::kNotFound + "\nc.txt — " + FakeFileSystem::kNotFound);
}

struct FailedStartCase {
  const char* what;
  const char* client;
  const char* box;
};

class MakeClickFailedStart : public ::testing::TestWithParam<FailedStartCase> {};

// The first start that fails shows one box; no further file is started and
// the run ends as a run ends.
TEST_P(MakeClickFailedStart, ShowsOneBoxAndEndsTheRun) {
  // a is listed but not selected, so the first start made is b's. The failure must stop c and d
  // from being started.
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
  rig.Select({"b", "c", "d"});
  rig.Sending(1, false);
  rig.context.clientPath = GetParam().client;
  rig.processes.succeed = false;
  // The box adds a final period to this reason.
  rig.processes.whyNot = "The system cannot find the file specified";

  MakeClick(rig.window, rig.context);

  // Its file has no message: it is not selected again.
  EXPECT_THAT(rig.Summary(), ElementsAre("lock", R"(start C:\data\b)", "reread", "unlock"));
  EXPECT_THAT(rig.dialogs.errors, ElementsAre(GetParam().box));
  EXPECT_THAT(rig.dialogs.messages, IsEmpty());
}

// Files without a message before it go into the client's one box.
TEST(MakeClick, AClientThatCantStartShowsTheFilesNotMadeInItsOneBox) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  // a is removed first, so it fails before any start while b reaches the failing start.
  rig.files.Remove(R"(C:\data\a)");
  rig.processes.succeed = false;

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.dialogs.errors, ElementsAre(std::string("c:\\bat\\thebat.exe\n\nThe system cannot find the file "
                                                          "specified.\n\nПисьма не созданы для файлов:\na — ") +
                                              FakeFileSystem::kNotFound));
}

// With an empty client path, the box shows only the reason without a path line.
INSTANTIATE_TEST_SUITE_P(
    Clients, MakeClickFailedStart,
    ::testing::Values(FailedStartCase{"missing", R"(c:\bat\thebat.exe)",
                                      "c:\\bat\\thebat.exe\n\nThe system cannot find the file specified."},
                      FailedStartCase{"empty", "", "The system cannot find the file specified."}),
    [](const auto& info) { return std::string(info.param.what); });

// One row of client-path resolution. present lists the files that exist, and started is the
// application handed to the process fake.
struct ClientCase {
  const char* what;
  const char* stored;                // "EXE path" as read
  std::vector<std::string> present;  // files that exist
  const char* started;               // the program named to the system
};

class MakeClickClient : public ::testing::TestWithParam<ClientCase> {};

TEST_P(MakeClickClient, StartsTheProgramTheStoredPathMeans) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  // Only the existence of these files matters here; what they contain is not checked.
  for (const auto& path : GetParam().present) rig.files.AddFile(path, "MZ");
  rig.context.clientPath = GetParam().stored;

  MakeClick(rig.window, rig.context);

  // Every file is started with the same resolved program.
  ASSERT_EQ(rig.processes.started.size(), 2u);
  for (const auto& s : rig.processes.started) {
    EXPECT_EQ(s.application, GetParam().started);
    // The line itself begins with the stored path, unchanged.
    EXPECT_EQ(s.commandLine.rfind(std::string(GetParam().stored) + " /MAILU=", 0), 0u) << s.commandLine;
  }
}

// Surrounding quotes are removed, and ".exe" is tried only when the named file is missing. A file
// elsewhere does not count, and a lone opening quote is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Paths, MakeClickClient,
    ::testing::Values(
        ClientCase{"plain", R"(c:\bat\thebat.exe)", {R"(c:\bat\thebat.exe)"}, R"(c:\bat\thebat.exe)"},
        ClientCase{"quoted", R"("c:\the bat\thebat.exe")", {R"(c:\the bat\thebat.exe)"},
                   R"(c:\the bat\thebat.exe)"},
        ClientCase{"without_exe", R"(c:\bat\thebat)", {R"(c:\bat\thebat.exe)"}, R"(c:\bat\thebat.exe)"},
        ClientCase{"quoted_without_exe", R"("c:\the bat\thebat")", {R"(c:\the bat\thebat.exe)"},
                   R"(c:\the bat\thebat.exe)"},
        // The named file wins when it exists; nothing else is looked for.
        ClientCase{"named_file_exists", R"(c:\bat\thebat)", {R"(c:\bat\thebat)", R"(c:\bat\thebat.exe)"},
                   R"(c:\bat\thebat)"},
        ClientCase{"neither_exists", R"(c:\bat\thebat)", {R"(C:\data\thebat.exe)"}, R"(c:\bat\thebat)"},
        ClientCase{"one_quote_stays", R"("c:\bat\thebat.exe)", {}, R"("c:\bat\thebat.exe)"}),
    [](const auto& info) { return std::string(info.param.what); });

// A re-reader that returns nullopt means the folder can no longer be listed.
TEST(MakeClick, FolderGoneAtTheEndKeepsTheOldListButUnlocks) {
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  rig.Select({"a", "c"});
  rig.window.SetRereader([] { return std::nullopt; });

  MakeClick(rig.window, rig.context);

  // Both selected files are still sent. The old list and its selection stay as they were, and the
  // window is unlocked.
  EXPECT_EQ(rig.processes.started.size(), 2u);
  EXPECT_THAT(rig.window.Inputs().FLBox.names, ElementsAre("a", "b", "c"));
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("a", "c"));
  EXPECT_FALSE(rig.window.Locked());
}

TEST(MakeClick, ReadsTheInputsAfreshForEveryFile) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  // A zero period means no pause, yet events are still handled between the two files.
  rig.Sending(0, false);
  // The pending events run between a and b and change the recipient, so b's line must carry the
  // new value.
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
  // Every readability check throws, so the run fails before the first file is started.
  bool CanRead(const std::string&, std::string*) override { throw Error("Access is denied"); }
};

TEST(MakeClick, ErrorInsideTheRunUnlocksAndPropagates) {
  PlainWindow window;
  window.Inputs().FLBox = {{"a", "b"}, {true, true}};
  ThrowingFileSystem files;
  FakeProcesses processes;
  FakeWaiter waiter;
  FakeClock clock;
  FakeDialogs dialogs;
  // The window is bare and has no log; only the throw, the unlock and the empty start list are
  // checked.
  MakingContext context{files, processes, waiter, clock, dialogs, "", R"(C:\Sent\)"};

  // The Error must reach the caller, yet the window must not stay locked.
  EXPECT_THROW(MakeClick(window, context), Error);
  EXPECT_FALSE(window.Locked());
  EXPECT_THAT(processes.started, IsEmpty());
}

}  // namespace
}  // namespace quorvel::testing
