/*
 * These tests cover StartCommand's input checks and its choice between running at once and
 * waiting, plus DeferredTick's firing and the InStartSpan window, all on a MakingRig. The rig
 * records locks, timer changes, process starts, pauses and selections in order, and Summary is
 * compared against the sequence each path must produce. A refused start must leave that record
 * empty and the sent folder uncreated. A waiting start must leave the window locked with the timer
 * running until a tick inside the span runs the job.
 */
#include "making/start_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "unit/making/making_rig.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::uint32_t At(int h, int m, int s, int ms = 0) {
  // Milliseconds since midnight. At(10, 0, 5, 1) is 36 005 001, one past the span's end.
  return static_cast<std::uint32_t>(((h * 60 + m) * 60 + s) * 1000 + ms);
}

struct CheckCase {
  const char* what;
  std::string account, recipients;
  bool fileSelected;
  // The one message the first failing check shows.
  const char* message;  // nullptr: all checks pass
};

class StartChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(StartChecks, FirstFailingCheckShowsItsMessageAndChangesNothing) {
  MakingRig rig{{"a.txt", "1"}};
  // Removed first, so a created sent folder shows that the run truly started.
  rig.files.Remove(MakingRig::kSentDir);
  rig.window.Inputs().CB_Acc = GetParam().account;
  rig.window.Inputs().Edit_To = GetParam().recipients;
  if (GetParam().fileSelected) rig.Select({"a.txt"});

  StartOutcome outcome = StartCommand(rig.window, rig.context);

  // The checks run account, then recipient, then file. Only the first failure is shown, and
  // nothing is locked or started.
  if (GetParam().message) {
    EXPECT_EQ(outcome, StartOutcome::Refused);
    EXPECT_THAT(rig.dialogs.messages, ElementsAre(GetParam().message));
    EXPECT_THAT(rig.log, IsEmpty());  // no lock, no start
    EXPECT_FALSE(rig.files.IsFolder(MakingRig::kSentDir));
  } else {
    EXPECT_EQ(outcome, StartOutcome::Ran);
    EXPECT_THAT(rig.dialogs.messages, IsEmpty());
    EXPECT_EQ(rig.processes.started.size(), 1u);
    EXPECT_TRUE(rig.files.IsFolder(MakingRig::kSentDir));
  }
  EXPECT_FALSE(rig.window.Locked());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StartChecks,
    ::testing::Values(CheckCase{"all_missing", "", "", false, "Выберите почтовый ящик."},
                      CheckCase{"no_account", "", "archive", true, "Выберите почтовый ящик."},
                      CheckCase{"no_recipients_no_file", "Storage", "", false, "Укажите адрес получателя."},
                      CheckCase{"no_file", "Storage", "archive", false, "Выберите файлы аттачей."},
                      CheckCase{"blanks_are_text", " ", " ", true, nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

struct ModeCase {
  const char* what;
  bool onlyMake, afterMake;
  StartOutcome outcome;
};

class StartModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(StartModes, RunsAtOnceUnlessSendingIsPutOff) {
  MakingRig rig{{"a", "1"}};
  rig.Select({"a"});
  WindowInputs& in = rig.window.Inputs();
  in.RB_MOnlyMake = GetParam().onlyMake;
  in.RB_MSentPeriod = !GetParam().onlyMake;
  in.RB_TAfterMake = GetParam().afterMake;
  in.RB_TWait = !GetParam().afterMake;
  // With the time option set to wait, the run is put off only when sending is also chosen.
  // Only-make runs at once either way.
  in.RxSpin_THour = 10;

  EXPECT_EQ(StartCommand(rig.window, rig.context), GetParam().outcome);

  if (GetParam().outcome == StartOutcome::Ran) {
    EXPECT_THAT(rig.Summary(),
                ElementsAre("lock", "lock", R"(start C:\data\a)", "reread", "select a", "unlock"));
    EXPECT_FALSE(rig.window.Locked());
    EXPECT_FALSE(rig.window.TimerOn());
  } else {
    EXPECT_THAT(rig.Summary(), ElementsAre("lock", "timer on"));
    EXPECT_TRUE(rig.window.Locked());
    EXPECT_TRUE(rig.window.TimerOn());
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StartModes,
                         ::testing::Values(ModeCase{"only_make_after", true, true, StartOutcome::Ran},
                                           ModeCase{"only_make_with_wait_checked", true, false,
                                                    StartOutcome::Ran},
                                           ModeCase{"send_after_making", false, true, StartOutcome::Ran},
                                           ModeCase{"send_later", false, false, StartOutcome::Waiting}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(StartCommand, NoTimerShowsTheErrorAndUnlocks) {
  MakingRig rig{{"a", "1"}};
  rig.Select({"a"});
  rig.Sending(1, true);
  rig.window.Inputs().RB_TAfterMake = false;
  rig.window.Inputs().RB_TWait = true;
  rig.window.SetTimerAvailable(false);

  // The window is unlocked and nothing is started, so the user can try again.
  EXPECT_EQ(StartCommand(rig.window, rig.context), StartOutcome::NoTimer);

  EXPECT_THAT(rig.dialogs.errors, ElementsAre("Not enough timers available."));
  EXPECT_FALSE(rig.window.Locked());
  EXPECT_FALSE(rig.window.TimerOn());
  EXPECT_THAT(rig.processes.started, IsEmpty());
}

TEST(DeferredStart, TicksBeforeAndAfterTheSpanDoNothingAndOneInsideRunsOnce) {
  MakingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  rig.Sending(1, true);
  rig.Deferred(10, 0);
  ASSERT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Waiting);

  // One millisecond before 10:00:00, one after 10:00:05 and a minute later are all outside the
  // span, and the job stays waiting.
  for (std::uint32_t now : {At(9, 59, 59, 999), At(10, 0, 5, 1), At(10, 1, 0)}) {
    rig.clock.now = now;
    EXPECT_FALSE(DeferredTick(rig.window, rig.context)) << now;
  }
  EXPECT_THAT(rig.processes.started, IsEmpty());
  EXPECT_TRUE(rig.window.Locked());
  EXPECT_TRUE(rig.window.TimerOn());

  rig.log.clear();
  rig.clock.now = At(10, 0, 3);
  // The first tick inside the span turns the timer off and runs the job through to unlocking.
  EXPECT_TRUE(DeferredTick(rig.window, rig.context));

  // The timer goes off before the run, whose pause handles events.
  EXPECT_THAT(rig.Summary(), ElementsAre("timer off", "lock", R"(start C:\data\a)", "pause 60000", "events",
                                         R"(start C:\data\b)", "reread", "select a", "select b", "unlock"));
  EXPECT_FALSE(rig.window.TimerOn());
  EXPECT_FALSE(rig.window.Locked());
}

struct SpanCase {
  int hour, minute;
  std::uint32_t now;
  bool in;
};

class StartSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(StartSpan, CoversFiveSecondsFromTheMinuteBothEndsIncluded) {
  const SpanCase& c = GetParam();
  // Span cases: a minute's span runs from its first millisecond to the end of second 5, both ends
  // included. Midnight does not wrap: 23:59 is not matched at 0, and 0:00 is not matched at
  // 23:59:59.999.
  EXPECT_EQ(InStartSpan(c.hour, c.minute, c.now), c.in) << c.hour << ":" << c.minute << " at " << c.now;
}

INSTANTIATE_TEST_SUITE_P(
    Times, StartSpan,
    ::testing::Values(SpanCase{10, 0, At(10, 0, 0), true}, SpanCase{10, 0, At(10, 0, 2, 500), true},
                      SpanCase{10, 0, At(10, 0, 5), true}, SpanCase{10, 0, At(10, 0, 5, 1), false},
                      SpanCase{10, 0, At(9, 59, 59, 999), false}, SpanCase{10, 30, At(10, 0, 0), false},
                      SpanCase{0, 0, 0, true}, SpanCase{0, 0, At(0, 0, 5), true},
                      SpanCase{0, 0, At(23, 59, 59, 999), false}, SpanCase{23, 59, At(23, 59, 0), true},
                      SpanCase{23, 59, At(23, 59, 5), true}, SpanCase{23, 59, At(23, 59, 5, 1), false},
                      SpanCase{23, 59, 0, false}));

}  // namespace
}  // namespace quorvel::testing
