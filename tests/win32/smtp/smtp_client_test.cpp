// Win32SmtpClient against the test mail server (tests/smtp/smtp_server.py),
// started around this program by run_with_server.py.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <iostream>
#include <thread>

#include "platform/smtp_reply.h"
#include "platform/win32/pumping_smtp_client.h"
#include "platform/win32/smtp/smtp_client.h"
#include "platform/win32/win32_platform.h"
#include "support/smtp_test_server.h"

namespace quorvel::win32 {
namespace {

using platform::SmtpAccount;
using platform::SmtpOutcome;
using platform::SmtpSecurity;
using Kind = SmtpOutcome::Kind;
using testing::Server;

// The search resumes one character past each match, so overlapping matches count: Count("aaa",
// "aa") is 2.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Serves a fixed string in order; reads counts calls to Read, so a test can prove the client never
// touched the message. It never fails, so whyNot is ignored.
class StringSource : public platform::MessageSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::optional<std::size_t> Read(char* buffer, std::size_t size, std::string*) override {
    ++reads;
    // Once at_ reaches the end, n is 0, which marks the end of the data.
    std::size_t n = std::min(size, bytes_.size() - at_);
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }
  int reads = 0;

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// A large message made as it is read: headers, then lines of letters.
class GeneratedSource : public platform::MessageSource {
 public:
  // Produces bytes from the absolute position at_, so chunk sizes chosen by the reader do not
  // change the content.
  explicit GeneratedSource(std::uint64_t size) : size_(size) {}
  std::uint64_t Size() const override { return size_; }
  std::optional<std::size_t> Read(char* buffer, std::size_t size, std::string*) override {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - at_));
    for (std::size_t i = 0; i < n; ++i, ++at_) {
      // Each 78-byte line holds 76 letters cycling a to z, then CR and LF; e.g. position 27 is 'b'
      // and position 78 starts the next line with 'a'.
      std::uint64_t column = at_ % 78;
      buffer[i] = column == 76 ? '\r' : column == 77 ? '\n' : static_cast<char>('a' + column % 26);
    }
    return n;
  }

 private:
  std::uint64_t size_, at_ = 0;
};

// Announces more than it gives: a file that shrank while it was being sent.
class ShortSource : public StringSource {
 public:
  using StringSource::StringSource;
  // Claims 1000 bytes more than Read yields, so the source runs dry before the announced size.
  std::uint64_t Size() const override { return StringSource::Size() + 1000; }
};

class FailingSource : public platform::MessageSource {
 public:
  std::uint64_t Size() const override { return 100; }
  // Fails on the first read with a reason, which the client is expected to carry into the
  // outcome's detail.
  std::optional<std::size_t> Read(char*, std::size_t, std::string* whyNot) override {
    *whyNot = "Устройство не готово";
    return std::nullopt;
  }
};

// Indexes by the enum's numeric value, so the 14 names must stay in the declaration order of
// SmtpOutcome::Kind.
const char* KindName(Kind kind) {
  static const char* names[] = {"Accepted",  "HostNotFound",   "ConnectionRefused", "TimedOut",    "CertificateUntrusted",
                                "TlsFailed", "LoginRefused",   "ConnectionLost",    "Temporary",   "RefusedForAll",
                                "DataRefused", "SourceFailed", "Aborted",           "Failed"};
  return names[static_cast<int>(kind)];
}

// Every outcome goes to the output: the check after this program looks for
// the password there.
void Show(const SmtpOutcome& o, const SmtpAccount& account) {
  std::cout << "[outcome] " << KindName(o.kind) << " " << o.code << " reply=\"" << o.reply << "\" detail=\""
            << o.detail << "\" text=\"" << platform::SmtpOutcomeText(o, account.server) << "\"" << std::endl;
}

SmtpAccount Account(const std::string& listener, SmtpSecurity security = SmtpSecurity::StartTls) {
  SmtpAccount a;
  // libcurl 7.88 matches a certificate's DNS names only, never its IP addresses.
  a.server = "localhost";
  // ports.at throws for an unknown listener; the five names used here (starttls, tls, plain,
  // unknownca, wronghost) match the five ports SetUp requires.
  a.port = Server().ports.at(listener);
  a.security = security;
  a.login = Server().user;
  a.password = Server().password;
  // The test authority's certificate, which several tests clear or point at a missing file.
  a.caFile = Server().folder + "\\ca.pem";
  return a;
}

// A line starting with a dot and a line of two dots exercise SMTP dot-stuffing: the server storing
// exactly these bytes proves the doubling on send was undone and nothing else changed.
const std::string kMessage =
    "From: sender@test.quorvel\r\nTo: someone@test.quorvel\r\nSubject: report\r\n\r\n"
    "Line one.\r\n.A line starting with a dot\r\n..\r\nLast line.\r\n";

class Win32SmtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty folder means this program was started without the server's details.
    ASSERT_FALSE(Server().folder.empty()) << "run through tests/smtp/run_with_server.py";
    ASSERT_EQ(Server().ports.size(), 5u);
  }

  SmtpOutcome Check(const SmtpAccount& account) {
    SmtpOutcome o = client.Check(account);
    Show(o, account);
    return o;
  }
  SmtpOutcome Send(const SmtpAccount& account, const std::string& to, platform::MessageSource& message,
                   const std::atomic<bool>* abort = nullptr) {
    // The progress callback keeps only the latest count, which tests compare with the message
    // size.
    SmtpOutcome o = client.Send(account, "sender@test.quorvel", {to}, message,
                                [&](std::uint64_t sent) { lastProgress = sent; }, abort);
    Show(o, account);
    return o;
  }
  SmtpOutcome Send(const SmtpAccount& account, const std::string& to) {
    StringSource message(kMessage);
    return Send(account, to, message);
  }

  Win32SmtpClient client;
  std::uint64_t lastProgress = 0;
};

TEST_F(Win32SmtpClientTest, CheckLogsInOverStartTlsAndOverTlsAndQuits) {
  // For each listener, one Check must log in (235) and end with exactly one QUIT.
  for (auto [listener, security] : {std::pair{"starttls", SmtpSecurity::StartTls}, {"tls", SmtpSecurity::Tls}}) {
    int quits = Count(Server().Events(), "QUIT");
    SmtpOutcome o = Check(Account(listener, security));
    EXPECT_EQ(o.kind, Kind::Accepted) << listener;
    EXPECT_EQ(o.code, 235) << listener;
    EXPECT_EQ(Count(Server().Events(), "QUIT"), quits + 1) << listener;
  }
}

TEST_F(Win32SmtpClientTest, AWrongPasswordIsALoginRefusedWithTheServersText) {
  SmtpAccount account = Account("starttls");
  account.password += "x";
  for (SmtpOutcome o : {Check(account), Send(account, "someone@test.quorvel")}) {
    EXPECT_EQ(o.kind, Kind::LoginRefused);
    EXPECT_EQ(o.code, 535);
    EXPECT_NE(o.reply.find("Authentication"), std::string::npos) << o.reply;
  }
}

TEST_F(Win32SmtpClientTest, SendsTheMessageAsItIsAndGivesTheQueueId) {
  SmtpOutcome o = Send(Account("starttls"), "someone@test.quorvel");
  ASSERT_EQ(o.kind, Kind::Accepted) << o.detail;
  EXPECT_EQ(o.code, 250);
  // "OK queued as " is 13 characters, so substr(13) is the queue id starting with Q, used to fetch
  // the stored copy.
  ASSERT_EQ(o.reply.rfind("OK queued as Q", 0), 0u) << o.reply;
  EXPECT_EQ(Server().Message(o.reply.substr(13)), kMessage);
  EXPECT_EQ(lastProgress, kMessage.size());
  // The announced size must appear in the server's log, so the client sends SIZE with MAIL FROM.
  EXPECT_NE(Server().Events().find("SIZE=" + std::to_string(kMessage.size())), std::string::npos);
}

TEST_F(Win32SmtpClientTest, OneMessageTooLargeForTheServerLeavesTheOthersOnTheSameConnection) {
  int ehlos = Count(Server().Events(), "EHLO"), quits = Count(Server().Events(), "QUIT");
  SmtpAccount account = Account("starttls");
  EXPECT_EQ(Send(account, "first@test.quorvel").kind, Kind::Accepted);
  EXPECT_EQ(Send(account, "second@test.quorvel").kind, Kind::Accepted);
  // Both on one connection: EHLO before and after STARTTLS, once.
  EXPECT_EQ(Count(Server().Events(), "EHLO"), ehlos + 2);
  // The 552 for one message must not drop the kept connection: the third message still goes, and
  // Close is what finally sends QUIT.
  SmtpOutcome refused = Send(account, "toolarge@test.quorvel");
  EXPECT_EQ(refused.kind, Kind::DataRefused);
  EXPECT_EQ(refused.code, 552);
  EXPECT_EQ(refused.reply, "Message too big for system");
  EXPECT_EQ(Send(account, "third@test.quorvel").kind, Kind::Accepted);
  client.Close();
  EXPECT_GT(Count(Server().Events(), "QUIT"), quits);
}

TEST_F(Win32SmtpClientTest, ASendingQuotaRefusesForAll) {
  // A 550 for the quota is a refusal of every recipient, not of one address.
  SmtpOutcome o = Send(Account("tls", SmtpSecurity::Tls), "quota@test.quorvel");
  EXPECT_EQ(o.kind, Kind::RefusedForAll);
  EXPECT_EQ(o.code, 550);
  EXPECT_EQ(o.reply, "Daily user sending quota exceeded.");
}

TEST_F(Win32SmtpClientTest, A421IsTemporaryAndTheNextTryGoes) {
  SmtpAccount account = Account("starttls");
  StringSource first(kMessage);
  // The same sender and recipient are sent twice: the first answer, 421, must map to Temporary
  // without leaving the client unable to send the retry.
  SmtpOutcome o = client.Send(account, "busy-sender@test.quorvel", {"busy@test.quorvel"}, first, {}, nullptr);
  Show(o, account);
  EXPECT_EQ(o.kind, Kind::Temporary);
  EXPECT_EQ(o.code, 421);
  StringSource again(kMessage);
  o = client.Send(account, "busy-sender@test.quorvel", {"busy@test.quorvel"}, again, {}, nullptr);
  Show(o, account);
  EXPECT_EQ(o.kind, Kind::Accepted) << o.detail;
}

TEST_F(Win32SmtpClientTest, AKeptConnectionTheServerClosedMeanwhileIsOpenedAnew) {
  SmtpAccount account = Account("starttls");
  EXPECT_EQ(Send(account, "closeafter@test.quorvel").kind, Kind::Accepted);
  Sleep(200);  // the server's close has arrived
  EXPECT_EQ(Send(account, "someone@test.quorvel").kind, Kind::Accepted);
}

TEST_F(Win32SmtpClientTest, AConnectionClosedInTheDataIsLost) {
  // 200 KiB, so the server's close falls inside the data rather than in a command.
  GeneratedSource message(200 * 1024);
  SmtpOutcome o = Send(Account("starttls"), "drop@test.quorvel", message);
  EXPECT_EQ(o.kind, Kind::ConnectionLost) << o.detail;
}

TEST_F(Win32SmtpClientTest, AStalledServerTimesOut) {
  Win32SmtpClient quick({5, 2, 3});
  SmtpAccount account = Account("starttls");
  // Stops reading in the middle: more than the sockets' buffers hold stays unsent.
  GeneratedSource large(32 * 1024 * 1024);
  SmtpOutcome o = quick.Send(account, "sender@test.quorvel", {"stall@test.quorvel"}, large, {}, nullptr);
  Show(o, account);
  EXPECT_EQ(o.kind, Kind::TimedOut);
  EXPECT_EQ(o.detail, "нет обмена с сервером");
  // Everything sent, the reply to its end never comes.
  StringSource small(kMessage);
  // The second case: all data sent, but the reply to its end never comes, which must also be
  // TimedOut.
  o = quick.Send(account, "sender@test.quorvel", {"silent@test.quorvel"}, small, {}, nullptr);
  Show(o, account);
  EXPECT_EQ(o.kind, Kind::TimedOut);
}

TEST_F(Win32SmtpClientTest, NoServerListeningIsAConnectionRefused) {
  WSADATA wsa;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
  // A zeroed sin_port binds to a port the system picks; getsockname reads that port back, and
  // closing the socket leaves it free, so connecting there is refused.
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(s);  // a port nobody listens on now
  SmtpAccount account = Account("starttls");
  account.port = ntohs(address.sin_port);
  EXPECT_EQ(Check(account).kind, Kind::ConnectionRefused);
  WSACleanup();

  // The .invalid top-level domain is reserved and never resolves, so this must be HostNotFound.
  account.server = "no-such-host.invalid";
  EXPECT_EQ(Check(account).kind, Kind::HostNotFound);
}

TEST_F(Win32SmtpClientTest, CertificatesAreCheckedForTheAuthorityAndTheName) {
  SmtpAccount account = Account("starttls");
  account.caFile.clear();  // the test's authority is in no system store
  // The refusal names the certificate's subject and issuer.
  SmtpOutcome o = Check(account);
  EXPECT_EQ(o.kind, Kind::CertificateUntrusted);
  EXPECT_EQ(o.detail,
            "сертификат выдан неизвестным центром сертификации; в сертификате: «CN=127.0.0.1», "
            "издатель: «CN=Quorvel Test Authority»");

  // This listener's certificate names itself as issuer, so subject and issuer match in the detail.
  o = Check(Account("unknownca"));
  EXPECT_EQ(o.kind, Kind::CertificateUntrusted);
  EXPECT_EQ(o.detail,
            "сертификат выдан неизвестным центром сертификации; в сертификате: «CN=127.0.0.1», "
            "издатель: «CN=127.0.0.1»");

  // The connection that reads the names carries no login.
  const int logins = Count(Server().Events(), "AUTH");
  StringSource message(kMessage);
  // A name mismatch must stop the send before login and before any message byte is read, checked
  // by reads and the AUTH count.
  o = Send(Account("wronghost"), "someone@test.quorvel", message);
  EXPECT_EQ(o.kind, Kind::CertificateUntrusted);
  EXPECT_EQ(o.detail,
            "сертификат выдан не для имени localhost; в сертификате: «CN=another.example», "
            "издатель: «CN=Quorvel Test Authority»");
  EXPECT_EQ(message.reads, 0);
  EXPECT_EQ(Count(Server().Events(), "AUTH"), logins);

  account = Account("starttls");
  // An unreadable authority file is a TLS setup failure, not an untrusted certificate.
  account.caFile = Server().folder + "\\missing.pem";
  EXPECT_EQ(Check(account).kind, Kind::TlsFailed);
}

TEST_F(Win32SmtpClientTest, AMessageOverTheAnnouncedSizeIsRefusedBeforeItsData) {
  // One byte past 40 MiB; refused before DATA, so no progress is ever reported.
  GeneratedSource message(40 * 1024 * 1024 + 1);
  SmtpOutcome o = Send(Account("starttls"), "someone@test.quorvel", message);
  EXPECT_EQ(o.kind, Kind::DataRefused);
  EXPECT_EQ(o.code, 552);
  EXPECT_EQ(lastProgress, 0u);
}

TEST_F(Win32SmtpClientTest, WithoutEncryptionOnlyToThisComputerAndNeverWithALogin) {
  // Plain text is accepted only to this computer and only with no login.
  SmtpAccount account = Account("plain", SmtpSecurity::None);
  account.login.clear();
  account.password.clear();
  EXPECT_EQ(Send(account, "someone@test.quorvel").kind, Kind::Accepted);

  int ehlos = Count(Server().Events(), "EHLO");
  SmtpAccount withLogin = Account("plain", SmtpSecurity::None);
  // A login without encryption is refused before connecting, as is a plain connection to another
  // host; the unchanged EHLO count proves neither connected.
  SmtpOutcome o = Check(withLogin);
  EXPECT_EQ(o.kind, Kind::Failed);
  EXPECT_EQ(o.detail, "Вход без шифрования не допускается");
  account.server = "smtp.test.quorvel";
  EXPECT_EQ(Check(account).kind, Kind::Failed);
  EXPECT_EQ(Count(Server().Events(), "EHLO"), ehlos);  // nothing connected

  // STARTTLS asked of a server that offers none: no fallback to plain text.
  o = Check(Account("plain", SmtpSecurity::StartTls));
  EXPECT_EQ(o.kind, Kind::TlsFailed);
  EXPECT_EQ(o.detail, "сервер не предлагает STARTTLS");
}

TEST_F(Win32SmtpClientTest, AnAbortEndsTheTransferAndASourceFailureNamesItsCause) {
  std::atomic<bool> abort{false};
  SmtpAccount account = Account("starttls");
  GeneratedSource message(900 * 1024);
  // The callback raises abort at its first progress report, so the 900 KiB transfer stops after
  // its first chunk.
  SmtpOutcome o = client.Send(account, "sender@test.quorvel", {"someone@test.quorvel"}, message,
                              [&](std::uint64_t) { abort = true; }, &abort);
  Show(o, account);
  EXPECT_EQ(o.kind, Kind::Aborted);

  FailingSource failing;
  o = Send(account, "someone@test.quorvel", failing);
  EXPECT_EQ(o.kind, Kind::SourceFailed);
  EXPECT_EQ(o.detail, "Устройство не готово");

  // Never a cut message sent as if whole.
  int stored = Server().StoredMessages();
  ShortSource shrunk(kMessage);
  o = Send(account, "someone@test.quorvel", shrunk);
  EXPECT_EQ(o.kind, Kind::SourceFailed);
  EXPECT_EQ(o.detail, "размер письма не совпал с объявленным");
  EXPECT_EQ(Server().StoredMessages(), stored);
}

TEST_F(Win32SmtpClientTest, AddressesThatWouldChangeTheCommandsAreRefused) {
  StringSource message(kMessage);
  // A CRLF in the sender or a recipient would inject commands; both are refused before reading,
  // and the message source is shared, so reads stays 0 across both calls.
  SmtpOutcome o = client.Send(Account("starttls"), "a@b>\r\nRCPT TO:<c@d", {"someone@test.quorvel"}, message, {},
                              nullptr);
  EXPECT_EQ(o.kind, Kind::Failed);
  o = client.Send(Account("starttls"), "sender@test.quorvel", {"x@y>\r\nDATA"}, message, {}, nullptr);
  EXPECT_EQ(o.kind, Kind::Failed);
  EXPECT_EQ(message.reads, 0);
}

// The window's thread keeps answering while a message goes (here: while the
// server stalls in the middle of it); progress reaches it on its own thread.
TEST_F(Win32SmtpClientTest, TheCallingThreadAnswersWhileAMessageIsUnderWay) {
  Win32SmtpClient quick({5, 3, 3});
  // PumpingSmtpClient runs quick's transfer while this thread keeps handling messages sent to its
  // windows.
  PumpingSmtpClient pumping(quick);
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  std::atomic<bool> running{true};
  std::atomic<int> answered{0}, unanswered{0};
  std::thread user([&] {
    Sleep(300);
    while (running) {
      DWORD_PTR result;
      // SendMessageTimeoutW waits at most 500 ms for this thread to handle WM_NULL; a timeout
      // while still running counts as unanswered.
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 500, &result))
        ++answered;
      else if (running)
        ++unanswered;
      Sleep(200);
    }
  });
  const DWORD thread = GetCurrentThreadId();
  bool progressHere = true;
  std::uint64_t gone = 0;
  GeneratedSource large(32 * 1024 * 1024);
  SmtpAccount account = Account("starttls");
  SmtpOutcome o = pumping.Send(
      account, "sender@test.quorvel", {"stall@test.quorvel"}, large,
      [&](std::uint64_t sent) {
        // Stays true only if every progress call ran on the test's own thread.
        progressHere = progressHere && GetCurrentThreadId() == thread;
        gone = sent;
      },
      nullptr);
  running = false;
  user.join();
  DestroyWindow(window);
  Show(o, account);
  EXPECT_EQ(o.kind, Kind::TimedOut);
  EXPECT_GE(answered.load(), 5);
  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_TRUE(progressHere);
  EXPECT_GT(gone, 0u);
  // Progress between zero and the full size shows the stall stopped the transfer part way.
  EXPECT_LT(gone, large.Size());

  // The abort flag, raised on the calling thread (as the end of the logon
  // does), ends the transfer at once.
  std::atomic<bool> abort{false};
  GeneratedSource again(32 * 1024 * 1024);
  const ULONGLONG before = GetTickCount64();
  o = pumping.Send(account, "sender@test.quorvel", {"stall@test.quorvel"}, again,
                   [&](std::uint64_t sent) { abort = abort || sent > 0; }, &abort);
  EXPECT_EQ(o.kind, Kind::Aborted);
  EXPECT_LT(GetTickCount64() - before, 2500u);  // well before the stall's time limit
}

}  // namespace
}  // namespace quorvel::win32
