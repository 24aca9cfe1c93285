// Quorvel.run: the record and the file's lines, written and read back, and
// every way a file can come back torn or hostile.
#include "making/run_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "environment/paths.h"
#include "making/resume.h"
#include "unit/making/fake_run_files.h"

namespace quorvel::testing {
namespace {

using State = FileMark::State;
constexpr const char* kPath = R"(C:\prog\Quorvel.run)";

// CRC-32 bit by bit: an independent check of the file's table-driven one.
std::string Check(std::string_view body) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (char b : body) {
    c ^= static_cast<unsigned char>(b);
    // Mask trick: `0u - (c & 1)` is all ones when the low bit is set and zero otherwise, so the
    // polynomial is XORed in only for odd values, without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  char hex[16];
  // %08x keeps leading zeros and writes lower-case digits, the only form the parser takes; the
  // hostile list rejects the same check in upper case. The 16-byte buffer holds the eight digits
  // and the NUL.
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(c ^ 0xFFFFFFFFu));
  return hex;
}

// A line as the file has it, its body taken as given (no escaping).
std::string RawLine(const std::string& body) { return body + "\t" + Check(body) + "\r\n"; }

// Every text field carries something the format must escape or encode: a tab, a CR LF, percent
// signs, Cyrillic and Japanese text, and ';' and ',' inside names. The numbers sit at the top of
// their ranges, the period at 9999 and the wait time at 23:59.
RunRecord Sample() {
  RunRecord r;
  r.started = {2026, 12, 13, 22, 30, 5};
  r.route = RunRecord::Route::Smtp;
  WindowInputs& in = r.inputs;
  // The tab here must be written as %09 so it cannot be read as a field separator (see the
  // escaping test).
  in.CB_Acc = "Хранилище\t1";
  in.Edit_To = "a@example.com; b@example.com";
  in.Edit_Folder = "архив/2026 100%";
  in.RB_SForGmailDrive = false;
  in.RB_SOther = true;
  // Written as %0D%0A, so the value stays on one line of the file.
  in.Edit_SOther = "Тема\r\nс переводом строки";
  in.CBox_Ren = true;
  in.RB_MOnlyMake = false;
  in.RB_MSentPeriod = true;
  // 9999 is the largest period that survives. A formatted 10000 comes back as 9999, but a
  // hand-written "10000" line is rejected.
  in.RxSpin_MSentPeriod = 9999;
  in.RB_MMin = false;
  in.RB_MSec = true;
  in.RB_TAfterMake = false;
  in.RB_TWait = true;
  in.RxSpin_THour = 23;
  in.RxSpin_TMin = 59;
  in.DLBox = R"(D:\Фото\東京)";
  in.Edit_Type = "*.zip";
  r.files = {"отчёт за май.txt", "東京タワー.jpg", "100% done.zip", "a;b,c.txt"};
  return r;
}

// Compares field by field because the record has no equality. A field added to RunRecord or
// WindowInputs needs its own line here, or the round trip won't notice when it is lost.
// RB_SFileNameAttach is compared even where no test sets it, so both sides hold its default.
void ExpectSameRecord(const RunRecord& a, const RunRecord& b) {
  EXPECT_EQ(a.started.year, b.started.year);
  EXPECT_EQ(a.started.month, b.started.month);
  EXPECT_EQ(a.started.day, b.started.day);
  EXPECT_EQ(a.started.hour, b.started.hour);
  EXPECT_EQ(a.started.minute, b.started.minute);
  EXPECT_EQ(a.started.second, b.started.second);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.waitHour, b.waitHour);
  EXPECT_EQ(a.waitMinute, b.waitMinute);
  EXPECT_EQ(a.route, b.route);
  const WindowInputs &x = a.inputs, &y = b.inputs;
  EXPECT_EQ(x.CB_Acc, y.CB_Acc);
  EXPECT_EQ(x.Edit_To, y.Edit_To);
  EXPECT_EQ(x.Edit_Folder, y.Edit_Folder);
  EXPECT_EQ(x.RB_SForGmailDrive, y.RB_SForGmailDrive);
  EXPECT_EQ(x.RB_SFileNameAttach, y.RB_SFileNameAttach);
  EXPECT_EQ(x.RB_SOther, y.RB_SOther);
  EXPECT_EQ(x.Edit_SOther, y.Edit_SOther);
  EXPECT_EQ(x.CBox_Ren, y.CBox_Ren);
  EXPECT_EQ(x.RB_MOnlyMake, y.RB_MOnlyMake);
  EXPECT_EQ(x.RB_MSentPeriod, y.RB_MSentPeriod);
  EXPECT_EQ(x.RxSpin_MSentPeriod, y.RxSpin_MSentPeriod);
  EXPECT_EQ(x.RB_MMin, y.RB_MMin);
  EXPECT_EQ(x.RB_MSec, y.RB_MSec);
  EXPECT_EQ(x.RB_TAfterMake, y.RB_TAfterMake);
  EXPECT_EQ(x.RB_TWait, y.RB_TWait);
  EXPECT_EQ(x.RxSpin_THour, y.RxSpin_THour);
  EXPECT_EQ(x.RxSpin_TMin, y.RxSpin_TMin);
  EXPECT_EQ(x.DLBox, y.DLBox);
  EXPECT_EQ(x.Edit_Type, y.Edit_Type);
  EXPECT_EQ(a.files, b.files);
}

// Reduces the parsed marks to their states, one per file in record order, so gmock matchers can
// compare whole runs.
std::vector<State> States(const RunState& s) {
  std::vector<State> out;
  for (const FileMark& m : s.marks) out.push_back(m.state);
  return out;
}

TEST(RunFile, RecordRoundTripsWithEveryKindOfText) {
  RunRecord wait = Sample();
  wait.kind = RunRecord::Kind::Wait;
  wait.waitHour = 7;
  wait.waitMinute = 5;
  RunRecord run;  // the window's defaults, The Bat!'s route
  run.started = {2027, 1, 2, 0, 0, 0};
  run.inputs.DLBox = "C:\\";
  run.files = {"a.txt"};
  // A freshly formatted record has no event lines, so parsing it must give NotStarted for every
  // listed file.
  for (const RunRecord& record : {wait, run}) {
    std::string bytes = FormatRunRecord(record);
    std::string why;
    auto state = ParseRunFile(bytes, &why);
    // On failure ParseRunFile fills `why`. Printing the bytes as well shows which line it refused.
    ASSERT_TRUE(state) << why << "\n" << bytes;
    ExpectSameRecord(state->record, record);
    EXPECT_THAT(States(*state), ::testing::Each(State::NotStarted));
  }

  // Values out of the window's ranges can't make the file unreadable.
  wait.waitHour = 24;
  // The parser rejects out-of-range lines, so these values must be clamped when formatting. 24
  // becomes 23, -1 becomes 0, 10000 becomes 9999, -3 becomes 0 and 60 becomes 59, as the
  // expectations below trace.
  wait.waitMinute = -1;
  wait.inputs.RxSpin_MSentPeriod = 10000;
  wait.inputs.RxSpin_THour = -3;
  wait.inputs.RxSpin_TMin = 60;
  auto state = ParseRunFile(FormatRunRecord(wait));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->record.waitHour, 23);
  EXPECT_EQ(state->record.waitMinute, 0);
  EXPECT_EQ(state->record.inputs.RxSpin_MSentPeriod, 9999);
  EXPECT_EQ(state->record.inputs.RxSpin_THour, 0);
  EXPECT_EQ(state->record.inputs.RxSpin_TMin, 59);
}

TEST(RunFile, LinesAreTextWithEscapesAndAnIndependentCheck) {
  std::string bytes = FormatRunRecord(Sample());
  EXPECT_EQ(Check("123456789"), "cbf43926");  // the CRC-32 check value
  // `rfind(x, 0) == 0` is a starts-with test. The file must open with the three mark bytes and
  // then a checked "Quorvel.run\t1" line; the hostile cases reject version 2 and another name.
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBFQuorvel.run\t1\t" + Check("Quorvel.run\t1") + "\r\n", 0), 0u) << bytes;
  // Each record line is key, tab, escaped value, tab, check, CR LF. Only characters that would
  // break the line structure, or a literal '%', are percent-escaped. Cyrillic stays as raw UTF-8.
  EXPECT_NE(bytes.find(RawLine("CB_Acc\tХранилище%091")), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(RawLine("Edit_SOther\tТема%0D%0Aс переводом строки")), std::string::npos);
  // Sample leaves the kind at its default, written "run" with no time field. A "run" line with a
  // time is rejected.
  EXPECT_NE(bytes.find(RawLine("kind\trun")), std::string::npos);
  // The count line comes first, then one "file" line per name in list order. The '%' in "100%
  // done.zip" becomes %25.
  EXPECT_NE(bytes.find(RawLine("files\t4") + RawLine("file\tотчёт за май.txt") + RawLine("file\t東京タワー.jpg") +
                       RawLine("file\t100%25 done.zip")),
            std::string::npos);
}

TEST(RunFile, WriterAppendsEventsAndTheLastOneAboutAFileCounts) {
  FakeRunFiles files;
  RunFileWriter writer(files, kPath);
  // Begin writes the whole record and keeps the file held. Every later event is appended to the
  // same file.
  ASSERT_EQ(writer.Begin(Sample()), platform::FileAccess::Ok);
  EXPECT_TRUE(files.files[kPath].held);
  writer.Started(0);
  writer.Done(0);
  writer.Started(1);
  writer.Failed(1, "552 Message too large\tfor\r\nthe box");
  writer.Started(2);
  // An index past the list is dropped silently. Written, it would make the whole file unreadable
  // (the hostile "no such file" case).
  writer.Done(99);  // no such file: nothing written
  std::string read;
  // While the writer holds the file, another reader gets InUse rather than half-written bytes.
  EXPECT_EQ(files.Read(kPath, read, nullptr), platform::FileAccess::InUse) << "held while the run lasts";

  // Finish releases the hold in either case. It deletes the file and returns true only when every
  // file ended Done.
  EXPECT_FALSE(writer.Finish()) << "a file left undone keeps the run file";
  ASSERT_TRUE(files.Exists(kPath));
  EXPECT_FALSE(files.files[kPath].held);
  auto state = ParseRunFile(files.Bytes(kPath));
  ASSERT_TRUE(state);
  // The last event about each file decides its state: 0 done, 1 failed, 2 started and never
  // finished, 3 never touched.
  EXPECT_THAT(States(*state), ::testing::ElementsAre(State::Done, State::Failed, State::Started, State::NotStarted));
  // The tab and CR LF in the reason are escaped on the way out and come back unchanged.
  EXPECT_EQ(state->marks[1].reason, "552 Message too large\tfor\r\nthe box");
}

TEST(RunFile, FinishRemovesTheFileOnlyWhenEveryFileIsDone) {
  FakeRunFiles files;
  RunFileWriter writer(files, kPath);
  RunRecord record = Sample();
  record.files.resize(2);
  ASSERT_EQ(writer.Begin(record), platform::FileAccess::Ok);
  writer.Started(0);
  writer.Failed(0, "copy failed");
  writer.Started(1);
  writer.Done(1);
  // File 0 failed, then was retried and done. Because the last event counts, every file ends Done
  // and Finish may remove the run file.
  writer.Started(0);
  writer.Done(0);  // a failed file done at a second try
  EXPECT_TRUE(writer.Finish());
  EXPECT_FALSE(files.Exists(kPath));

  // A failed file left at the end keeps it.
  ASSERT_EQ(writer.Begin(record), platform::FileAccess::Ok);
  writer.Done(0);
  writer.Failed(1, "refused");
  EXPECT_FALSE(writer.Finish());
  EXPECT_TRUE(files.Exists(kPath));

  // A stopped deferred wait removes it whatever it holds.
  ASSERT_EQ(writer.Begin(record), platform::FileAccess::Ok);
  // Discard deletes even with files not done. This is the path for a deferred wait that is
  // stopped.
  writer.Discard();
  EXPECT_FALSE(files.Exists(kPath));
}

TEST(RunFile, AWaitThatFiresIsWrittenAnewAsARun) {
  FakeRunFiles files;
  RunFileWriter writer(files, kPath);
  RunRecord record = Sample();
  record.kind = RunRecord::Kind::Wait;
  record.waitHour = 22;
  record.waitMinute = 30;
  ASSERT_EQ(writer.Begin(record), platform::FileAccess::Ok);
  record.kind = RunRecord::Kind::Run;
  // The writer's own hold from the first Begin does not block it. The second Begin rewrites the
  // file from the start, so the kind is now run and no old events remain.
  ASSERT_EQ(writer.Begin(record), platform::FileAccess::Ok) << "our own hold is no other copy's";
  writer.Started(0);
  // Finish returns false here because file 0 was only started, so the file stays for parsing.
  writer.Finish();
  auto state = ParseRunFile(files.Bytes(kPath));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->record.kind, RunRecord::Kind::Run);
  EXPECT_EQ(States(*state)[0], State::Started);
}

TEST(RunFile, AnotherCopysRunFileIsNeverTouched) {
  FakeRunFiles files;
  RunFileWriter first(files, kPath), second(files, kPath);
  RunRecord record = Sample();
  ASSERT_EQ(first.Begin(record), platform::FileAccess::Ok);
  first.Started(0);
  std::string before = files.Bytes(kPath);

  // The first writer's hold makes this Begin fail with InUse. Every later call on the second
  // writer then writes and deletes nothing, so the first copy's bytes and hold are untouched.
  EXPECT_EQ(second.Begin(record), platform::FileAccess::InUse);
  EXPECT_FALSE(second.Writing());
  for (std::size_t i = 0; i < record.files.size(); ++i) second.Done(i);
  EXPECT_FALSE(second.Finish());
  second.Discard();
  EXPECT_EQ(files.Bytes(kPath), before);
  EXPECT_TRUE(files.files[kPath].held);
}

TEST(RunFile, AWriteThatBreaksOffEndsTheWritingAndLosesNoFile) {
  RunRecord record = Sample();
  // Budgets are measured from the formatted record. Budgets 0 and 5 cut inside the record.
  // header+3 cuts into the first event line. header+18+4 cuts four bytes into the line after a
  // whole start line.
  std::size_t header = FormatRunRecord(record).size();
  long long start = 18;  // "start<TAB>0<TAB>" and its check and line end
  for (long long budget : {0LL, 5LL, static_cast<long long>(header) + 3, static_cast<long long>(header) + start + 4}) {
    SCOPED_TRACE(budget);
    FakeRunFiles files;
    files.appendBudget = budget;
    RunFileWriter writer(files, kPath);
    auto begun = writer.Begin(record);
    writer.Started(0);
    writer.Done(0);
    writer.Started(1);
    writer.Done(1);
    writer.Finish();
    // When Begin could not write the whole record, it must not leave a partial file behind.
    if (begun != platform::FileAccess::Ok) {
      // A record cut short is not left behind to be set aside.
      EXPECT_FALSE(files.Exists(kPath));
      continue;
    }
    auto state = ParseRunFile(files.Bytes(kPath));
    ASSERT_TRUE(state) << files.Bytes(kPath);
    // Nothing after the cut line: the file that was cut is not done.
    EXPECT_THAT(States(*state), ::testing::Not(::testing::Contains(State::Done)));
    EXPECT_FALSE(files.files[kPath].held);
  }
}

// A file with events whose done set and offer are known.
std::string FullFile() {
  RunRecord record = Sample();
  record.files = {"a.txt", "b.txt", "c.txt", "d.txt"};
  FakeRunFiles files;
  RunFileWriter writer(files, kPath);
  writer.Begin(record);
  writer.Started(0);
  writer.Done(0);
  writer.Started(1);
  writer.Failed(1, "refused");
  writer.Started(2);
  writer.Done(2);
  writer.Started(3);
  return files.Bytes(kPath);
}

TEST(RunFile, EveryCutIsSetAsideOrOffersAtLeastWhatTheWholeFileOffers) {
  std::string whole = FullFile();
  // The record is built exactly as FullFile builds it, so `header` is the byte length of its
  // record part.
  std::size_t header = FormatRunRecord([] {
                         RunRecord r = Sample();
                         r.files = {"a.txt", "b.txt", "c.txt", "d.txt"};
                         return r;
                       }())
                           .size();
  // A FolderCheck with every flag set, so only the run file's marks decide the offer.
  FolderCheck all{true, {true, true, true, true}};
  auto full = ParseRunFile(whole);
  ASSERT_TRUE(full);
  std::vector<std::string> fullSelect = MakeResumeOffer(*full, all).select;
  // Failed b and unfinished d are offered again; done a and c are not.
  ASSERT_EQ(fullSelect, (std::vector<std::string>{"b.txt", "d.txt"}));

  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto state = ParseRunFile(whole.substr(0, cut));
    // Any cut inside the record is refused. Any cut after it only shortens the events, and the
    // parser drops a torn last line.
    if (cut < header) {
      EXPECT_FALSE(state) << "a record cut short";
      continue;
    }
    ASSERT_TRUE(state) << "only an event line was cut";
    // Losing events may turn a Done file back into an undone one, but never the other way round.
    // So a cut file claims nothing done that the whole file doesn't, and its offer contains at
    // least the whole file's offer.
    for (std::size_t i = 0; i < 4; ++i) {
      if (state->marks[i].state == State::Done) {
        EXPECT_EQ(full->marks[i].state, State::Done);
      }
    }
    std::vector<std::string> select = MakeResumeOffer(*state, all).select;
    for (const std::string& name : fullSelect) EXPECT_THAT(select, ::testing::Contains(name));
  }
}

TEST(RunFile, AnyChangedByteSetsTheFileAside) {
  std::string whole = FullFile();
  for (std::size_t at = 0; at < whole.size(); ++at) {
    for (int change : {0x01, 0x20, 0x80, -1}) {
      std::string bytes = whole;
      // XOR with 0x01, 0x20 or 0x80 flips a low bit, the ASCII case bit or the high bit. -1 puts a
      // NUL in the byte instead. A NUL put over a NUL changes nothing, so that case is skipped.
      bytes[at] = change < 0 ? '\0' : static_cast<char>(bytes[at] ^ change);
      if (bytes == whole) continue;
      // The check, the separators, the line ends and the mark are all covered. A whole line with a
      // damaged byte is refused, not mistaken for a torn one.
      EXPECT_FALSE(ParseRunFile(bytes)) << "byte " << at << " changed by " << change;
    }
  }
}

// One malformed input with a label for the failure message.
struct Hostile {
  const char* what;
  std::string bytes;
};

// A minimal record with default inputs and files f0, f1, ... With the default of two, index 1 is
// the last valid one and "done\t2" is out of range.
std::string Header(int files = 2) {
  RunRecord r;
  r.started = {2026, 12, 13, 22, 30, 0};
  for (int i = 0; i < files; ++i) r.files.push_back("f" + std::to_string(i));
  return FormatRunRecord(r);
}

// The header with one of its lines replaced by a well-checked other.
std::string Replaced(const std::string& key, const std::string& body) {
  std::string bytes = Header();
  // The search includes the leading LF and trailing tab, so "file" finds the first "file\tf0" line
  // and not the "files" count line. Adding 1 skips the LF.
  std::size_t at = bytes.find("\n" + key + "\t") + 1;
  // The replacement runs through the CR LF that ends the line, so the new line slots in whole.
  std::size_t end = bytes.find("\r\n", at) + 2;
  return bytes.substr(0, at) + RawLine(body) + bytes.substr(end);
}

TEST(RunFile, HostileFilesAreBad) {
  // The three bytes every run file opens with.
  const std::string mark = "\xEF\xBB\xBF";
  std::vector<Hostile> cases = {
      {"empty", ""},
      {"only the mark", mark},
      {"no mark", Header().substr(3)},
      {"UTF-16", "\xFF\xFEQ\0u\0"},
      {"another version", mark + RawLine("Quorvel.run\t2") + Header().substr(Header().find('\n') + 1)},
      {"another format", mark + RawLine("Quorvel.ini\t1")},
      {"a wrong check", Header() + "done\t0\t00000000\r\n"},
      {"upper-case check", Header() + "done\t0\t" + [] {
         // This builds a correct check in upper case, so only the letter case differs from a good
         // line.
         std::string c = Check("done\t0");
         for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
         return c;
       }() + "\r\n"},
      {"no check", Header() + "done\t0\r\n"},
      {"unknown event", Header() + RawLine("sent\t0")},
      {"event with a field too many", Header() + RawLine("done\t0\tx")},
      {"failed without reason", Header() + RawLine("failed\t0")},
      {"no such file", Header() + RawLine("done\t2")},
      {"negative index", Header() + RawLine("done\t-1")},
      {"index with a leading zero", Header() + RawLine("done\t01")},
      {"index past int", Header() + RawLine("done\t99999999999999999999")},
      {"LF line end", Header() + "done\t0\t" + Check("done\t0") + "\n" + RawLine("done\t1")},
      {"bare CR inside", Header() + RawLine("failed\t0\ta\rb")},
      {"tab escaped in lower case", Header() + RawLine("failed\t0\ta%0ab")},
      {"needless escape", Header() + RawLine("failed\t0\t%41")},
      {"escape cut", Header() + RawLine("failed\t0\tab%4")},
      {"overlong UTF-8", Header() + RawLine("failed\t0\t\xC0\xAF")},
      {"surrogate in UTF-8", Header() + RawLine("failed\t0\t\xED\xA0\x80")},
      {"cut UTF-8", Header() + RawLine("failed\t0\t\xD0")},
      {"list longer than its lines", Replaced("files", "files\t999999999")},
      {"list shorter than said", Replaced("files", "files\t3")},
      {"count with a sign", Replaced("files", "files\t+2")},
      {"a path for a name", Replaced("file", "file\t..\\..\\Windows\\win.ini")},
      {"an empty name", Replaced("file", "file\t")},
      {"a NUL in a name", Replaced("file", "file\ta%00b")},
      {"unknown route", Replaced("route", "route\toutlook")},
      {"unknown subject", Replaced("subject", "subject\tnone")},
      {"period too long", Replaced("RxSpin_MSentPeriod", "RxSpin_MSentPeriod\t10000")},
      {"hour 24", Replaced("RxSpin_THour", "RxSpin_THour\t24")},
      {"month 13", Replaced("started", "started\t2026-13-01 00:00:00")},
      {"time without seconds", Replaced("started", "started\t2026-12-13 22:30")},
      {"wait at 24:00", Replaced("kind", "kind\twait\t24:00")},
      {"wait without its time", Replaced("kind", "kind\twait")},
      {"run with a time", Replaced("kind", "kind\trun\t22:30")},
      {"lines swapped", [] {
         // Swaps the empty CB_Acc and Edit_To lines through a one-byte placeholder. Each line
         // keeps a valid check, so only the order is wrong.
         std::string b = Header();
         std::string to = RawLine("Edit_To\t"), acc = RawLine("CB_Acc\t");
         b.replace(b.find(acc), acc.size(), "@");
         b.replace(b.find(to), to.size(), acc);
         b.replace(b.find('@'), 1, to);
         return b;
       }()},
      {"an event in the record", [] {
         // A valid event line placed before the files count sits inside the record, where no event
         // may appear.
         std::string b = Header();
         std::size_t at = b.find(RawLine("files\t2"));
         return b.substr(0, at) + RawLine("done\t0") + b.substr(at);
       }()},
      {"a line between events", Header() + RawLine("done\t0") + "\r\n" + RawLine("done\t1")},
      {"a tail of zeros", Header() + RawLine("done\t0") + std::string(512, '\0')},
      {"a tail of other bytes", Header() + RawLine("done\t0") + "GIF89a"},
      {"a tail that is no event", Header() + RawLine("done\t0") + "file\tx.txt"},
      {"a cut line before a whole one", Header() + "done\t0\t" + RawLine("done\t1")},
  };
  for (const Hostile& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseRunFile(c.bytes, &why)) << c.what;
    // Every refusal must also say why. An empty reason would leave nothing to report.
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // The fixtures themselves are good without their change.
  EXPECT_TRUE(ParseRunFile(Header() + RawLine("done\t1") + RawLine("failed\t0\ta%25b%0Ac")));
  EXPECT_TRUE(ParseRunFile(Replaced("kind", "kind\twait\t00:00")));
  // "fail" could be the start of an event line, so it reads as a torn last line. "file\tx.txt" and
  // "GIF89a" cannot, and those files are refused.
  EXPECT_TRUE(ParseRunFile(Header() + RawLine("done\t0") + "fail"));
  // A whole, checked line missing only its LF is taken as cut and dropped, not refused.
  EXPECT_TRUE(ParseRunFile(Header() + RawLine("done\t0") + "done\t1\t" + Check("done\t1") + "\r"));
}

TEST(RunFile, PathBesideTheSettings) {
  // The name is appended straight onto a folder path that already ends with a backslash.
  EXPECT_EQ(RunFile(R"(C:\Users\Ян\AppData\Local\Quorvel\)"),
            R"(C:\Users\Ян\AppData\Local\Quorvel\Quorvel.run)");
}

}  // namespace
}  // namespace quorvel::testing
