// Quorvel.log: the lines a run, a deferred start and a stop write, and the
// rotation at start-up.
#include "making/journal.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "making/start_command.h"
#include "platform/error.h"
#include "unit/making/making_rig.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The path that PlaceBeside derives from the settings file used in Journaled.
constexpr const char* kLog = R"(C:\prog\Quorvel.log)";

// Milliseconds since midnight, the unit the rig's clock uses: At(14, 30, 5) =
// ((14*60+30)*60+5)*1000 = 52205000.
constexpr std::uint32_t At(int h, int m, int s) {
  return static_cast<std::uint32_t>(((h * 60 + m) * 60 + s) * 1000);
}

// A rig whose runs write their journal beside C:\prog\Quorvel.ini.
struct JournalRig : MakingRig {
  using MakingRig::MakingRig;
  Journal journal{files, clock};

  // PlaceBeside must come before the journal is handed to the context, so every line of the run
  // has a file to go to.
  void Journaled() {
    journal.PlaceBeside(R"(C:\prog\Quorvel.ini)");
    context.journal = &journal;
    clock.now = At(14, 30, 5);
    // Each pause takes its time on the clock.
    waiter.during = [this] { clock.now += static_cast<std::uint32_t>(waiter.pauses.back()); };
  }

  // The journal's lines, after checking its byte-order mark and line ends.
  std::vector<std::string> Lines() const {
    // A missing journal becomes a single line, so ElementsAre reports a mismatch instead of
    // dereferencing null.
    const auto* file = files.Find(kLog);
    if (!file) return {"<no journal>"};
    std::string text = file->content;
    // A missing mark is recorded as a failure, but the three bytes are stripped only when present,
    // so the remaining lines are still compared.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
      std::size_t end = text.find("\r\n", from);
      EXPECT_NE(end, std::string::npos) << "a line without CR LF";
      // A last line without CR LF is taken to the end of the text; from then passes the size and
      // the loop stops.
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(from, end - from));
      from = end + 2;
    }
    return lines;
  }
};

// The second message and the end carry a time two minutes later because the two-minute pause after
// the first message advanced the clock through waiter.during.
TEST(Journal, SendingRunWritesStartEachMessageAndEnd) {
  JournalRig rig{{"a.txt", "1"}, {"b.txt", "22"}, {"Отчёт.zip", "333"}};
  rig.Journaled();
  rig.Select({"b.txt", "Отчёт.zip"});
  rig.Sending(2, true);
  rig.window.Inputs().Edit_Folder = "backup";
  rig.window.Inputs().CB_Acc = "Gmail Drive";
  rig.window.Inputs().Edit_To = "drive@example.org, копия@example.org";

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.Lines(),
              ElementsAre("2026-12-13 14:30:05\tstart\tsend every 2 min\tGmail Drive\t"
                          "drive@example.org, копия@example.org\t2",
                          "2026-12-13 14:30:05\tmessage\tC:\\data\\b.txt\t2\tGMAILFS: /backup/b.txt [2;a;1]\tsent",
                          "2026-12-13 14:32:05\tmessage\tC:\\data\\Отчёт.zip\t3\t"
                          "GMAILFS: /backup/Отчёт.zip [3;a;1]\tsent",
                          "2026-12-13 14:32:05\tend\t2\tdone"));
}

// Both listed names shorten to the same copy name, so the second copy gets " (2)" before its
// extension. Each line keeps the listed path and size and ends with "made", since nothing is sent.
TEST(Journal, OnlyCreatingWithShorteningNamesTheListedFileAndTheCopysSubject) {
  JournalRig rig{{"data.txt", "one"}, {"data.txz", "two"}};
  rig.Journaled();
  rig.Select({"data.txt", "data.txz"});
  rig.window.Inputs().CBox_Ren = true;
  rig.window.Inputs().RB_SForGmailDrive = false;
  rig.window.Inputs().RB_SFileNameAttach = true;

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.Lines(), ElementsAre("2026-12-13 14:30:05\tstart\tmake\tStorage\tarchive\t2",
                                       "2026-12-13 14:30:05\tmessage\tC:\\data\\data.txt\t3\tdata.tx\tmade",
                                       "2026-12-13 14:30:05\tmessage\tC:\\data\\data.txz\t3\tdata (2).tx\tmade",
                                       "2026-12-13 14:30:05\tend\t2\tdone"));
}

TEST(Journal, TabsAndLineBreaksInAFieldBecomeOneBlank) {
  JournalRig rig{{"a", "1"}};
  rig.Journaled();
  rig.Select({"a"});
  rig.window.Inputs().RB_SForGmailDrive = false;
  // The tab and the CR LF pair each turn into one blank: "week\t12\r\nend" is logged as "week 12
  // end".
  rig.window.Inputs().Edit_SOther = "week\t12\r\nend";
  rig.Sending(30, false);

  MakeClick(rig.window, rig.context);

  ASSERT_EQ(rig.Lines().size(), 3u);
  EXPECT_EQ(rig.Lines()[0], "2026-12-13 14:30:05\tstart\tsend every 30 s\tStorage\tarchive\t1");
  EXPECT_EQ(rig.Lines()[1], "2026-12-13 14:30:05\tmessage\tC:\\data\\a\t1\tweek 12 end\tsent");
}

TEST(Journal, StopInAPauseIsWrittenBeforeTheEnd) {
  JournalRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  rig.Journaled();
  rig.Select({"a", "b", "c"});
  rig.Sending(1, true);
  // Replacing during keeps the clock from advancing by the one-minute pause. It moves by 20 s
  // only, and the stop, requested in the first pause, is logged after one message.
  rig.waiter.during = [&] {
    rig.clock.now += 20000;
    rig.window.RequestStop(StopRequest::Stop);
  };

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.Lines(), ElementsAre("2026-12-13 14:30:05\tstart\tsend every 1 min\tStorage\tarchive\t3",
                                       "2026-12-13 14:30:05\tmessage\tC:\\data\\a\t1\tGMAILFS: /a [1;a;1]\tsent",
                                       "2026-12-13 14:30:25\tstop", "2026-12-13 14:30:25\tend\t1\tstop"));
}

TEST(Journal, ClientThatCantStartWritesTheBoxsText) {
  JournalRig rig{{"a", "1"}, {"b", "2"}};
  rig.Journaled();
  rig.Select({"a", "b"});
  // The error box adds a blank line and a closing period to the reason. The journal line joins the
  // client path and the reason with a single blank and ends with zero messages.
  rig.processes.succeed = false;
  rig.processes.whyNot = "Не удается найти указанный файл";

  MakeClick(rig.window, rig.context);

  ASSERT_THAT(rig.dialogs.errors, ElementsAre("c:\\bat\\thebat.exe\n\nНе удается найти указанный файл."));
  EXPECT_THAT(rig.Lines(),
              ElementsAre("2026-12-13 14:30:05\tstart\tmake\tStorage\tarchive\t2",
                          "2026-12-13 14:30:05\terror\tc:\\bat\\thebat.exe Не удается найти указанный файл.",
                          "2026-12-13 14:30:05\tend\t0\terror"));
}

TEST(Journal, DeferredStartWritesItsWaitThenTheRunWhenTheTimerFires) {
  JournalRig rig{{"a", "1"}};
  rig.Journaled();
  rig.Select({"a"});
  rig.Sending(1, true);
  rig.Deferred(7, 5);

  // A deferred start only writes the wait line with its hour and minute; the start, message and
  // end lines appear when DeferredTick runs at the clock's new time.
  ASSERT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Waiting);
  rig.clock.now = At(7, 5, 1);
  ASSERT_TRUE(DeferredTick(rig.window, rig.context));

  EXPECT_THAT(rig.Lines(), ElementsAre("2026-12-13 14:30:05\twait\t07:05",
                                       "2026-12-13 07:05:01\tstart\tsend every 1 min\tStorage\tarchive\t1",
                                       "2026-12-13 07:05:01\tmessage\tC:\\data\\a\t1\tGMAILFS: /a [1;a;1]\tsent",
                                       "2026-12-13 07:05:01\tend\t1\tdone"));
}

TEST(Journal, StopDuringADeferredWait) {
  JournalRig rig{{"a", "1"}};
  rig.Journaled();
  rig.Select({"a"});
  rig.Sending(1, true);
  rig.Deferred(22, 30);

  ASSERT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Waiting);
  rig.clock.now = At(15, 0, 0);
  // Cancelling before the timer fires writes a stop and an end with zero messages, at the clock's
  // time of cancelling.
  CancelDeferredStart(rig.window, rig.context);

  EXPECT_THAT(rig.Lines(), ElementsAre("2026-12-13 14:30:05\twait\t22:30", "2026-12-13 15:00:00\tstop",
                                       "2026-12-13 15:00:00\tend\t0\tstop"));
}

TEST(Journal, ARunTakenUpDeclinedOrSetAside) {
  JournalRig rig{{"a", "1"}};
  rig.Journaled();

  // These are called directly, with no run; the set-aside reason's tab becomes a blank like any
  // other field.
  rig.journal.Resume(R"(D:\Архив)", 83);
  rig.journal.ResumeDeclined(R"(C:\prog\Quorvel.run)");
  rig.journal.RunFileSetAside(R"(C:\prog\Quorvel.run.bad)", "line 3:\tnot ours");

  EXPECT_THAT(rig.Lines(),
              ElementsAre("2026-12-13 14:30:05\tresume\tD:\\Архив\t83",
                          "2026-12-13 14:30:05\tdiscard\tC:\\prog\\Quorvel.run",
                          "2026-12-13 14:30:05\tset aside\tC:\\prog\\Quorvel.run.bad\tline 3: not ours"));
}

TEST(Journal, AWaitThatNeverFiredEndsWithHowTheProgramEnded) {
  for (const char* how : {"exit", "logoff"}) {
    SCOPED_TRACE(how);
    JournalRig rig{{"a", "1"}};
    rig.Journaled();
    rig.Select({"a"});
    rig.Sending(1, true);
    rig.Deferred(22, 30);
    ASSERT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Waiting);
    rig.clock.now = At(15, 0, 0);

    // Ending the program during a wait turns the timer off and writes no stop line, only an end
    // with zero messages and the given word.
    DeferredStartEnds(rig.window, rig.context, how);

    EXPECT_FALSE(rig.window.TimerOn());
    EXPECT_THAT(rig.Lines(), ElementsAre("2026-12-13 14:30:05\twait\t22:30",
                                         std::string("2026-12-13 15:00:00\tend\t0\t") + how));
  }
}

// setUp changes the rig before the click; tail holds the expected last lines.
struct RunEndCase {
  const char* what;
  std::function<void(JournalRig&)> setUp;
  std::vector<std::string> tail;  // the journal's last lines, without their time
};

class JournalRunEnd : public ::testing::TestWithParam<RunEndCase> {};

// Every run's end says how it ended.
TEST_P(JournalRunEnd, SaysHowTheRunEnded) {
  JournalRig rig{{"a", "1"}, {"b", "2"}};
  rig.Journaled();
  rig.Select({"a", "b"});
  rig.Sending(1, false);
  GetParam().setUp(rig);

  // Any Error the run lets through is swallowed so the journal's last lines can still be checked.
  try {
    MakeClick(rig.window, rig.context);
  } catch (const Error&) {
  }

  std::vector<std::string> lines = rig.Lines();
  std::vector<std::string> tail;
  // Takes the last tail.size() lines, or all if there are fewer, and drops the first 20
  // characters: the 19-character time stamp and its tab.
  for (std::size_t i = lines.size() - std::min(lines.size(), GetParam().tail.size()); i < lines.size(); ++i)
    tail.push_back(lines[i].substr(20));
  EXPECT_EQ(tail, GetParam().tail);
}

// A stop requested in the first pause writes "stop" before an end counting one message, while
// EndProgram writes no stop line and ends with "logoff". The two error cases end with count 2
// because both messages went out before the re-read.
INSTANTIATE_TEST_SUITE_P(
    Ends, JournalRunEnd,
    ::testing::Values(
        RunEndCase{"done", [](JournalRig&) {}, {"end\t2\tdone"}},
        RunEndCase{"stop", [](JournalRig& r) { r.waiter.during = [&r] { r.window.RequestStop(StopRequest::Stop); }; },
                   {"stop", "end\t1\tstop"}},
        RunEndCase{"logoff",
                   [](JournalRig& r) { r.waiter.during = [&r] { r.window.RequestStop(StopRequest::EndProgram); }; },
                   {"end\t1\tlogoff"}},
        RunEndCase{"client_not_started", [](JournalRig& r) { r.processes.succeed = false; },
                   {"error\tc:\\bat\\thebat.exe The system cannot find the file specified.", "end\t0\terror"}},
        // The error box of the run's end, the folder gone at the re-read.
        RunEndCase{"folder_gone_at_the_end", [](JournalRig& r) { r.window.SetRereader([] { return std::nullopt; }); },
                   {std::string("error\t") + PlainWindow::kRereadError, "end\t2\terror"}},
        RunEndCase{"raised",
                   [](JournalRig& r) {
                     // The raised Error's text is logged with a period added, as "Boom." shows.
                     r.window.SetRereader([]() -> std::optional<std::vector<std::string>> { throw Error("Boom"); });
                   },
                   {"error\tBoom.", "end\t2\terror"}}),
    [](const auto& info) { return std::string(info.param.what); });

// A run writes a line a message: a journal past its bound while the program
// stays open starts anew at the next run, with its mark, and so does one the
// user removed meanwhile.
TEST(Journal, EachRunRotatesAndANewJournalGetsItsMark) {
  JournalRig rig{{"a", "1"}};
  rig.Journaled();
  // Rotate at start-up and a Stop line give the journal its mark. The file is then replaced by one
  // reporting 2000000 bytes, past the bound, so the next run moves it to .1 and starts anew.
  rig.journal.Rotate();  // at start-up
  rig.journal.Stop();    // a line: the journal now has its mark
  rig.files.AddFile(kLog, "\xEF\xBB\xBF" "long\r\n").size = 2000000;
  rig.Select({"a"});

  MakeClick(rig.window, rig.context);

  ASSERT_NE(rig.files.Find(std::string(kLog) + ".1"), nullptr);
  EXPECT_EQ(rig.files.Find(std::string(kLog) + ".1")->content, "\xEF\xBB\xBF" "long\r\n");
  EXPECT_EQ(rig.Lines().size(), 3u);  // start, message, end; Lines checks the mark

  // A journal removed between runs is recreated by the next run, again with its mark, which Lines
  // checks.
  rig.files.Remove(kLog);
  rig.Select({"a"});
  MakeClick(rig.window, rig.context);
  EXPECT_EQ(rig.Lines().size(), 3u);
}

TEST(Journal, AFailureToWriteNeverHoldsUpTheRun) {
  JournalRig rig{{"a", "1"}, {"b", "2"}};
  rig.Journaled();
  rig.Select({"a", "b"});
  rig.Sending(1, false);
  // A journal locked for writing changes nothing about the run: both messages start, the
  // one-second pause happens and no error box appears.
  rig.files.AddFile(kLog, "\xEF\xBB\xBF" "earlier\r\n").lockedForWriting = true;

  MakeClick(rig.window, rig.context);

  EXPECT_EQ(rig.processes.started.size(), 2u);
  EXPECT_THAT(rig.waiter.pauses, ElementsAre(1000));
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("a", "b"));
  EXPECT_THAT(rig.dialogs.errors, IsEmpty());
  EXPECT_EQ(rig.files.Find(kLog)->content, "\xEF\xBB\xBF" "earlier\r\n");
}

TEST(Journal, FollowsTheSettingsFile) {
  FakeFileSystem files;
  FakeClock clock;
  Journal journal(files, clock);
  // Until PlaceBeside is called the path is empty, and writing a line neither writes anything nor
  // fails.
  EXPECT_EQ(journal.Path(), "");
  journal.Error("written nowhere");  // no place yet: nothing is written, nothing fails
  journal.PlaceBeside(R"(C:\Users\Анна\AppData\Local\Quorvel\Quorvel.ini)");
  EXPECT_EQ(journal.Path(), R"(C:\Users\Анна\AppData\Local\Quorvel\Quorvel.log)");
  journal.PlaceBeside(R"(D:\tools\Quorvel\Quorvel.ini)");
  EXPECT_EQ(journal.Path(), R"(D:\tools\Quorvel\Quorvel.log)");
}

struct RotateCase {
  const char* what;
  // The case's size is set on the file entry; 0 means no journal is added.
  std::uint64_t size;  // of Quorvel.log; 0: none
  bool olderReadOnly;  // Quorvel.log.1 can't be replaced
  bool rotated;
};

class JournalRotate : public ::testing::TestWithParam<RotateCase> {};

// The bound is strict: 1048576 bytes stays and 1048577 rotates. A read-only .1 prevents rotation,
// and the current journal stays in place.
TEST_P(JournalRotate, AboveOneMegabyteAtStartUpBecomesTheOlderOne) {
  JournalRig rig{{"a", "1"}};
  rig.Journaled();
  const std::string older = std::string(kLog) + ".1";
  if (GetParam().size > 0) rig.files.AddFile(kLog, "current").size = GetParam().size;
  rig.files.AddFile(older, "older").readOnly = GetParam().olderReadOnly;

  rig.journal.Rotate();
  rig.journal.Stop();

  if (GetParam().rotated) {
    ASSERT_NE(rig.files.Find(older), nullptr);
    EXPECT_EQ(rig.files.Find(older)->content, "current");
    // After rotating, the new journal holds only the stop line that followed Rotate.
    EXPECT_THAT(rig.Lines(), ElementsAre("2026-12-13 14:30:05\tstop"));  // a new one, with its mark
  } else {
    EXPECT_EQ(rig.files.Find(older)->content, "older");
    if (GetParam().size > 0) {
      // Only a prefix is checked, because Stop appended a line to the journal that was kept.
      EXPECT_EQ(rig.files.Find(kLog)->content.rfind("current", 0), 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, JournalRotate,
                         ::testing::Values(RotateCase{"none", 0, false, false},
                                           RotateCase{"exactly_one_megabyte", 1048576, false, false},
                                           RotateCase{"one_byte_more", 1048577, false, true},
                                           RotateCase{"older_cannot_be_replaced", 5000000, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace quorvel::testing
