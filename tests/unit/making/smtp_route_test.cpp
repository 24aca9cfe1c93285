/*
 * These tests exercise SmtpRoute end to end through MakeClick and StartCommand on a MakingRig
 * whose server, password store, file streams, waiter and clock are all scripted. SmtpRig places a
 * journal beside the settings file and builds the route from these services. It installs the route
 * as the context's route, so a click runs it against the rig's selected files. Each test then
 * reads what the server received, the journal file's text, the window's progress and selection,
 * and the dialog boxes shown. The parameterised fault cases feed scripted replies one per Send to
 * fix which replies end the run, which skip one file, and which are retried after the pauses in
 * retrySeconds.
 */
#include "making/smtp_route.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "making/making_run.h"
#include "making/start_command.h"
#include "platform/smtp_reply.h"
#include "support/fake_streams.h"
#include "unit/making/making_rig.h"

namespace quorvel::testing {
namespace {

using platform::SmtpOutcome;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The password kept under kTarget. Its plain form and both Base64 forms are searched for in the
// box and the journal.
constexpr const char* kPassword = "s3cret-Пароль";
// The credential target: the key into KeptPasswords.stored and the settings' credentialTarget.
constexpr const char* kTarget = "Quorvel SMTP box@example.org@smtp.example.org";

// The domain conversion handed to the route. It knows one domain and returns nullopt for any
// other, so only that recipient's domain is rewritten.
std::optional<std::string> TableToAscii(const std::string& domain) {
  if (domain == "пример.рф") return "xn--e1afmkfd.xn--p1ai";
  return std::nullopt;
}

class KeptPasswords : public platform::Credentials {
 public:
  std::map<std::string, std::string> stored;
  // Counts lookups. A sending run must read once, and a create-only run never.
  int reads = 0;
  std::optional<std::string> ReadPassword(const std::string& target) override {
    ++reads;
    auto it = stored.find(target);
    if (it == stored.end()) return std::nullopt;
    return it->second;
  }
  bool Write(const std::string&, const std::string&, const std::string&) override { return false; }
  bool Delete(const std::string&) override { return false; }
};

// A server scripted one outcome per Send (Accepted with a queue id once the
// script runs out); it reads each message whole, as a server would.
class ScriptedServer : public platform::SmtpClient {
 public:
  // What one Send received: the password the route put into the account, the envelope sender, the
  // recipients and the message bytes as read.
  struct Sent {
    std::string password, from;
    std::vector<std::string> to;
    std::string message;
  };
  // Consumed front-first, one outcome per Send.
  std::deque<SmtpOutcome> script;
  std::vector<Sent> sends;
  int closes = 0;
  std::function<void()> during;  // runs in the middle of each transfer

  SmtpOutcome Check(const platform::SmtpAccount&) override { return {SmtpOutcome::Kind::Failed}; }
  SmtpOutcome Send(const platform::SmtpAccount& account, const std::string& from,
                   const std::vector<std::string>& recipients, platform::MessageSource& message,
                   const std::function<void(std::uint64_t)>& progress, const std::atomic<bool>*) override {
    Sent sent{account.password, from, recipients, {}};
    std::string whyNot;
    // The message is copied whole before the scripted outcome is returned, even for a refusal.
    // Progress is reported as the running byte total, and returning true keeps the copy going.
    CopyMessage(
        message,
        [&](std::string_view block) {
          sent.message += block;
          progress(sent.message.size());
          if (during) during();
          return true;
        },
        &whyNot);
    sends.push_back(sent);
    // With the script empty the queue id numbers the sends, so the first accepted message reads
    // "queued as Q1" and the second "Q2".
    if (script.empty()) return {SmtpOutcome::Kind::Accepted, 250, "2.0.0 Ok: queued as Q" + std::to_string(sends.size())};
    SmtpOutcome out = script.front();
    script.pop_front();
    return out;
  }
  void Close() override { ++closes; }
};

struct SmtpRig : MakingRig {
  ScriptedServer server;
  KeptPasswords passwords;
  FakeFileStreams streams;
  // Declared after the base, so the rig's files and clock exist when the journal is built.
  Journal journal{files, clock};
  std::atomic<bool> abort{false};
  std::unique_ptr<SmtpRoute> route;

  explicit SmtpRig(std::initializer_list<std::pair<std::string, std::string>> listed) : MakingRig(listed) {
    // Each listed file gets stream content under the data folder, so the route reads the same
    // bytes the rig lists.
    for (const auto& [name, content] : listed) streams.files[std::string(kFolder) + "\\" + name] = {content};
    passwords.stored[kTarget] = kPassword;
    files.AddFolder(R"(C:\prog)");
    // Beside C:\prog\Quorvel.ini, so JournalText reads C:\prog\Quorvel.log.
    journal.PlaceBeside(R"(C:\prog\Quorvel.ini)");
    context.journal = &journal;
    // A display-name recipient with a converted domain plus a plain one. The first test expects
    // the envelope to list only the bare addresses.
    window.Inputs().Edit_To = "Архив <box@пример.рф>; copy@example.org";
    Sending(0, false);
  }

  SmtpRouteSettings Settings() {
    SmtpRouteSettings s;
    s.account.server = "smtp.example.org";
    s.account.port = 465;
    s.account.security = platform::SmtpSecurity::Tls;
    s.account.login = "box@example.org";
    s.credentialTarget = kTarget;
    s.from = {"Quorvel", "box@example.org"};
    // Pauses between retries, in seconds, taken in order. The stop test waits 60 s, the first
    // entry.
    s.retrySeconds = {60, 300, 900};
    s.lettersFolder = R"(C:\prog\Письма\)";
    return s;
  }

  void Route(SmtpRouteSettings settings) {
    route = std::make_unique<SmtpRoute>(window, SmtpRouteServices{server, passwords, streams, files, waiter, clock,
                                                                   TableToAscii, [] { return 180; }, &abort},
                                        std::move(settings));
    // Without this the start command sees no route, as the recipient-check test shows.
    context.route = route.get();
  }
  void Run(SmtpRouteSettings settings) {
    Route(std::move(settings));
    MakeClick(window, context);
  }
  void Run() { Run(Settings()); }

  std::string Content(const std::string& path) {
    const FakeFileSystem::File* file = files.Find(path);
    // A missing file yields a marker string, so HasSubstr fails with readable output instead of
    // crashing.
    return file ? file->content : "<missing>";
  }
  std::string JournalText() { return Content(R"(C:\prog\Quorvel.log)"); }
};

TEST(SmtpRoute, SendsEachFileAsAMessageAndJournalsTheServersReply) {
  SmtpRig rig{{"отчёт.zip", "PK-bytes"}, {"日本 語.txt", "text"}, {"c.bin", "x"}};
  rig.Select({"отчёт.zip", "日本 語.txt"});
  // With renaming on, the journal and the attachment name show "отчёт.zi" and "日本 語.tx", and no
  // copy lands in the sent folder.
  rig.window.Inputs().CBox_Ren = true;  // the names shorten; no copy in Sent

  rig.Run();

  ASSERT_EQ(rig.server.sends.size(), 2u);
  const ScriptedServer::Sent& first = rig.server.sends[0];
  EXPECT_EQ(first.password, kPassword);
  EXPECT_EQ(first.from, "box@example.org");
  EXPECT_THAT(first.to, ElementsAre("box@xn--e1afmkfd.xn--p1ai", "copy@example.org"));
  EXPECT_THAT(first.message, HasSubstr("Subject: =?UTF-8?B?"));
  EXPECT_THAT(first.message, HasSubstr("Date: Sun, 13 Dec 2026 00:00:00 +0300\r\n"));
  EXPECT_THAT(first.message, HasSubstr(Base64("PK-bytes")));
  // RFC 2231 continuation: the shortened UTF-8 name, percent-encoded.
  EXPECT_THAT(first.message, HasSubstr("filename*0*=UTF-8''%D0%BE%D1%82%D1%87%D1%91%D1%82.zi\r\n"));
  EXPECT_EQ(rig.passwords.reads, 1);  // once a run
  EXPECT_FALSE(rig.files.IsFile(std::string(MakingRig::kSentDir) + "отчёт.zi"));
  EXPECT_THAT(rig.dialogs.errors, IsEmpty());
  EXPECT_THAT(rig.window.SelectedNames(), ElementsAre("отчёт.zip", "日本 語.txt"));
  const std::string journal = rig.JournalText();
  // The first number in brackets is the file's size: 8 bytes for "PK-bytes", 4 for "text".
  EXPECT_THAT(journal, HasSubstr("GMAILFS: /отчёт.zi [8;a;1]\tsent\t2.0.0 Ok: queued as Q1\r\n"));
  EXPECT_THAT(journal, HasSubstr("GMAILFS: /日本 語.tx [4;a;1]\tsent\t2.0.0 Ok: queued as Q2\r\n"));
  EXPECT_THAT(journal, HasSubstr("end\t2\tdone"));
  // The upload's progress reached the window, the whole message at the end.
  const RunProgress& last = rig.window.Progress().at(rig.window.Progress().size() - 2);
  EXPECT_EQ(last.message, 2);
  EXPECT_GT(last.size, 0u);
  EXPECT_EQ(last.sent, last.size);
}

struct FaultCase {
  const char* name;
  std::vector<SmtpOutcome> script;  // the outcomes of the first Sends, then Accepted
  std::vector<int> sentAfter;       // which of the three files were accepted (1-based)
  int sends;                        // how many Sends were made in all
  std::vector<std::uint64_t> pauses;
  const char* box;                  // a part of the one error box; nullptr: none
  const char* end;                  // the journal's end
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SmtpRouteFaults : public ::testing::TestWithParam<FaultCase> {};

// Each content's length matches its position ("1", "22", "333"), so "[2;a;1]" identifies b.txt.
// With retrySeconds {2, 5} a retry pauses 2000 ms, then 5000 ms. In the lost case a is accepted
// and b is lost three times: two retries, four Sends in all, then an error.
TEST_P(SmtpRouteFaults, EndTheRunOrOnlyTheFileAsTheReplyMeans) {
  const FaultCase& c = GetParam();
  SmtpRig rig{{"a.txt", "1"}, {"b.txt", "22"}, {"c.txt", "333"}};
  rig.Select({"a.txt", "b.txt", "c.txt"});
  for (const SmtpOutcome& o : c.script) rig.server.script.push_back(o);
  SmtpRouteSettings settings = rig.Settings();
  settings.retrySeconds = {2, 5};

  rig.Run(settings);

  EXPECT_EQ(static_cast<int>(rig.server.sends.size()), c.sends);
  std::vector<int> sent;
  const std::string journal = rig.JournalText();
  for (int i = 1; i <= 3; ++i)
    if (journal.find(std::string(1, "abc"[i - 1]) + ".txt [" + std::to_string(i) + ";a;1]\tsent\t") !=
        std::string::npos)
      sent.push_back(i);
  EXPECT_EQ(sent, c.sentAfter);
  EXPECT_EQ(rig.waiter.pauses, c.pauses);
  if (c.box) {
    ASSERT_EQ(rig.dialogs.errors.size(), 1u);
    EXPECT_THAT(rig.dialogs.errors[0], HasSubstr(c.box));
    EXPECT_THAT(journal, HasSubstr(c.box));
  } else {
    EXPECT_THAT(rig.dialogs.errors, IsEmpty());
  }
  // The end line carries the number of files sent and how the run ended.
  EXPECT_THAT(journal, HasSubstr(std::string("\tend\t") + std::to_string(c.sentAfter.size()) + "\t" + c.end + "\r\n"));
  // Only what went out is selected again.
  std::vector<std::string> selected;
  for (int i : c.sentAfter) selected.push_back(std::string(1, "abc"[i - 1]) + ".txt");
  EXPECT_EQ(rig.window.SelectedNames(), selected);
}

const SmtpOutcome kLoginRefused{SmtpOutcome::Kind::LoginRefused, 535, "5.7.8 Authentication credentials invalid"};
const SmtpOutcome kTooLarge{SmtpOutcome::Kind::DataRefused, 552, "5.3.4 Message size exceeds fixed limit"};
const SmtpOutcome kQuota{SmtpOutcome::Kind::RefusedForAll, 550, "5.4.5 Daily sending quota exceeded"};
const SmtpOutcome kBusy{SmtpOutcome::Kind::Temporary, 421, "4.3.2 Service not available, try later"};
const SmtpOutcome kLost{SmtpOutcome::Kind::ConnectionLost};
// LoginRefused and ConnectionRefused end the run at the first Send. DataRefused skips only that
// file. RefusedForAll ends the run. Temporary and ConnectionLost are retried only after a message
// has gone out.
const SmtpOutcome kNoServer{SmtpOutcome::Kind::ConnectionRefused, 0, "", "Connection refused"};

INSTANTIATE_TEST_SUITE_P(
    Replies, SmtpRouteFaults,
    ::testing::Values(
        FaultCase{"WrongPassword", {kLoginRefused}, {}, 1, {}, "5.7.8 Authentication credentials invalid", "error"},
        FaultCase{"NoServerListening", {kNoServer}, {}, 1, {}, "smtp.example.org", "error"},
        FaultCase{"TooLargeForOneOfThree", {{SmtpOutcome::Kind::Accepted, 250, "ok 1"}, kTooLarge}, {1, 3}, 3, {},
                  "Сервер отклонил это письмо: 552 5.3.4 Message size", "done"},
        FaultCase{"QuotaEndsTheRun", {{SmtpOutcome::Kind::Accepted, 250, "ok 1"}, kQuota}, {1}, 2, {},
                  "5.4.5 Daily sending quota exceeded", "error"},
        // Before a first message went out nothing is tried again.
        FaultCase{"BusyBeforeTheFirstMessage", {kBusy}, {}, 1, {}, "4.3.2 Service not available", "error"},
        FaultCase{"BusyOnceThenAccepted", {{SmtpOutcome::Kind::Accepted, 250, "ok 1"}, kBusy}, {1, 2, 3}, 4,
                  {2000}, nullptr, "done"},
        FaultCase{"LostUntilTheTriesRunOut",
                  {{SmtpOutcome::Kind::Accepted, 250, "ok 1"}, kLost, kLost, kLost},
                  {1},
                  4,
                  {2000, 5000},
                  "прервалось",
                  "error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmtpRoute, StopDuringTheWaitToRetryEndsTheRunAtOnce) {
  SmtpRig rig{{"a.txt", "1"}, {"b.txt", "22"}, {"c.txt", "333"}};
  rig.Select({"a.txt", "b.txt", "c.txt"});
  rig.server.script = {{SmtpOutcome::Kind::Accepted, 250, "ok 1"}, kBusy};
  rig.waiter.during = [&] {
    // The hook runs inside the retry pause. It checks that the window shows the Retrying phase,
    // then asks to stop.
    EXPECT_EQ(rig.window.Progress().back().phase, RunProgress::Phase::Retrying);
    rig.window.RequestStop(StopRequest::Stop);
  };

  rig.Run();

  EXPECT_EQ(rig.server.sends.size(), 2u);
  // The default retrySeconds puts 60 s first, and the stop cuts the run off during that single
  // pause.
  EXPECT_EQ(rig.waiter.pauses, std::vector<std::uint64_t>{60000});
  ASSERT_EQ(rig.dialogs.errors.size(), 1u);  // b.txt is named: it never went
  EXPECT_THAT(rig.dialogs.errors[0], HasSubstr("b.txt — Сервер временно не принимает письма"));
  EXPECT_THAT(rig.JournalText(), HasSubstr("\tend\t1\tstop\r\n"));
}

TEST(SmtpRoute, WithoutAKeptPasswordNothingIsSent) {
  SmtpRig rig{{"a.txt", "1"}};
  rig.Select({"a.txt"});
  rig.passwords.stored.clear();

  rig.Run();

  EXPECT_THAT(rig.server.sends, IsEmpty());
  ASSERT_EQ(rig.dialogs.errors.size(), 1u);
  EXPECT_THAT(rig.dialogs.errors[0], HasSubstr("не найден в диспетчере учётных данных"));
}

// The password never reaches the box or the journal, even when a server
// echoes it, plain or as AUTH PLAIN sent it.
TEST(SmtpRoute, ThePasswordIsWrittenNowhere) {
  SmtpRig rig{{"a.txt", "1"}};
  rig.Select({"a.txt"});
  // The AUTH PLAIN form: NUL, login, NUL, password. The 17 bytes cover the two NULs around the
  // 15-character login.
  const std::string plain = std::string("\0box@example.org\0", 17) + kPassword;
  // The fourth text field carries the Base64 password too, so every text the route receives holds
  // a copy.
  rig.server.script = {{SmtpOutcome::Kind::LoginRefused, 535, std::string("no ") + kPassword + " " + Base64(plain),
                        Base64(kPassword)}};

  rig.Run();

  ASSERT_EQ(rig.dialogs.errors.size(), 1u);
  for (const std::string& text : {rig.dialogs.errors[0], rig.JournalText()}) {
    EXPECT_THAT(text, Not(HasSubstr(kPassword)));
    EXPECT_THAT(text, Not(HasSubstr(Base64(kPassword))));
    EXPECT_THAT(text, Not(HasSubstr(Base64(plain))));
  }
}

TEST(SmtpRoute, OnlyCreateWritesEmlFilesIntoOneFolderOfTheRun) {
  SmtpRig rig{{"a.txt", "1"}, {"b|c.txt", "2"}, {"b?c.txt", "3"}};
  rig.Select({"a.txt", "b|c.txt", "b?c.txt"});
  rig.window.Inputs().RB_MSentPeriod = false;
  rig.window.Inputs().RB_MOnlyMake = true;
  // Milliseconds since midnight for 09:08:07, that is 32 887 000. The folder is named from this
  // time.
  rig.clock.now = (9 * 3600 + 8 * 60 + 7) * 1000;
  rig.files.AddFolder(R"(C:\prog\Письма)");
  // A folder with the same name already exists, so the route must pick the " (2)" name.
  rig.files.AddFolder(R"(C:\prog\Письма\2026-12-13 090807)");  // an earlier run's, in the same second

  rig.Run();

  EXPECT_THAT(rig.server.sends, IsEmpty());
  EXPECT_EQ(rig.passwords.reads, 0);
  const std::string folder = R"(C:\prog\Письма\2026-12-13 090807 (2)\)";
  EXPECT_EQ(rig.route->MadeFolder(), folder);
  EXPECT_THAT(rig.Content(folder + "a.txt.eml"), HasSubstr(Base64("1")));
  // '|' and '?' become '_'. The second "b_c.txt" then collides and gets " (2)" before ".eml".
  EXPECT_THAT(rig.Content(folder + "b_c.txt.eml"), HasSubstr(Base64("2")));
  EXPECT_THAT(rig.Content(folder + "b_c.txt (2).eml"), HasSubstr("Message-ID: <"));
  EXPECT_THAT(rig.JournalText(), HasSubstr("[1;a;1]\tmade\r\n"));
  EXPECT_THAT(rig.dialogs.errors, IsEmpty());
}

TEST(SmtpStart, RefusesTheFirstRecipientThatIsNoAddressOnThisRouteOnly) {
  SmtpRig rig{{"a.txt", "1"}};
  rig.Select({"a.txt"});
  rig.window.Inputs().Edit_To = "a@b.ru; Иван; c@d.ru";
  rig.Route(rig.Settings());

  // The first entry that is no address is named and the start is refused with the window left
  // unlocked. A plain word counts as no address on this route.
  EXPECT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Refused);
  EXPECT_THAT(rig.dialogs.messages, ElementsAre("Неверный адрес получателя: «Иван»."));
  EXPECT_FALSE(rig.window.Locked());

  rig.context.route = nullptr;  // The Bat! reads its own TO=
  EXPECT_EQ(StartCommand(rig.window, rig.context), StartOutcome::Ran);
}

}  // namespace
}  // namespace quorvel::testing
