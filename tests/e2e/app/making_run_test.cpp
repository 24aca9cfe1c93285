// Runs that make messages: Запуск pressed on the real window, the stand-in
// started once per selected file. The messages themselves are read after
// this program by check_messages.py, from expected.tsv in each case folder.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <iterator>

#include "app_fixture.h"
#include "window/control_ids.h"

namespace quorvel::e2e {
namespace {

// A file put into the data folder: name is both its name there and the name the expected line
// reports, and bytes are written exactly, so their size is the number that appears in the subject.
struct Attachment {
  std::string name;
  std::string bytes;
};

// Bytes that a text-mode or 7-bit path would spoil: NUL, CR LF, high bytes.
std::string Binary(size_t size) {
  // Start from size bytes and give each one a value from its index, so the data holds NULs and
  // high bytes. For example, i=0 gives 0 and i=1 gives 131. The CR LF run at offset 10 adds line
  // ends that a text conversion would change. Callers pass at least 14 so the result keeps exactly
  // size bytes.
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  bytes.replace(10, 4, "\r\n\n\r");
  return bytes;
}

// Joins the two 32-bit halves of the last-write FILETIME into one 64-bit count, so two stamps from
// the same clock compare with <= as times do.
unsigned long long LastWrite(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

// expected_ grows across Expect calls within one test, so each call rewrites expected.tsv with
// every message asserted so far.
class MakingRunTest : public AppTest {
 protected:
  void WriteData(const std::vector<Attachment>& files) {
    // W turns each name into the wide path, so Cyrillic names reach the disk as they are written
    // in the test.
    for (const Attachment& file : files) WriteBytes(folders_->data + W(file.name), file.bytes);
  }

  // Sending, with a pause of so many seconds after each message.
  void SendEverySeconds(const std::string& seconds) {
    // The period radio goes first because, after start-up, the unit radios and the spin are greyed
    // until it is on. Then the seconds unit, and only then the number.
    Click(controls_->RB_MSentPeriod);
    Click(controls_->RB_MSec);
    SetText(controls_->RxSpin_MSentPeriod, seconds);
  }

  // One line per message that check_messages.py must find.
  void Expect(const std::string& box, const std::string& account, const std::string& recipients,
              const std::string& subject, const Attachment& file) {
    // Fields are tab-separated: box, account, recipients, subject, attachment name and its path
    // under Data files/. The whole accumulated text is rewritten each time, not appended.
    expected_ += box + "\t" + account + "\t" + recipients + "\t" + subject + "\t" + file.name +
                 "\tData files/" + file.name + "\n";
    WriteBytes(folders_->root + L"expected.tsv", expected_);
  }

  // box must end with a separator, since the pattern is joined to it directly. Only .eml files are
  // counted.
  size_t Messages(const std::wstring& box) const { return FileNames(box + L"*.eml").size(); }
  // Keeps each line's text before its first tab. A line with no tab is kept whole, because find
  // returns npos and substr(0, npos) takes everything.
  static std::vector<std::string> Events(const std::vector<std::string>& lines) {
    std::vector<std::string> events;
    for (const auto& line : lines) events.push_back(line.substr(0, line.find('\t')));
    return events;
  }

  std::string expected_;
};

TEST_F(MakingRunTest, SendsEachSelectedFileWithItsGmailDriveSubjectAfterAPause) {
  // 5000 bytes is the 5000 in the expected subject [5000;a;1].
  const Attachment report{"report.zip", Binary(5000)};
  const Attachment russian{"Отчёт за май.txt", "Итоги мая\r\n"};
  // Listed but never selected, so it must produce no message; no Expect line names it.
  const Attachment other{"notes.txt", "not selected"};
  WriteData({report, russian, other});
  // Accounts are written before Launch, because the combo is filled at start-up.
  folders_->WriteAccounts(kAccounts);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  const Controls& c = *controls_;

  std::vector<std::string> items = kAccounts;
  // The combo holds every account and then one more item, so the comparison checks both the
  // accounts and that trailing item.
  items.push_back("Настроить сервер SMTP…");  // the last item sets up a server
  ASSERT_EQ(ComboItems(c.CB_Acc), items);
  // Index 1 picks the second account; the journal and expected lines use kAccounts[1] to match.
  SendMessageW(c.CB_Acc, CB_SETCURSEL, 1, 0);
  SetText(c.Edit_To, "drive@example.org");
  SetText(c.Edit_Folder, "backup");
  ASSERT_TRUE(Checked(c.RB_SForGmailDrive));
  SendEverySeconds("2");
  ASSERT_TRUE(Checked(c.RB_MSentPeriod) && Checked(c.RB_MSec) && Checked(c.RB_TAfterMake));
  // The order asserted here is the order the run takes, which the log check below relies on.
  ASSERT_EQ(ListItems(c.FLBox), (std::vector<std::string>{"notes.txt", "report.zip", "Отчёт за май.txt"}));
  ASSERT_TRUE(SelectItems(c.FLBox, {"report.zip", "Отчёт за май.txt"}));

  // PostMessageW returns at once, so the test can watch the window while the run is still going;
  // SendMessageW would wait for the click to be handled.
  PostMessageW(c.But_Start, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !Enabled(c.But_Start); })) << "the run did not lock the window";
  // Taken once the lock is seen, and compared with the moment the unlock is seen.
  const auto locked = std::chrono::steady_clock::now();
  // The lock covers the controls on the form (one after another, so wait
  // for the last); inside the group boxes each control keeps its own state,
  // and Скрыть and Выход stay usable.
  const HWND lockedOnes[] = {c.CB_Acc,    c.Edit_To,  c.Edit_Folder, c.GB_Subj, c.GB_Mess,
                             c.GB_Time,   c.CBox_Ren, c.DCBox,       c.DLBox,   c.FLBox,
                             c.Edit_Type, c.But_Help, c.Lab_Acc,     c.Label1};
  // Enabled serves directly as the predicate, and the wait lasts until every listed control is
  // disabled.
  EXPECT_TRUE(WaitUntil([&] { return std::none_of(std::begin(lockedOnes), std::end(lockedOnes), Enabled); }))
      << "a control on the form stayed enabled during the run";
  EXPECT_TRUE(Enabled(c.But_Hide));
  EXPECT_TRUE(Enabled(c.But_Close));
  // RB_MSentPeriod sits inside a group box, so it keeps its own state even while the run holds the
  // lock.
  EXPECT_TRUE(Enabled(c.RB_MSentPeriod));

  ASSERT_TRUE(WaitUntil([&] { return Enabled(c.But_Start); })) << "the run did not unlock the window";
  const auto unlocked = std::chrono::steady_clock::now();
  // One pause of 2 s between the two messages, none after the last.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(unlocked - locked).count(), 1800);
  EXPECT_TRUE(WaitUntil([&] { return std::all_of(std::begin(lockedOnes), std::end(lockedOnes), Enabled); }))
      << "a control on the form stayed disabled after the run";
  // After a full run the selection stays as it was chosen. A stopped run instead narrows it to
  // what was sent.
  EXPECT_EQ(SelectedItems(c.FLBox), (std::vector<std::string>{"report.zip", "Отчёт за май.txt"}));

  // Each finished message adds a log line with " ok ". The wait allows for the log being written
  // after the window unlocks.
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 2; })) << folders_->Log();
  // In send mode every message ends up in Sent and none is left in Outbox.
  EXPECT_EQ(Messages(folders_->Sent()), 2u);
  EXPECT_EQ(Messages(folders_->Outbox()), 0u);
  EXPECT_EQ(folders_->Logged(" error "), 0u) << folders_->Log();
  // List order: report.zip first.
  std::string log = folders_->Log();
  EXPECT_LT(log.find("report.zip"), log.find("Отчёт за май.txt")) << log;

  std::vector<std::string> journal = folders_->Journal();
  // Events keeps only the first field of each line. Exactly one start, one message per file and
  // one end are expected.
  EXPECT_THAT(Events(journal), ::testing::ElementsAre("start", "message", "message", "end"));
  // EXPECT failures do not return, so this guard keeps front() and back() off an empty journal.
  if (!journal.empty()) {
    // The fields are the mode with its period, the chosen account, the recipient and the number of
    // files, here 2.
    EXPECT_EQ(journal.front(), "start\tsend every 2 s\t" + kAccounts[1] + "\tdrive@example.org\t2");
    // end carries the count sent and the reason. A stopped run ends with "end\t1\tstop" instead.
    EXPECT_EQ(journal.back(), "end\t2\tdone");
  }
  // The subject is "GMAILFS: /" plus the folder from Edit_Folder, the file name, then [size;a;1].
  // With backup and 5000 bytes this gives /backup/report.zip [5000;a;1].
  Expect("Sent", kAccounts[1], "drive@example.org", "GMAILFS: /backup/report.zip [5000;a;1]", report);
  Expect("Sent", kAccounts[1], "drive@example.org",
         "GMAILFS: /backup/Отчёт за май.txt [" + std::to_string(russian.bytes.size()) + ";a;1]", russian);
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(MakingRunTest, ExitDuringAPauseSavesAtOnceAndEndsAfterTheLastMessage) {
  const Attachment first{"first.bin", Binary(100)};
  const Attachment second{"second.bin", Binary(200)};
  WriteData({first, second});
  folders_->WriteAccounts(kAccounts);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  const Controls& c = *controls_;
  SetText(c.Edit_To, "drive@example.org");
  // A 3 s pause leaves a window in which to press Выход between the two messages.
  SendEverySeconds("3");
  ASSERT_TRUE(SelectItems(c.FLBox, {first.name, second.name}));

  PostMessageW(c.But_Start, BM_CLICK, 0, 0);
  // One " ok " means the first message is made and the run is in its pause.
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 1; })) << folders_->Log();
  // Выход stays usable during the run: the inputs are saved at once, while
  // the run goes on through its 3 s pause.
  PostMessageW(c.But_Close, BM_CLICK, 0, 0);
  // The wait also ends if the process dies, so an early exit fails at the next line instead of
  // stalling here.
  ASSERT_TRUE(WaitUntil([&] { return Exists(folders_->Settings()) || !process_->Running(); }));
  EXPECT_TRUE(process_->Running());
  // Still one message: the settings were saved during the pause, before the second message was
  // made.
  EXPECT_EQ(folders_->Logged(" ok "), 1u);

  // The program exits on its own only after the run finishes its last message.
  ASSERT_NO_FATAL_FAILURE(ExpectExit());
  EXPECT_THAT(SettingsLines(folders_->Settings()), ::testing::Contains("To=drive@example.org"));
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 2; })) << folders_->Log();
  // FileNames gives bare names, which are joined to Sent() below.
  auto sent = FileNames(folders_->Sent() + L"*.eml");
  ASSERT_EQ(sent.size(), 2u);
  // Saved before the second message was made.
  EXPECT_LE(LastWrite(folders_->Settings()),
            std::max(LastWrite(folders_->Sent() + sent[0]), LastWrite(folders_->Sent() + sent[1])));
  // The combo was left alone, so this is account 0. An empty folder gives "/first.bin" with no
  // folder part.
  Expect("Sent", kAccounts[0], "drive@example.org", "GMAILFS: /first.bin [100;a;1]", first);
  Expect("Sent", kAccounts[0], "drive@example.org", "GMAILFS: /second.bin [200;a;1]", second);
}

TEST_F(MakingRunTest, OnlyCreateLeavesMessagesInTheOutboxWithTheFileNameAsSubject) {
  // The name carries a semicolon, a space and quotes. The explicit length of 4 keeps the leading
  // NUL, which a plain char* would stop at.
  const Attachment first{"a;b 'c'.dat", std::string("\0\r\n\xff", 4)};
  // A name without an extension, in Cyrillic.
  const Attachment second{"Без расширения", Binary(300)};
  WriteData({first, second});
  folders_->WriteAccounts(kAccounts);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  const Controls& c = *controls_;

  // Both addresses stay in one field, exactly as typed, in the expected line.
  SetText(c.Edit_To, "a@example.org, b@example.org");
  // In this subject mode the subject is the attachment's name alone, as the Expect lines below
  // show.
  Click(c.RB_SFileNameAttach);
  // Only-make is the default mode, so messages stay in Outbox and nothing reaches Sent.
  ASSERT_TRUE(Checked(c.RB_MOnlyMake));
  ASSERT_TRUE(SelectItems(c.FLBox, {first.name, second.name}));
  PostMessageW(c.But_Start, BM_CLICK, 0, 0);

  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 2; })) << folders_->Log();
  EXPECT_EQ(Messages(folders_->Outbox()), 2u);
  EXPECT_EQ(Messages(folders_->Sent()), 0u);
  // The selection is read only after the unlock, once the run has finished with the list.
  ASSERT_TRUE(WaitUntil([&] { return Enabled(c.But_Start); }));
  EXPECT_EQ(SelectedItems(c.FLBox), (std::vector<std::string>{first.name, second.name}));

  Expect("Outbox", kAccounts[0], "a@example.org, b@example.org", first.name, first);
  Expect("Outbox", kAccounts[0], "a@example.org, b@example.org", second.name, second);
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(MakingRunTest, StopAfterTheFirstMessageEndsThePauseAndSelectsWhatWasSent) {
  const Attachment first{"first.bin", Binary(100)};
  const Attachment second{"second.bin", Binary(200)};
  const Attachment third{"third.bin", Binary(300)};
  WriteData({first, second, third});
  folders_->WriteAccounts(kAccounts);
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  const Controls& c = *controls_;
  SetText(c.Edit_To, "drive@example.org");
  // A 600 s pause is far beyond the 15 s limit below, so passing proves the stop cut the pause
  // short.
  SendEverySeconds("600");
  ASSERT_TRUE(SelectItems(c.FLBox, {first.name, second.name, third.name}));
  PostMessageW(c.But_Start, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return folders_->Logged(" ok ") == 1; })) << folders_->Log();
  const auto asked = std::chrono::steady_clock::now();
  // "Остановить" in the system menu, as the title bar or the taskbar button sends it.
  PostMessageW(c.form, WM_SYSCOMMAND, window::kSysStop, 0);
  // The ten-minute pause ends at once and the run ends as a run ends.
  ASSERT_TRUE(WaitUntil([&] { return Enabled(c.But_Start); })) << "the stop did not end the run";
  // Whole seconds from the stop request to the unlock; the unlock has to come well inside the 600
  // s pause.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - asked).count(),
            15);
  // After a stop only the file already sent remains selected. After a full run the whole selection
  // stays.
  EXPECT_EQ(SelectedItems(c.FLBox), (std::vector<std::string>{first.name}));
  // Half a second for a late second message to show up before the count is checked.
  Sleep(500);
  EXPECT_EQ(folders_->Logged(" ok "), 1u) << folders_->Log();
  EXPECT_EQ(Messages(folders_->Sent()), 1u);
  std::vector<std::string> journal = folders_->Journal();
  // A stop event sits between the last message and end, and end reports 1 sent with reason stop.
  EXPECT_THAT(Events(journal), ::testing::ElementsAre("start", "message", "stop", "end"));
  if (!journal.empty()) {
    EXPECT_EQ(journal.back(), "end\t1\tstop");
  }

  Expect("Sent", kAccounts[0], "drive@example.org", "GMAILFS: /first.bin [100;a;1]", first);
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

}  // namespace
}  // namespace quorvel::e2e
