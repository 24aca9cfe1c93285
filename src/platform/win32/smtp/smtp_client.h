#pragma once
// Sending through an SMTP server with libcurl: TLS through Schannel, the
// certificate checked by libcurl against Windows' trusted roots plus the
// account's own authorities.
#include <memory>

#include "platform/smtp.h"

namespace quorvel::win32 {

struct SmtpTimeLimits {
  long connectSeconds = 30;      // connection, TLS and login
  long stallSeconds = 60;        // no byte moving in either direction
  long endOfDataSeconds = 600;   // the reply to the message's end (servers scan it)
};

class Win32SmtpClient : public platform::SmtpClient {
 public:
  explicit Win32SmtpClient(SmtpTimeLimits limits = {});
  ~Win32SmtpClient() override;
  Win32SmtpClient(const Win32SmtpClient&) = delete;
  Win32SmtpClient& operator=(const Win32SmtpClient&) = delete;

  platform::SmtpOutcome Check(const platform::SmtpAccount& account) override;
  platform::SmtpOutcome Send(const platform::SmtpAccount& account, const std::string& from,
                             const std::vector<std::string>& recipients, platform::MessageSource& message,
                             const std::function<void(std::uint64_t sent)>& progress,
                             const std::atomic<bool>* abort) override;
  void Close() override;

  struct Connection;  // one easy handle and its transfer's state

 private:
  platform::SmtpOutcome Transfer(Connection& c, const std::string& from, const std::vector<std::string>& recipients,
                                 platform::MessageSource& message,
                                 const std::function<void(std::uint64_t sent)>& progress,
                                 const std::atomic<bool>* abort);
  SmtpTimeLimits limits_;
  std::unique_ptr<Connection> kept_;  // the handle of the last Send, its connection open
};

}  // namespace quorvel::win32
