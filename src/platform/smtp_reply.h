#pragma once
// What a server's reply means for the sending, and the reason in words for
// the user. Portable: the Win32 client feeds them what libcurl saw.
#include <string>
#include <string_view>

#include "platform/smtp.h"
#include "platform/text.h"  // Base64

namespace quorvel::platform {

// Where in the exchange a reply came.
enum class SmtpStage {
  Greeting,   // the server's first words, EHLO, STARTTLS
  Login,      // AUTH
  MailFrom,   // MAIL FROM (with SIZE= when announced)
  RcptTo,     // RCPT TO
  Data,       // the DATA command itself
  EndOfData,  // the reply after the message's last byte
};

struct SmtpReply {
  int code = 0;          // 0: none, or not a reply
  std::string enhanced;  // "5.4.5" when the reply carries one, else empty
  std::string text;      // the lines' texts after code and enhanced code, joined with a space
};

// Reads one complete reply ("250-a\r\n250 b\r\n").
SmtpReply ParseSmtpReply(std::string_view lines);

// What a reply other than a success means. 4xx: try again later; 5.4.5 and
// 5.7.x: a quota or policy every message would meet; 5.3.4, 5.2.3 or a 552
// without an enhanced code, to SIZE or the data: this message is too large; other 5xx to MAIL FROM, RCPT TO
// or DATA: every message would meet it; 5xx to AUTH: the login. A 2xx is
// Accepted.
SmtpOutcome::Kind ClassifySmtpReply(int code, std::string_view enhanced, SmtpStage stage);

// The reason in plain Russian for a message box or the journal. server names
// the account's host; nothing of the password can be in it (the texts come
// from the outcome, which the client scrubs).
std::string SmtpOutcomeText(const SmtpOutcome& outcome, std::string_view server);

// The text with every occurrence of the secret removed, also as AUTH sends
// it: the password alone and "\0login\0password" in base64 (PLAIN and LOGIN).
std::string WithoutSecret(std::string text, std::string_view login, std::string_view password);

// Why the account can't be used, checked before connecting: a host name
// that would change the URL, a port out of range, no encryption to another
// computer, a login without encryption. Empty when it can.
std::string SmtpAccountProblem(const SmtpAccount& account);

// smtp://host:port or smtps://host:port (an IPv6 literal in brackets); for
// an account without a problem.
std::string SmtpUrl(const SmtpAccount& account);

// An address fit for MAIL FROM or RCPT TO: not empty, no line breaks, angle
// brackets or other control characters that would change the command.
bool IsSafeMailAddress(std::string_view address);

}  // namespace quorvel::platform
