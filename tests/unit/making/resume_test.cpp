// Taking up a run cut short: what start-up finds in Quorvel.run, and the
// question, the selection and the inputs it offers.
#include "making/resume.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "unit/making/fake_run_files.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = FileMark::State;
using Kind = ResumeOffer::Kind;

// Counts from one, so the zero-based mark i belongs to file(i+1).zip; for example, marks[2] is
// file3.zip.
std::vector<std::string> Names(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back("file" + std::to_string(i) + ".zip");
  return names;
}

// The first `done` marks are Done and the rest keep the default FileMark. The stored inputs
// describe a wait until 22:15, so tests can see what MakeResumeOffer rewrites.
RunState StateOf(int files, int done) {
  RunState s;
  s.record.started = {2026, 12, 13, 22, 30, 41};
  s.record.inputs.DLBox = R"(D:\Архив)";
  s.record.inputs.RB_TAfterMake = false;
  s.record.inputs.RB_TWait = true;
  s.record.inputs.RxSpin_THour = 22;
  s.record.inputs.RxSpin_TMin = 15;
  s.record.files = Names(files);
  s.marks.resize(static_cast<std::size_t>(files));
  for (int i = 0; i < done; ++i) s.marks[static_cast<std::size_t>(i)].state = State::Done;
  return s;
}

// Reachable folder with every listed file present; present is sized from files, so its indexes
// line up with marks.
FolderCheck AllThere(const RunState& s) { return {true, std::vector<bool>(s.record.files.size(), true)}; }

// 120 files with 37 done leave 120 - 37 = 83 to select, from file38.zip to file120.zip. The route
// passes through unchanged, and the stored wait inputs come back switched to after-make.
TEST(ResumeOffer, ThirtySevenOfAHundredAndTwenty) {
  RunState s = StateOf(120, 37);
  s.record.route = RunRecord::Route::Smtp;
  ResumeOffer offer = MakeResumeOffer(s, AllThere(s));
  EXPECT_EQ(offer.kind, Kind::Ask);
  EXPECT_EQ(offer.text,
            "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 37 из 120 файлов. "
            "Выбрать оставшиеся 83, чтобы продолжить кнопкой «Запуск»?");
  ASSERT_EQ(offer.select.size(), 83u);
  EXPECT_EQ(offer.select.front(), "file38.zip");
  EXPECT_EQ(offer.select.back(), "file120.zip");
  EXPECT_EQ(offer.route, RunRecord::Route::Smtp);
  // A run that had started comes back as "После создания".
  EXPECT_TRUE(offer.inputs.RB_TAfterMake);
  EXPECT_FALSE(offer.inputs.RB_TWait);
  EXPECT_EQ(offer.inputs.DLBox, R"(D:\Архив)");
  EXPECT_THAT(offer.inputs.FLBox.names, IsEmpty());
}

// Nothing left gives None even with a default FolderCheck, which the unreachable test shows is
// unreachable, so the all-done case is decided before the folder is looked at.
TEST(ResumeOffer, EveryFileDoneOffersNothing) {
  RunState s = StateOf(3, 3);
  ResumeOffer offer = MakeResumeOffer(s, AllThere(s));
  EXPECT_EQ(offer.kind, Kind::None);
  EXPECT_EQ(offer.text, "");
  EXPECT_THAT(offer.select, IsEmpty());
  // Whether the folder is there or not.
  EXPECT_EQ(MakeResumeOffer(s, FolderCheck{}).kind, Kind::None);
}

// A Started mark does not count as processed: 2 of 5 are done, three are offered, and the started
// file is named because its message may already have gone.
TEST(ResumeOffer, AFileStartedButNotDoneIsSelectedAndNamed) {
  RunState s = StateOf(5, 2);
  s.marks[2].state = State::Started;
  ResumeOffer offer = MakeResumeOffer(s, AllThere(s));
  EXPECT_EQ(offer.text,
            "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 2 из 5 файлов. "
            "Выбрать оставшиеся 3, чтобы продолжить кнопкой «Запуск»?\n\n"
            "Письмо с файлом file3.zip могло уйти: он выбран снова.");
  EXPECT_THAT(offer.select, ElementsAre("file3.zip", "file4.zip", "file5.zip"));

  // A second started file switches the closing sentence to its plural form, with the names joined
  // by a comma.
  s.marks[3].state = State::Started;  // only a hostile file has two, but it reads right
  EXPECT_THAT(MakeResumeOffer(s, AllThere(s)).text,
              ::testing::EndsWith("\n\nПисьма с файлами file3.zip, file4.zip могли уйти: они выбраны снова."));
}

// StateOf(4, 4) with two marks then overwritten as Failed counts 2 of 4 as processed. The failed
// files are selected again and listed with their reasons.
TEST(ResumeOffer, FailedFilesAreSelectedAndNamedWithTheirReasons) {
  RunState s = StateOf(4, 4);
  s.marks[1] = {State::Failed, "552 5.3.4 Message too big"};
  s.marks[3] = {State::Failed, "copy failed:\r\nno space"};
  ResumeOffer offer = MakeResumeOffer(s, AllThere(s));
  EXPECT_EQ(offer.kind, Kind::Ask);
  // The reason's CR LF pair becomes two spaces, so each failed file stays on one line.
  EXPECT_EQ(offer.text,
            "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 2 из 4 файлов. "
            "Выбрать оставшиеся 2, чтобы продолжить кнопкой «Запуск»?\n\n"
            "Не удалось обработать, выбраны снова:\n"
            "file2.zip — 552 5.3.4 Message too big\n"
            "file4.zip — copy failed:  no space");
  EXPECT_THAT(offer.select, ElementsAre("file2.zip", "file4.zip"));
}

// 20 files, 3 done, and indexes 0 and 4..15 are absent. Index 0 is done and ignored, which leaves
// 12 gone (file5..file16): ten are named, then "и ещё 2". Selected are file4 plus file17..file20,
// 5 in all.
TEST(ResumeOffer, GoneFilesAreNamedNotSelectedAndCountedPastTen) {
  RunState s = StateOf(20, 3);
  s.marks[4] = {State::Failed, "refused"};
  FolderCheck folder = AllThere(s);
  for (std::size_t i : {0u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u}) folder.present[i] = false;
  ResumeOffer offer = MakeResumeOffer(s, folder);
  EXPECT_EQ(offer.kind, Kind::Ask);
  // file1 was done: gone or not, it is no concern. file5 failed, but is gone.
  EXPECT_EQ(offer.text,
            "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 3 из 20 файлов. "
            "Выбрать оставшиеся 5, чтобы продолжить кнопкой «Запуск»?\n\n"
            "Нет в папке, не выбраны:\nfile5.zip\nfile6.zip\nfile7.zip\nfile8.zip\nfile9.zip\nfile10.zip\n"
            "file11.zip\nfile12.zip\nfile13.zip\nfile14.zip\nи ещё 2");
  EXPECT_THAT(offer.select, ElementsAre("file4.zip", "file17.zip", "file18.zip", "file19.zip", "file20.zip"));

  // Exactly ten: no "и ещё".
  folder.present[14] = folder.present[15] = true;
  // Indexes 14 and 15 present again leave exactly ten gone, file5..file14, so the list ends on the
  // tenth name with no tail.
  EXPECT_THAT(MakeResumeOffer(s, folder).text, ::testing::EndsWith("file14.zip"));
}

// After 1 done, the started and the not-started file are both absent. Nothing can be selected, so
// the kind is NothingLeft and the text names the DLBox folder. The started file is listed as gone,
// not as possibly sent.
TEST(ResumeOffer, NoneLeftSaysSoAndOffersNothing) {
  RunState s = StateOf(3, 1);
  s.marks[1].state = State::Started;
  FolderCheck folder{true, {true, false, false}};
  ResumeOffer offer = MakeResumeOffer(s, folder);
  EXPECT_EQ(offer.kind, Kind::NothingLeft);
  EXPECT_EQ(offer.text,
            "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 1 из 3 файлов. "
            "Оставшихся файлов нет в папке D:\\Архив: продолжать нечего.\n\n"
            "Нет в папке, не выбраны:\nfile2.zip\nfile3.zip");
  EXPECT_THAT(offer.select, IsEmpty());
}

// A default FolderCheck is unreachable: the offer says the question comes back at the next start
// and selects nothing, although 83 files remain.
TEST(ResumeOffer, AnUnreachableFolderOffersNothing) {
  RunState s = StateOf(120, 37);
  ResumeOffer offer = MakeResumeOffer(s, FolderCheck{});
  EXPECT_EQ(offer.kind, Kind::FolderUnreachable);
  EXPECT_EQ(offer.text,
            "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 37 из 120 файлов. "
            "Папка D:\\Архив недоступна: вопрос повторится при следующем запуске.");
  EXPECT_THAT(offer.select, IsEmpty());
}

// A Wait record shows its time zero-padded (7, 5 becomes 07:05) and keeps RB_TWait. It copies
// waitHour and waitMinute into the spin inputs in place of the state's 22:15, and one file takes
// the singular forms.
TEST(ResumeOffer, AWaitThatNeverFiredKeepsItsTime) {
  RunState s = StateOf(1, 0);
  s.record.kind = RunRecord::Kind::Wait;
  s.record.waitHour = 7;
  s.record.waitMinute = 5;
  ResumeOffer offer = MakeResumeOffer(s, AllThere(s));
  EXPECT_EQ(offer.kind, Kind::Ask);
  EXPECT_EQ(offer.text,
            "Отправка, отложенная до 07:05, не состоялась: обработано 0 из 1 файла. "
            "Выбрать оставшийся 1, чтобы продолжить кнопкой «Запуск»?");
  EXPECT_TRUE(offer.inputs.RB_TWait);
  EXPECT_FALSE(offer.inputs.RB_TAfterMake);
  EXPECT_EQ(offer.inputs.RxSpin_THour, 7);
  EXPECT_EQ(offer.inputs.RxSpin_TMin, 5);
}

// The last two digits decide. An ending of 1 but not 11 takes the singular (21, 101, 1001), while
// 111 and 100011 end in 11 and take the plural. 2 to 4 take the same form as 5 in both functions.
TEST(ResumeOffer, RussianNumberForms) {
  struct Case {
    int n;
    const char* files;
    const char* remaining;
  };
  for (const Case& c : std::vector<Case>{{1, "файла", "оставшийся"},
                                         {2, "файлов", "оставшиеся"},
                                         {4, "файлов", "оставшиеся"},
                                         {5, "файлов", "оставшиеся"},
                                         {11, "файлов", "оставшиеся"},
                                         {12, "файлов", "оставшиеся"},
                                         {14, "файлов", "оставшиеся"},
                                         {21, "файла", "оставшийся"},
                                         {22, "файлов", "оставшиеся"},
                                         {83, "файлов", "оставшиеся"},
                                         {101, "файла", "оставшийся"},
                                         {111, "файлов", "оставшиеся"},
                                         {120, "файлов", "оставшиеся"},
                                         {1001, "файла", "оставшийся"},
                                         {100011, "файлов", "оставшиеся"}}) {
    EXPECT_EQ(FilesGenitive(c.n), c.files) << c.n;
    EXPECT_EQ(Remaining(c.n), c.remaining) << c.n;
  }
  // 22 files with 1 done leave 21, so the word for files follows 22 and the word for remaining
  // follows 21 in the same sentence.
  RunState s = StateOf(22, 1);
  EXPECT_THAT(MakeResumeOffer(s, AllThere(s)).text,
              ::testing::HasSubstr("обработано 1 из 22 файлов. Выбрать оставшийся 21,"));
}

constexpr const char* kRun = R"(C:\prog\Quorvel.run)";

// A small well-formed record of two files, made by FormatRunRecord so that LoadRun reads the
// format the writer produces.
std::string SmallRunFile() {
  RunRecord r;
  r.started = {2026, 12, 13, 22, 30, 0};
  r.files = {"a.txt", "b.txt"};
  return FormatRunRecord(r);
}

// No file gives None; a readable file gives Found and stays on disk; a file held by another copy
// gives InUse and is left untouched.
TEST(LoadRun, FoundMissingInUseAndSetAside) {
  FakeRunFiles files;
  EXPECT_EQ(LoadRun(files, kRun).status, StoredRun::Status::None);

  files.files[kRun].bytes = SmallRunFile();
  StoredRun found = LoadRun(files, kRun);
  EXPECT_EQ(found.status, StoredRun::Status::Found);
  EXPECT_THAT(found.state.record.files, ElementsAre("a.txt", "b.txt"));
  EXPECT_TRUE(files.Exists(kRun));

  files.files[kRun].held = true;  // another copy is running it
  EXPECT_EQ(LoadRun(files, kRun).status, StoredRun::Status::InUse);
  EXPECT_TRUE(files.Exists(kRun));
  files.files[kRun].held = false;

  // A torn record is set aside, replacing an older one.
  files.files[std::string(kRun) + ".bad"].bytes = "older";
  // A record cut to its first 100 bytes is SetAside with a "cut short" reason. Its bytes move to
  // the .bad name over the older content, so the next load finds None.
  files.files[kRun].bytes = SmallRunFile().substr(0, 100);
  StoredRun torn = LoadRun(files, kRun);
  EXPECT_EQ(torn.status, StoredRun::Status::SetAside);
  EXPECT_THAT(torn.why, ::testing::HasSubstr("cut short"));
  EXPECT_FALSE(files.Exists(kRun));
  EXPECT_EQ(files.Bytes(std::string(kRun) + ".bad"), SmallRunFile().substr(0, 100));
  EXPECT_EQ(LoadRun(files, kRun).status, StoredRun::Status::None) << "start-up goes on as usual";

  // One that can't be read, too; one that can't even be renamed says so.
  files.files[kRun].bytes = SmallRunFile();
  // Unreadable, and the rename fails too: the status is still SetAside, and why joins the read
  // error with the rename failure.
  files.files[kRun].unreadable = true;
  files.renameFails = true;
  StoredRun unreadable = LoadRun(files, kRun);
  EXPECT_EQ(unreadable.status, StoredRun::Status::SetAside);
  EXPECT_EQ(unreadable.why, "Access denied; it could not be renamed");
}

// In the fake, names match regardless of case, Cyrillic included (ОТЧЁТ.TXT matches отчёт.txt). A
// folder bearing a listed name counts as absent, and a DLBox that does not exist makes the check
// unreachable.
TEST(CheckFolder, NamesCompareAsTheFileSystemDoesAndFoldersAreNotFiles) {
  FakeFileSystem fs;
  fs.AddFolder(R"(D:\Архив)");
  fs.AddFile(R"(D:\Архив\ОТЧЁТ.TXT)");
  fs.AddFile(R"(D:\Архив\b.zip)");
  fs.AddFolder(R"(D:\Архив\c.zip)");
  RunRecord r;
  r.inputs.DLBox = R"(D:\Архив)";
  r.files = {"отчёт.txt", "b.zip", "c.zip", "d.zip"};
  FolderCheck check = CheckFolder(fs, r);
  EXPECT_TRUE(check.reachable);
  EXPECT_THAT(check.present, ElementsAre(true, true, false, false));

  r.inputs.DLBox = R"(E:\Съёмный)";
  check = CheckFolder(fs, r);
  EXPECT_FALSE(check.reachable);
}

}  // namespace
}  // namespace quorvel::testing
