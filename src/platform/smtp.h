#pragma once
// Sending through the mailbox's SMTP server, and the password it needs. The
// Win32 side wraps libcurl (SMTP, TLS through Schannel, SASL) and the
// Credential Manager; tests use fakes. All texts are UTF-8.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::platform {

enum class SmtpSecurity {
  StartTls,  // plain connection, then STARTTLS (587)
  Tls,       // TLS from the first byte (465)
  None,      // only to a server on this machine, and never with a login
};

struct SmtpAccount {
  std::string server;
  int port = 587;
  SmtpSecurity security = SmtpSecurity::StartTls;
  std::string login;     // empty: no AUTH
  std::string password;  // held only while in use; never written anywhere
  std::string caFile;    // a PEM file of authorities trusted besides the system's roots; may be empty

  bool operator==(const SmtpAccount&) const = default;
};

// A message's bytes as they go after DATA (CR LF lines), read in blocks:
// the message itself, without dot-stuffing and without the closing "."
// line; the SMTP client adds both.
class MessageSource {
 public:
  virtual ~MessageSource() = default;
  // The exact number of bytes Read gives in all (announced with SIZE=).
  virtual std::uint64_t Size() const = 0;
  // Fills up to size bytes; 0 at the end; nothing on a failure, whyNot then
  // gets the system's text.
  virtual std::optional<std::size_t> Read(char* buffer, std::size_t size, std::string* whyNot) = 0;
};

// How an exchange with the server ended.
struct SmtpOutcome {
  enum class Kind {
    Accepted,              // 250 to the data (or, for Check, the login)
    HostNotFound,
    ConnectionRefused,
    TimedOut,
    CertificateUntrusted,  // detail: the certificate's subject
    TlsFailed,             // TLS could not be set up for another reason
    LoginRefused,          // reply: the server's text
    ConnectionLost,        // closed or reset in the middle
    Temporary,             // a 4xx reply: worth trying again later
    RefusedForAll,         // 5xx to MAIL FROM or RCPT TO, quota or policy codes: every file would meet it
    DataRefused,           // this message alone (552, 5.3.4: too large)
    SourceFailed,          // the message's bytes could not be read; detail: the system's text
    Aborted,               // the abort flag was raised
    Failed,                // anything else; detail says what
  };
  Kind kind = Kind::Failed;
  int code = 0;        // the server's last reply code, 0 when none came
  std::string reply;   // the server's last reply text (on Accepted: the reply to the data, its queue id)
  std::string detail;  // the system's or the library's text
};

class SmtpClient {
 public:
  virtual ~SmtpClient() = default;
  // Connects, sets up TLS, logs in and quits.
  virtual SmtpOutcome Check(const SmtpAccount& account) = 0;
  // Sends one message. May reuse the connection of the previous Send to the
  // same account. progress gets the bytes of the message gone so far; it
  // runs on the calling thread. When abort becomes true the transfer ends at
  // once with Aborted.
  virtual SmtpOutcome Send(const SmtpAccount& account, const std::string& from,
                           const std::vector<std::string>& recipients, MessageSource& message,
                           const std::function<void(std::uint64_t sent)>& progress,
                           const std::atomic<bool>* abort) = 0;
  // Ends a connection kept from Send (QUIT).
  virtual void Close() = 0;
};

// Generic credentials of the current user.
class Credentials {
 public:
  virtual ~Credentials() = default;
  // The password kept under target; nothing when there is none.
  virtual std::optional<std::string> ReadPassword(const std::string& target) = 0;
  virtual bool Write(const std::string& target, const std::string& user, const std::string& password) = 0;
  // True also when there was none.
  virtual bool Delete(const std::string& target) = 0;
};

// A file read from its start in blocks, never whole.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Fills up to size bytes; 0 at the end; nothing on a failure (whyNot).
  virtual std::optional<std::size_t> Read(char* buffer, std::size_t size, std::string* whyNot) = 0;
};

class FileStreams {
 public:
  virtual ~FileStreams() = default;
  // Nothing when the file can't be opened for reading; whyNot then gets the
  // system's text. Others may read the file meanwhile.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path, std::string* whyNot) = 0;
};

}  // namespace quorvel::platform
