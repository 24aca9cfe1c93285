// Quorvel.run as the making run and the start command write it, read back
// the way start-up reads it: what a run cut short at any point offers again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "making/resume.h"
#include "making/start_command.h"
#include "unit/making/fake_run_files.h"
#include "unit/making/making_rig.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = FileMark::State;

constexpr const char* kRunFile = R"(C:\prog\Quorvel.run)";

constexpr std::uint32_t At(int h, int m, int s) {
  return static_cast<std::uint32_t>(((h * 60 + m) * 60 + s) * 1000);
}

// A rig whose runs remember themselves in C:\prog\Quorvel.run.
struct RememberingRig : MakingRig {
  FakeRunFiles runFiles;
  std::unique_ptr<RunFileWriter> writer = std::make_unique<RunFileWriter>(runFiles, kRunFile);

  RememberingRig(std::initializer_list<std::pair<std::string, std::string>> listed) : MakingRig(listed) {
    context.runFile = writer.get();
    clock.now = At(22, 30, 41);
  }

  // The file as a start-up would read it now.
  StoredRun Stored() { return LoadRun(runFiles, kRunFile); }
  static StoredRun StoredFrom(const std::string& bytes) {
    FakeRunFiles disk;
    disk.files[kRunFile].bytes = bytes;
    return LoadRun(disk, kRunFile);
  }
  std::vector<State> Marks(const StoredRun& stored) {
    std::vector<State> out;
    for (const FileMark& mark : stored.state.marks) out.push_back(mark.state);
    return out;
  }
  ResumeOffer Offer(const StoredRun& stored) {
    return MakeResumeOffer(stored.state, CheckFolder(files, stored.state.record));
  }
};

// The run killed while the client is being started for the third file: what
// the disk held at that moment is what the next start reads.
TEST(RememberedRun, AFileCutWhileItWasHandedOnIsOfferedAgainAndNamed) {
  RememberingRig rig{{"a.zip", "1"}, {"b.zip", "2"}, {"c.zip", "3"}, {"d.zip", "4"}, {"e.zip", "5"}};
  rig.Select({"a.zip", "b.zip", "c.zip", "d.zip", "e.zip"});
  rig.Sending(30, false);
  std::string onDisk;
  rig.processes.during = [&] {
    if (rig.processes.started.size() == 3) onDisk = rig.runFiles.Bytes(kRunFile);
  };

  MakeClick(rig.window, rig.context);
  ASSERT_FALSE(onDisk.empty());

  StoredRun stored = RememberingRig::StoredFrom(onDisk);
  ASSERT_EQ(stored.status, StoredRun::Status::Found) << stored.why;
  EXPECT_THAT(stored.state.record.files, ElementsAre("a.zip", "b.zip", "c.zip", "d.zip", "e.zip"));
  EXPECT_EQ(stored.state.record.kind, RunRecord::Kind::Run);
  EXPECT_EQ(stored.state.record.inputs.CB_Acc, "Storage");
  EXPECT_EQ(stored.state.record.inputs.RxSpin_MSentPeriod, 30);
  EXPECT_EQ(stored.state.record.Folder(), MakingRig::kFolder);
  EXPECT_THAT(rig.Marks(stored),
              ElementsAre(State::Done, State::Done, State::Started, State::NotStarted, State::NotStarted));
  ResumeOffer offer = rig.Offer(stored);
  EXPECT_EQ(offer.kind, ResumeOffer::Kind::Ask);
  EXPECT_EQ(offer.text,
            "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 2 из 5 файлов. "
            "Выбрать оставшиеся 3, чтобы продолжить кнопкой «Запуск»?\n\n"
            "Письмо с файлом c.zip могло уйти: он выбран снова.");
  EXPECT_THAT(offer.select, ElementsAre("c.zip", "d.zip", "e.zip"));

  // The run itself went to its end: every file done, nothing is kept.
  EXPECT_FALSE(rig.runFiles.Exists(kRunFile));
}

// Only the selected files, in list order, make the run's list.
TEST(RememberedRun, ARunStoppedKeepsTheFilesNotStarted) {
  RememberingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
  rig.Select({"a", "c", "d"});
  rig.Sending(1, true);
  rig.waiter.during = [&] { rig.window.RequestStop(StopRequest::Stop); };

  MakeClick(rig.window, rig.context);

  ASSERT_EQ(rig.processes.started.size(), 1u);
  StoredRun stored = rig.Stored();  // closed at the run's end: readable at once
  ASSERT_EQ(stored.status, StoredRun::Status::Found) << stored.why;
  EXPECT_THAT(stored.state.record.files, ElementsAre("a", "c", "d"));
  EXPECT_THAT(rig.Marks(stored), ElementsAre(State::Done, State::NotStarted, State::NotStarted));
  EXPECT_THAT(rig.Offer(stored).select, ElementsAre("c", "d"));
}

// A file without a message is failed with its reason and offered again; a
// start of the client that fails ends the run and leaves the rest not done.
TEST(RememberedRun, FailedFilesAndARunEndedEarlyKeepTheFile) {
  RememberingRig rig{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  rig.Select({"a", "b", "c"});
  rig.files.Remove(std::string(MakingRig::kFolder) + "\\a");  // gone since it was listed
  rig.processes.succeed = false;

  MakeClick(rig.window, rig.context);

  StoredRun stored = rig.Stored();
  ASSERT_EQ(stored.status, StoredRun::Status::Found) << stored.why;
  EXPECT_THAT(rig.Marks(stored), ElementsAre(State::Failed, State::Failed, State::NotStarted));
  EXPECT_EQ(stored.state.marks[0].reason, FakeFileSystem::kNotFound);
  EXPECT_NE(stored.state.marks[1].reason.find(rig.processes.whyNot), std::string::npos)
      << stored.state.marks[1].reason;
}

TEST(RememberedRun, ARunWithEveryFileDoneLeavesNoFile) {
  RememberingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  rig.runFiles.files[kRunFile].bytes = "an older run's file";

  MakeClick(rig.window, rig.context);

  EXPECT_EQ(rig.processes.started.size(), 2u);
  EXPECT_FALSE(rig.runFiles.Exists(kRunFile));
}

// Another copy of the program is running a run of its own: this run goes on
// and never touches that copy's file.
TEST(RememberedRun, AFileHeldByAnotherCopyIsLeftAlone) {
  RememberingRig rig{{"a", "1"}};
  rig.Select({"a"});
  rig.runFiles.files[kRunFile] = {"the other copy's run", true};

  MakeClick(rig.window, rig.context);

  EXPECT_EQ(rig.processes.started.size(), 1u);
  EXPECT_EQ(rig.runFiles.Bytes(kRunFile), "the other copy's run");
  EXPECT_EQ(rig.Stored().status, StoredRun::Status::InUse);
}

TEST(RememberedRun, ADeferredWaitIsRememberedAndRewrittenAsARunWhenItFires) {
  RememberingRig rig{{"a", "1"}, {"b", "2"}};
  rig.Select({"a", "b"});
  rig.Sending(1, true);
  rig.Deferred(23, 15);
  ASSERT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Waiting);

  // Killed while it waits.
  StoredRun waiting = RememberingRig::StoredFrom(rig.runFiles.Bytes(kRunFile));
  ASSERT_EQ(waiting.status, StoredRun::Status::Found) << waiting.why;
  EXPECT_EQ(waiting.state.record.kind, RunRecord::Kind::Wait);
  EXPECT_EQ(waiting.state.record.waitHour, 23);
  EXPECT_EQ(waiting.state.record.waitMinute, 15);
  ResumeOffer offer = rig.Offer(waiting);
  EXPECT_EQ(offer.text,
            "Отправка, отложенная до 23:15, не состоялась: обработано 0 из 2 файлов. "
            "Выбрать оставшиеся 2, чтобы продолжить кнопкой «Запуск»?");
  EXPECT_TRUE(offer.inputs.RB_TWait);

  // Fired, and killed in the pause after the first message.
  std::string onDisk;
  rig.waiter.during = [&] { onDisk = rig.runFiles.Bytes(kRunFile); };
  rig.clock.now = At(23, 15, 1);
  ASSERT_TRUE(DeferredTick(rig.window, rig.context));
  StoredRun running = RememberingRig::StoredFrom(onDisk);
  ASSERT_EQ(running.status, StoredRun::Status::Found) << running.why;
  EXPECT_EQ(running.state.record.kind, RunRecord::Kind::Run);
  EXPECT_EQ(running.state.record.started.hour, 23);
  EXPECT_THAT(rig.Marks(running), ElementsAre(State::Done, State::NotStarted));
  EXPECT_TRUE(rig.Offer(running).inputs.RB_TAfterMake);
  EXPECT_FALSE(rig.runFiles.Exists(kRunFile));
}

TEST(RememberedRun, ADeferredWaitStoppedRemovesTheFileAndOneEndedByExitKeepsIt) {
  for (bool stopped : {true, false}) {
    RememberingRig rig{{"a", "1"}};
    rig.Select({"a"});
    rig.Sending(1, true);
    rig.Deferred(23, 15);
    ASSERT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Waiting);
    ASSERT_TRUE(rig.runFiles.Exists(kRunFile));

    if (stopped) {
      CancelDeferredStart(rig.window, rig.context);
      EXPECT_FALSE(rig.runFiles.Exists(kRunFile));
    } else {
      DeferredStartEnds(rig.window, rig.context, "exit");
      rig.context.runFile = nullptr;
      rig.writer.reset();  // the program ends
      EXPECT_EQ(rig.Stored().status, StoredRun::Status::Found);
    }
    EXPECT_THAT(rig.processes.started, IsEmpty());
  }
}

}  // namespace
}  // namespace quorvel::testing
