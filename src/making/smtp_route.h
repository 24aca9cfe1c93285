#pragma once
// The second route of a run: each message is built here and sent through
// the mailbox's SMTP server, or, when only creating, written as an .eml file.
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "making/mail_address.h"
#include "making/mail_message.h"
#include "making/making_window.h"
#include "making/message_route.h"
#include "platform/platform.h"
#include "platform/smtp.h"

namespace quorvel {

struct SmtpRouteSettings {
  platform::SmtpAccount account;  // its password empty: read at the first message sent
  std::string credentialTarget;   // where the password is kept; empty: the account has no login
  MailAddress from;
  std::vector<int> retrySeconds;  // the waits before each further try of a message put off
  std::string lettersFolder;      // "Письма\" in the data folder, with the backslash
};

struct SmtpRouteServices {
  platform::SmtpClient& client;
  platform::Credentials& credentials;
  platform::FileStreams& streams;
  platform::FileSystem& files;
  platform::Waiter& waiter;
  platform::Clock& clock;
  DomainToAscii toAscii;
  std::function<int()> utcOffsetMinutes;  // of local time, for Date
  const std::atomic<bool>* abort = nullptr;  // raised when the logon ends: a transfer stops at once
};

// "Пароль … не найден …": the run can't send without it.
std::string MissingPasswordText(const std::string& login, const std::string& server);

class SmtpRoute : public MessageRoute {
 public:
  SmtpRoute(MakingWindow& window, SmtpRouteServices services, SmtpRouteSettings settings);
  ~SmtpRoute() override;  // ends a connection kept open
  SmtpRoute(const SmtpRoute&) = delete;
  SmtpRoute& operator=(const SmtpRoute&) = delete;

  FileOutcome Hand(const FileMessage& file) override;
  // The recipients must be addresses here: The Bat! reads its own TO=.
  std::optional<std::string> StartProblem(const WindowInputs& in) const override;
  bool CopiesInSent() const override { return false; }

  // Only creating: the folder this run wrote its messages into; empty while
  // none was written.
  const std::string& MadeFolder() const { return madeFolder_; }

 private:
  FileOutcome Write(const FileMessage& file, const MailMessage& message);
  FileOutcome Send(const FileMessage& file, const MailMessage& message);
  // Waits seconds before trying again; false when a stop came meanwhile.
  bool WaitToRetry(const FileMessage& file, int seconds);

  MakingWindow& window_;
  SmtpRouteServices services_;
  SmtpRouteSettings settings_;
  bool passwordRead_ = false;
  bool accepted_ = false;  // the server has accepted a message of this run
  bool connected_ = false;
  std::string madeFolder_;
  std::set<std::string> madeNames_;  // as the file system compares them
};

}  // namespace quorvel
