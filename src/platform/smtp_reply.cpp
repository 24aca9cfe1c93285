/*
 * Turns raw SMTP replies into outcomes and texts. ParseSmtpReply reads a reply's lines into a
 * code, enhanced code and joined text. ClassifySmtpReply maps code, enhanced code and stage to an
 * outcome kind, and SmtpOutcomeText words that outcome in Russian for the user. SmtpAccountProblem
 * checks an account before SmtpUrl builds the URL from it. IsSafeMailAddress screens envelope
 * addresses, and WithoutSecret masks a password in any text before it is shown.
 */
#include "platform/smtp_reply.h"

#include "platform/text.h"

namespace quorvel::platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "5.4.5" at the start of text: class, subject and detail of 1 to 3 digits each.
std::size_t EnhancedCodeLength(std::string_view text) {
  // Returns the length of the enhanced code, or 0 when text does not start with one. The class is
  // one digit of 2, 4 or 5, then two dotted parts of 1 to 3 digits. The code must end the text or
  // be followed by a space, so "5.4.5 quota" gives 5 and "5.1234" gives 0.
  std::size_t i = 0;
  if (text.empty() || (text[0] != '2' && text[0] != '4' && text[0] != '5')) return 0;
  i = 1;
  for (int part = 0; part < 2; ++part) {
    if (i >= text.size() || text[i] != '.') return 0;
    ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]) && digits < 3) ++i, ++digits;
    if (digits == 0) return 0;
  }
  if (i < text.size() && text[i] != ' ') return 0;
  return i;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains what it replaces is
  // not matched again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string WithReply(std::string head, const SmtpOutcome& outcome) {
  // Builds "head: 550 text" from code and reply, falling back to detail and then to head alone.
  std::string said = outcome.code ? std::to_string(outcome.code) : std::string();
  if (!outcome.reply.empty()) said += (said.empty() ? "" : " ") + outcome.reply;
  if (said.empty()) said = outcome.detail;
  return said.empty() ? head : head + ": " + said;
}

std::string WithDetail(std::string head, const std::string& detail) {
  return detail.empty() ? head : head + ": " + detail;
}

}  // namespace

SmtpReply ParseSmtpReply(std::string_view lines) {
  SmtpReply reply;
  // Lines not starting with three digits and then a space, a dash or the end are skipped. The code
  // comes from the last valid line, so "250-a\r\n250 b\r\n" gives 250 and text "a b".
  while (!lines.empty()) {
    std::size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) continue;
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-') continue;
    reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    std::string_view text = line.size() > 4 ? line.substr(4) : std::string_view();
    // The enhanced code kept is that of the last line carrying one, and the spaces after it are
    // dropped from the line's text.
    if (std::size_t n = EnhancedCodeLength(text)) {
      reply.enhanced = std::string(text.substr(0, n));
      text = text.substr(n);
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    if (!text.empty()) reply.text += (reply.text.empty() ? "" : " ") + std::string(text);
  }
  return reply;
}

SmtpOutcome::Kind ClassifySmtpReply(int code, std::string_view enhanced, SmtpStage stage) {
  using Kind = SmtpOutcome::Kind;
  // A 3xx also counts as accepted, as with 354 to DATA. Codes below 200 or from 600 up give
  // Failed.
  if (code >= 200 && code < 400) return Kind::Accepted;
  if (code >= 400 && code < 500) return Kind::Temporary;
  if (code < 500 || code >= 600) return Kind::Failed;
  if (stage == SmtpStage::Login) return Kind::LoginRefused;
  // An enhanced code says more than 552 alone: 5.3.4 and 5.2.3 are this
  // message's size; 5.4.5 (a sending quota), 5.7.x (policy) or 5.2.2 (the
  // mailbox full) would stop every message, whenever they are said.
  bool tooLarge = enhanced.empty() ? code == 552 : (enhanced == "5.3.4" || enhanced == "5.2.3");
  // A size code outside these stages, e.g. 552 to RCPT TO, falls to RefusedForAll.
  if (tooLarge && (stage == SmtpStage::MailFrom || stage == SmtpStage::Data || stage == SmtpStage::EndOfData))
    return Kind::DataRefused;
  return Kind::RefusedForAll;
}

std::string SmtpOutcomeText(const SmtpOutcome& outcome, std::string_view server) {
  using Kind = SmtpOutcome::Kind;
  const std::string host(server);
  switch (outcome.kind) {
    case Kind::Accepted:
      return WithReply("Сервер принял", outcome);
    case Kind::HostNotFound:
      return "Сервер не найден: " + host;
    case Kind::ConnectionRefused:
      return "Сервер " + host + " не принимает соединения на этом порту";
    case Kind::TimedOut:
      return "Сервер " + host + " не отвечает: время ожидания истекло";
    case Kind::CertificateUntrusted:
      return WithDetail("Сертификату сервера " + host + " нет доверия", outcome.detail);
    case Kind::TlsFailed:
      return WithDetail("Не удалось установить защищённое соединение с " + host, outcome.detail);
    case Kind::LoginRefused:
      return WithReply("Сервер отклонил вход", outcome);
    case Kind::ConnectionLost:
      return "Соединение с сервером " + host + " прервалось";
    case Kind::Temporary:
      return WithReply("Сервер временно не принимает письма", outcome);
    case Kind::RefusedForAll:
      return WithReply("Сервер отказался принимать письма", outcome);
    case Kind::DataRefused:
      return WithReply("Сервер отклонил это письмо", outcome);
    case Kind::SourceFailed:
      return WithDetail("Не удалось прочитать письмо", outcome.detail);
    case Kind::Aborted:
      return "Отправка прервана";
    case Kind::Failed:
      break;
  }
  // Failed and any kind not listed above fall out of the switch to this general text.
  return WithReply("Не удалось отправить", outcome);
}

namespace {

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' || c == '.';
}

bool IsIpv6Literal(std::string_view host) {
  if (host.find(':') == std::string_view::npos) return false;
  for (char c : host)
    if (!(IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.')) return false;
  return true;
}

bool IsThisComputer(std::string_view host) {
  return host == "127.0.0.1" || host == "::1" || LowerAsciiLetters(host) == "localhost";
}

}  // namespace

std::string SmtpAccountProblem(const SmtpAccount& account) {
  const std::string& host = account.server;
  // A name of at most 253 letters, digits, dashes and dots, or an IPv6 literal, cannot add a path,
  // port or user part to the URL that SmtpUrl builds.
  bool nameOk = !host.empty() && host.size() <= 253;
  for (char c : host) nameOk = nameOk && IsHostCharacter(c);
  if (!nameOk && !IsIpv6Literal(host)) return "Недопустимое имя сервера: " + host;
  if (account.port < 1 || account.port > 65535) return "Недопустимый порт: " + std::to_string(account.port);
  if (account.security == SmtpSecurity::None) {
    if (!IsThisComputer(host)) return "Без шифрования можно соединяться только с сервером на этом компьютере";
    if (!account.login.empty()) return "Вход без шифрования не допускается";
  }
  return {};
}

std::string SmtpUrl(const SmtpAccount& account) {
  std::string host = IsIpv6Literal(account.server) ? "[" + account.server + "]" : account.server;
  return std::string(account.security == SmtpSecurity::Tls ? "smtps://" : "smtp://") + host + ":" +
         std::to_string(account.port);
}

bool IsSafeMailAddress(std::string_view address) {
  if (address.empty()) return false;
  // Bytes of 0x80 and above pass, so UTF-8 addresses stay allowed.
  for (char c : address)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '<' || c == '>') return false;
  return true;
}

std::string WithoutSecret(std::string text, std::string_view login, std::string_view password) {
  // Returning early on an empty password keeps the base64 of "\0login\0" from being masked as a
  // secret.
  if (password.empty()) return text;
  std::string plain;
  plain += '\0';
  plain += login;
  plain += '\0';
  plain += password;
  // The longest forms first: the base64 of the whole PLAIN answer, then of
  // the password alone (LOGIN), then the password itself.
  ReplaceAll(text, Base64(plain), "***");
  ReplaceAll(text, Base64(password), "***");
  ReplaceAll(text, password, "***");
  return text;
}

}  // namespace quorvel::platform
