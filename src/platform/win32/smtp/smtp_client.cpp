#include "platform/win32/smtp/smtp_client.h"

#include <windows.h>
#include <wincrypt.h>

#include <curl/curl.h>

#include <mutex>

#include "platform/smtp_reply.h"
#include "platform/win32/encoding.h"
#include "platform/win32/smtp/curl_transfer.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

using platform::SmtpAccount;
using platform::SmtpOutcome;
using platform::SmtpReply;
using platform::SmtpStage;
using Kind = SmtpOutcome::Kind;

namespace {

// libcurl's global state, set up once for the process (not thread-safe itself).
void InitializeLibcurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

// Windows' trusted roots as PEM, read as they are now. libcurl verifies the
// chain itself against the blob it is given (and only against it), so the
// system's roots go in beside the account's own authorities.
std::string SystemRootsPem() {
  std::string pem;
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (!store) return pem;
  for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert;
       cert = CertEnumCertificatesInStore(store, cert)) {
    DWORD size = 0;
    if (!CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, CRYPT_STRING_BASE64HEADER, nullptr, &size))
      continue;
    std::string block(size, '\0');
    if (!CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, CRYPT_STRING_BASE64HEADER, block.data(),
                              &size))
      continue;
    block.resize(size);
    pem += block;
  }
  CertCloseStore(store, 0);
  return pem;
}

// What a failed certificate check says, in words.
std::string CertificateProblem(const std::string& libcurlText, const std::string& server) {
  // No chain to a trusted root: the issuer is in none of the trusted roots.
  if (libcurlText.find("UNTRUSTED_ROOT") != std::string::npos ||
      libcurlText.find("PARTIAL_CHAIN") != std::string::npos)
    return "сертификат выдан неизвестным центром сертификации";
  if (libcurlText.find("name verification failed") != std::string::npos ||
      libcurlText.find("failed to match connection hostname") != std::string::npos)
    return "сертификат выдан не для имени " + server;
  if (libcurlText.find("NOT_TIME_VALID") != std::string::npos)
    return "срок действия сертификата истёк или ещё не начался";
  if (libcurlText.find("REVOKED") != std::string::npos) return "сертификат отозван";
  return libcurlText;
}

SmtpOutcome Refusal(Kind kind, std::string detail) {
  SmtpOutcome outcome;
  outcome.kind = kind;
  outcome.detail = std::move(detail);
  return outcome;
}

}  // namespace

// One easy handle, its connection kept open between transfers, and the state
// of the transfer running on it.
struct Win32SmtpClient::Connection {
  CURLM* multi = nullptr;  // holds the connection between transfers
  CURL* curl = nullptr;
  SmtpAccount account;
  char error[CURL_ERROR_SIZE] = {};

  // The replies as the header callback sees them, line by line.
  std::string pendingLines;
  std::size_t scanned = 0;
  SmtpReply last;
  bool loggedIn = false;  // a 235 came
  SmtpReply loginReply;
  bool dataStarted = false;  // a 354 came

  platform::MessageSource* source = nullptr;
  std::uint64_t size = 0, read = 0;
  bool sourceEnded = false, sourceFailed = false;
  std::string sourceWhy;
  const std::function<void(std::uint64_t)>* progress = nullptr;
  const std::atomic<bool>* abort = nullptr;
  bool aborted = false, stalled = false;
  ULONGLONG lastMove = 0;
  curl_off_t lastSent = -1;
  ULONGLONG stallMs = 0;

  ~Connection() {
    if (curl) curl_easy_cleanup(curl);
    if (multi) curl_multi_cleanup(multi);  // QUIT on a connection still open
    Wipe(account.password);
  }

  CURLcode Perform() { return PerformTransfer(multi, curl); }

  void StartTransfer() {
    error[0] = 0;
    pendingLines.clear();
    scanned = 0;
    last = {};
    loggedIn = dataStarted = false;
    loginReply = {};
    source = nullptr;
    size = read = 0;
    sourceEnded = sourceFailed = false;
    sourceWhy.clear();
    progress = nullptr;
    abort = nullptr;
    aborted = stalled = false;
    lastMove = GetTickCount64();
    lastSent = -1;
  }

  static size_t OnReplyLine(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Connection*>(user);
    c->lastMove = GetTickCount64();
    c->pendingLines.append(data, size * count);
    // A reply ends with its line "ddd text"; "ddd-text" lines come before.
    for (std::size_t end; (end = c->pendingLines.find('\n', c->scanned)) != std::string::npos;) {
      std::string_view line = std::string_view(c->pendingLines).substr(c->scanned, end - c->scanned);
      c->scanned = end + 1;
      if (line.size() >= 4 && line[3] == '-') continue;
      SmtpReply reply = platform::ParseSmtpReply(std::string_view(c->pendingLines).substr(0, c->scanned));
      // 221 answers the QUIT libcurl sends after a failure: the failure's reply stays.
      if (reply.code != 221) c->last = std::move(reply);
      if (c->last.code == 235) c->loggedIn = true, c->loginReply = c->last;
      if (c->last.code == 354) c->dataStarted = true;
      c->pendingLines.erase(0, c->scanned);
      c->scanned = 0;
    }
    return size * count;
  }

  // The reply to Check's NOOP, not wanted.
  static size_t OnBody(char*, size_t size, size_t count, void*) { return size * count; }

  static size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
    auto* c = static_cast<Connection*>(user);
    if (c->abort && c->abort->load()) {
      c->aborted = true;
      return CURL_READFUNC_ABORT;
    }
    std::optional<std::size_t> got = c->source->Read(buffer, size * count, &c->sourceWhy);
    if (!got) {
      c->sourceFailed = true;
      return CURL_READFUNC_ABORT;
    }
    c->read += *got;
    if (c->read > c->size || (*got == 0 && c->read != c->size)) {
      c->sourceFailed = true;
      c->sourceWhy = "размер письма не совпал с объявленным";
      return CURL_READFUNC_ABORT;
    }
    if (*got == 0) c->sourceEnded = true;
    return *got;
  }

  // Called by libcurl about once a second and whenever bytes move, in every
  // stage: the abort flag, progress, and the limit on a stalled transfer.
  // Once the whole message is out, only the reply time limit applies.
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
    auto* c = static_cast<Connection*>(user);
    if (c->abort && c->abort->load()) {
      c->aborted = true;
      return 1;
    }
    ULONGLONG now = GetTickCount64();
    if (sent != c->lastSent) {
      c->lastSent = sent;
      c->lastMove = now;
      if (c->progress && *c->progress && sent > 0)
        (*c->progress)(std::min<std::uint64_t>(static_cast<std::uint64_t>(sent), c->size));
    }
    bool allSent = c->source && c->sourceEnded && static_cast<std::uint64_t>(sent) >= c->size;
    if (!allSent && now - c->lastMove >= c->stallMs) {
      c->stalled = true;
      return 1;
    }
    return 0;
  }
};

Win32SmtpClient::Win32SmtpClient(SmtpTimeLimits limits) : limits_(limits) { InitializeLibcurl(); }

Win32SmtpClient::~Win32SmtpClient() = default;

void Win32SmtpClient::Close() { kept_.reset(); }

namespace {

// The server, its protocol and its TLS, as every connection to it asks for them.
void AimAt(CURL* h, const SmtpAccount& account, long connectSeconds) {
  curl_easy_setopt(h, CURLOPT_URL, platform::SmtpUrl(account).c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USE_SSL,
                   static_cast<long>(account.security == platform::SmtpSecurity::None ? CURLUSESSL_NONE
                                                                                      : CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connectSeconds);
}

std::unique_ptr<Win32SmtpClient::Connection> Open(const SmtpAccount& account, const SmtpTimeLimits& limits,
                                                  SmtpOutcome* refusal) {
  if (std::string problem = platform::SmtpAccountProblem(account); !problem.empty()) {
    *refusal = Refusal(Kind::Failed, problem);
    return nullptr;
  }
  // The roots matter only to TLS; a plain connection (this machine only) needs none.
  const bool tls = account.security != platform::SmtpSecurity::None;
  std::string authorities = tls ? SystemRootsPem() : std::string();
  if (tls && !account.caFile.empty()) {
    std::string own;
    DWORD error = 0;
    if (!ReadWholeFile(account.caFile, own, &error)) {
      *refusal = Refusal(Kind::TlsFailed, "не удалось прочитать файл сертификатов " + account.caFile + ": " +
                                              WindowsErrorText(error));
      return nullptr;
    }
    authorities += "\n" + own;
  }

  auto c = std::make_unique<Win32SmtpClient::Connection>();
  c->account = account;
  c->stallMs = static_cast<ULONGLONG>(limits.stallSeconds) * 1000;
  c->multi = curl_multi_init();
  c->curl = curl_easy_init();
  if (!c->multi || !c->curl) {
    *refusal = Refusal(Kind::Failed, "libcurl не запустился");
    return nullptr;
  }
  CURL* h = c->curl;
  AimAt(h, account, limits.connectSeconds);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, c->error);
  // Never CURLOPT_VERBOSE: it would write AUTH's base64 out.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Revocation is checked where the lists can be reached; an unreachable list is no refusal.
  curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
  if (tls) {
    curl_blob blob{authorities.data(), authorities.size(), CURL_BLOB_COPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }
  if (!account.login.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, account.login.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, account.password.c_str());
  }
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.endOfDataSeconds);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Win32SmtpClient::Connection::OnReplyLine);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, c.get());
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Win32SmtpClient::Connection::OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, c.get());
  // Large blocks from the message source: each goes out in few sends.
  curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 1024L * 1024L);
  return c;
}

SmtpOutcome Outcome(Win32SmtpClient::Connection& c, CURLcode result) {
  const SmtpAccount& a = c.account;
  SmtpOutcome o;
  o.code = c.last.code;
  o.reply = platform::WithoutSecret(c.last.text, a.login, a.password);
  // This libcurl is built without its long texts: an empty error buffer leaves only the code.
  o.detail = platform::WithoutSecret(c.error[0] ? std::string(c.error) : "ошибка libcurl " + std::to_string(result),
                                     a.login, a.password);
  if (result == CURLE_OK) {
    o.kind = Kind::Accepted;
    o.detail.clear();
    return o;
  }
  if (c.aborted) return o.kind = Kind::Aborted, o;
  if (c.sourceFailed) return o.kind = Kind::SourceFailed, o.detail = c.sourceWhy, o;
  if (c.stalled) return o.kind = Kind::TimedOut, o.detail = "нет обмена с сервером", o;
  switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
      o.kind = Kind::HostNotFound;
      return o;
    case CURLE_COULDNT_CONNECT:
      o.kind = Kind::ConnectionRefused;
      return o;
    case CURLE_OPERATION_TIMEDOUT:
      o.kind = Kind::TimedOut;
      return o;
    case CURLE_PEER_FAILED_VERIFICATION:
      o.kind = Kind::CertificateUntrusted;
      o.detail = CertificateProblem(o.detail, a.server);
      return o;
    case CURLE_USE_SSL_FAILED:
      o.kind = Kind::TlsFailed;
      o.detail = "сервер не предлагает STARTTLS";
      return o;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
      o.kind = Kind::TlsFailed;
      return o;
    default:
      break;
  }
  if (c.last.code >= 400) {
    SmtpStage stage = SmtpStage::Greeting;
    std::string_view said = c.error;
    if (result == CURLE_LOGIN_DENIED) stage = SmtpStage::Login;
    else if (said.rfind("MAIL failed", 0) == 0) stage = SmtpStage::MailFrom;
    else if (said.rfind("RCPT failed", 0) == 0) stage = SmtpStage::RcptTo;
    else if (said.rfind("DATA failed", 0) == 0) stage = SmtpStage::Data;
    else if (c.dataStarted) stage = SmtpStage::EndOfData;
    o.kind = platform::ClassifySmtpReply(c.last.code, c.last.enhanced, stage);
    return o;
  }
  if (result == CURLE_LOGIN_DENIED) return o.kind = Kind::LoginRefused, o;
  switch (result) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
      o.kind = Kind::ConnectionLost;
      return o;
    default:
      o.kind = Kind::Failed;
      return o;
  }
}

// A name from the server's certificate, fit to be shown: one line, not too long.
std::string ShownName(std::string_view name) {
  std::string shown;
  for (char ch : name.substr(0, 200)) shown += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f ? ' ' : ch;
  return shown;
}

// Names the certificate a refused server presents: its subject and issuer, read
// over a second connection that checks nothing and carries nothing of the
// account (no login, no message), only for the box to show whom the
// certificate names. libcurl fills its certificate information only after a
// handshake that succeeded.
void NameTheCertificate(SmtpOutcome& outcome, const SmtpAccount& account, const SmtpTimeLimits& limits) {
  CURLM* multi = curl_multi_init();
  CURL* h = curl_easy_init();
  if (multi && h) {
    AimAt(h, account, limits.connectSeconds);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(h, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);  // greeting, EHLO and STARTTLS, nothing more
    curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.connectSeconds);
    curl_certinfo* info = nullptr;
    if (PerformTransfer(multi, h) == CURLE_OK && curl_easy_getinfo(h, CURLINFO_CERTINFO, &info) == CURLE_OK &&
        info && info->num_of_certs > 0) {
      std::string subject, issuer;
      for (curl_slist* field = info->certinfo[0]; field; field = field->next) {
        std::string_view line = field->data;
        if (line.rfind("Subject:", 0) == 0) subject = ShownName(line.substr(8));
        if (line.rfind("Issuer:", 0) == 0) issuer = ShownName(line.substr(7));
      }
      if (!subject.empty()) {
        outcome.detail += "; в сертификате: «" + subject + "»";
        if (!issuer.empty()) outcome.detail += ", издатель: «" + issuer + "»";
      }
    }
  }
  if (h) curl_easy_cleanup(h);
  if (multi) curl_multi_cleanup(multi);
}

}  // namespace

SmtpOutcome Win32SmtpClient::Check(const SmtpAccount& account) {
  SmtpOutcome outcome;
  std::unique_ptr<Connection> c = Open(account, limits_, &outcome);
  if (!c) return outcome;
  c->StartTransfer();
  // Connection, TLS and AUTH, then a NOOP; QUIT goes when the handle ends.
  // (CONNECT_ONLY would end the connection without QUIT.)
  curl_easy_setopt(c->curl, CURLOPT_CUSTOMREQUEST, "NOOP");
  curl_easy_setopt(c->curl, CURLOPT_WRITEFUNCTION, &Connection::OnBody);
  outcome = Outcome(*c, c->Perform());
  if (outcome.kind == Kind::CertificateUntrusted) NameTheCertificate(outcome, account, limits_);
  // The NOOP's 250 is no news: the login's reply says more.
  if (outcome.kind == Kind::Accepted && c->loggedIn) {
    outcome.code = c->loginReply.code;
    outcome.reply = platform::WithoutSecret(c->loginReply.text, account.login, account.password);
  }
  // libcurl skips AUTH when the server offers none: that is no accepted login.
  if (outcome.kind == Kind::Accepted && !account.login.empty() && !c->loggedIn) {
    outcome.kind = Kind::LoginRefused;
    outcome.detail = "сервер не предложил вход (AUTH)";
  }
  c.reset();
  return outcome;
}

SmtpOutcome Win32SmtpClient::Send(const SmtpAccount& account, const std::string& from,
                                  const std::vector<std::string>& recipients, platform::MessageSource& message,
                                  const std::function<void(std::uint64_t sent)>& progress,
                                  const std::atomic<bool>* abort) {
  if (!platform::IsSafeMailAddress(from)) return Refusal(Kind::Failed, "недопустимый адрес отправителя: " + from);
  if (recipients.empty()) return Refusal(Kind::Failed, "нет получателей");
  for (const std::string& to : recipients)
    if (!platform::IsSafeMailAddress(to)) return Refusal(Kind::Failed, "недопустимый адрес получателя: " + to);
  if (abort && abort->load()) return Refusal(Kind::Aborted, {});

  if (kept_ && kept_->account != account) Close();
  bool reused = kept_ != nullptr;
  if (!kept_) {
    SmtpOutcome refusal;
    kept_ = Open(account, limits_, &refusal);
    if (!kept_) return refusal;
  }
  SmtpOutcome outcome = Transfer(*kept_, from, recipients, message, progress, abort);
  // A kept connection the server has closed meanwhile (idle too long) fails
  // before any reply and before the message is read: once more on a new one.
  if (reused && outcome.kind == Kind::ConnectionLost && outcome.code == 0 && kept_->read == 0) {
    Close();
    SmtpOutcome refusal;
    kept_ = Open(account, limits_, &refusal);
    if (!kept_) return refusal;
    outcome = Transfer(*kept_, from, recipients, message, progress, abort);
  }
  // After a failure the next message starts on a new connection.
  if (outcome.kind != Kind::Accepted) Close();
  if (outcome.kind == Kind::CertificateUntrusted) NameTheCertificate(outcome, account, limits_);
  return outcome;
}

SmtpOutcome Win32SmtpClient::Transfer(Connection& c, const std::string& from,
                                      const std::vector<std::string>& recipients, platform::MessageSource& message,
                                      const std::function<void(std::uint64_t sent)>& progress,
                                      const std::atomic<bool>* abort) {
  c.StartTransfer();
  c.source = &message;
  c.size = message.Size();
  c.progress = &progress;
  c.abort = abort;

  curl_slist* to = nullptr;
  for (const std::string& r : recipients) to = curl_slist_append(to, ("<" + r + ">").c_str());
  CURL* h = c.curl;
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, to);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &Connection::OnRead);
  curl_easy_setopt(h, CURLOPT_READDATA, &c);
  // SIZE= goes with MAIL FROM when the server announces SIZE.
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(c.size));
  CURLcode result = c.Perform();
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, nullptr);
  curl_slist_free_all(to);
  SmtpOutcome outcome = Outcome(c, result);
  c.source = nullptr;
  c.progress = nullptr;
  c.abort = nullptr;
  if (outcome.kind == Kind::Accepted && progress) progress(c.size);
  return outcome;
}

}  // namespace quorvel::win32
