// Stopping a run or a deferred start, and the progress a run reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "making/making_run.h"
#include "making/start_command.h"
#include "platform/error.h"
#include "unit/making/making_rig.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Phase = RunProgress::Phase;

// Milliseconds since midnight; for example, At(0, 1, 0) is 60000, and At(24, 0, 0), one whole day,
// serves as the wrap modulus below.
constexpr std::uint32_t At(int h, int m, int s) {
  return static_cast<std::uint32_t>(((h * 60 + m) * 60 + s) * 1000);
}

// The waiter hook runs inside each pause. The stop asked in the second pause ends the run once
// that pause is over: it re-reads, selects only the started files a and b, then unlocks. Each
// 300000 is 5 minutes.
TEST(StopRun, InAPauseEndsTheRunAsARunEnds) {
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
  rig.Select({"a", "b", "c", "d"});
  rig.Sending(5, true);
  int pauses = 0;
  rig.waiter.during = [&] {
    if (++pauses == 2) rig.window.RequestStop(StopRequest::Stop);
  };

  MakeClick(rig.window, rig.context);

  // The pause in which the stop came is the last thing before the run's end;
  // no events are handled after it and no further file is started.
  EXPECT_THAT(rig.Summary(), ElementsAre("lock", R"(start C:\data\a)", "pause 300000", "events",
                                         R"(start C:\data\b)", "pause 300000", "reread", "select a",
                                         "select b", "unlock"));
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("a", "b"));
  EXPECT_FALSE(rig.window.Locked());
  // A default RunProgress is the idle report that closes every run.
  EXPECT_EQ(rig.window.Progress().back(), RunProgress{});
}

// With period 0 there is no pause, only an events step between starts, so a stop raised while
// events are handled ends the run after the first file.
TEST(StopRun, BetweenTwoStartsOfAPeriodZeroRun) {
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  rig.Select({"a", "b", "c"});
  rig.Sending(0, false);
  rig.window.SetPendingEvents([&] { rig.window.RequestStop(StopRequest::Stop); });

  MakeClick(rig.window, rig.context);

  EXPECT_THAT(rig.Summary(),
              ElementsAre("lock", R"(start C:\data\a)", "events", "reread", "select a", "unlock"));
  EXPECT_THAT(rig.waiter.pauses, IsEmpty());
}

// A stop asked before the click does not carry over into the new run, so both files start.
TEST(StopRun, ANewRunStartsWithoutTheOldStop) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  rig.Sending(1, false);
  rig.window.RequestStop(StopRequest::Stop);  // asked after an earlier run had ended

  MakeClick(rig.window, rig.context);

  EXPECT_EQ(rig.processes.started.size(), 2u);
}

// EndProgram asked in the first pause cuts the summary off at that pause: no re-read, no selection
// and no unlock follow.
TEST(StopRun, EndOfTheLogonEndsTheRunWithNothingMoreDone) {
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  rig.Select({"a", "b", "c"});
  rig.Sending(2, false);
  rig.waiter.during = [&] { rig.window.RequestStop(StopRequest::EndProgram); };

  MakeClick(rig.window, rig.context);

  // No further start, no re-read: the program is about to end.
  EXPECT_THAT(rig.Summary(), ElementsAre("lock", R"(start C:\data\a)", "pause 2000"));
}

// While waiting, progress carries the fire time At(22, 30, 0) with zero counts. Cancelling turns
// the timer off, unlocks, reports idle and starts nothing.
TEST(StopRun, DuringADeferredWaitUnlocksAndMakesNothing) {
  MakingRig rig{{"a", "1"}};
  rig.Select({"a"});
  rig.Sending(1, true);
  rig.Deferred(22, 30);
  ASSERT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Waiting);
  EXPECT_THAT(rig.window.Progress(), ElementsAre(RunProgress{Phase::Waiting, 0, 0, At(22, 30, 0)}));

  CancelDeferredStart(rig.window, rig.context);

  EXPECT_FALSE(rig.window.TimerOn());
  EXPECT_FALSE(rig.window.Locked());
  EXPECT_EQ(rig.window.Progress().back(), RunProgress{});
  EXPECT_TRUE(rig.processes.started.empty());
}

TEST(RunProgressReport, CountsEachMessageAndTheTimeOfTheNext) {
  MakingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
  rig.Select({"b", "c", "d"});
  rig.Sending(2, true);
  rig.clock.now = At(23, 59, 0);
  // Each pause moves the clock two minutes, wrapping at midnight, so from 23:59 the next-message
  // times are 00:01 and then 00:03.
  rig.waiter.during = [&] { rig.clock.now = (rig.clock.now + 120000) % At(24, 0, 0); };

  MakeClick(rig.window, rig.context);

  // Only the first pause crosses midnight, so only it carries a day and month (14, 12). The second
  // is already on that day and leaves them zero, and the last file has no pause after it.
  EXPECT_THAT(rig.window.Progress(),
              ElementsAre(RunProgress{Phase::Starting, 1, 3, 0}, RunProgress{Phase::Pausing, 1, 3, At(0, 1, 0), 14, 12},
                          RunProgress{Phase::Starting, 2, 3, 0}, RunProgress{Phase::Pausing, 2, 3, At(0, 3, 0)},
                          RunProgress{Phase::Starting, 3, 3, 0}, RunProgress{}));
}

// A pause case: the period in minutes, the expected time of the next message, and its day and
// month, zero meaning today.
struct NextDateCase {
  const char* what;
  int period;  // minutes
  std::uint32_t at;
  int day, month;  // of the next message; 0: today
};

class RunProgressNextDate : public ::testing::TestWithParam<NextDateCase> {};

// A pause past midnight names the date of the next message.
TEST_P(RunProgressNextDate, NamesTheDateWhenTheNextIsNotToday) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  rig.Sending(GetParam().period, true);
  rig.clock.now = At(23, 0, 0);
  rig.clock.year = 2026;
  rig.clock.month = 12;
  rig.clock.day = 31;

  MakeClick(rig.window, rig.context);

  RunProgress pausing{Phase::Pausing, 1, 2, GetParam().at};
  pausing.day = GetParam().day;
  pausing.month = GetParam().month;
  EXPECT_THAT(rig.window.Progress(), ::testing::Contains(pausing));
}

// Starting at 23:00 on the year's last day: 59 minutes stays today at 23:59, and 60 reaches 00:00
// on 1 January. 9999 minutes is 6 days 22:39, so the next message falls at 21:39 on 7 January.
INSTANTIATE_TEST_SUITE_P(Pauses, RunProgressNextDate,
                         ::testing::Values(NextDateCase{"today", 59, At(23, 59, 0), 0, 0},
                                           NextDateCase{"tomorrow_new_year", 60, At(0, 0, 0), 1, 1},
                                           NextDateCase{"longest", 9999, At(21, 39, 0), 7, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

// The rereader throws, and the Error escapes MakeClick, yet idle is still reported last. With no
// Sending set there are no pauses, only one Starting report per file.
TEST(RunProgressReport, OnlyCreatingReportsNoPauseAndEndsIdleAfterAnError) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  rig.window.SetRereader([]() -> std::optional<std::vector<std::string>> { throw Error("gone"); });

  EXPECT_THROW(MakeClick(rig.window, rig.context), Error);

  EXPECT_THAT(rig.window.Progress(), ElementsAre(RunProgress{Phase::Starting, 1, 2, 0},
                                                 RunProgress{Phase::Starting, 2, 2, 0}, RunProgress{}));
}

}  // namespace
}  // namespace quorvel::testing
