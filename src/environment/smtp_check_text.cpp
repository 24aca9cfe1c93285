/*
 * Turns the outcome of an SMTP login check into one Russian sentence for the dialog. The server
 * name is quoted from the account, and some kinds add the outcome's detail or the server's reply
 * through Tail.
 */
#include "environment/smtp_check_text.h"

namespace quorvel {
namespace {

// ": text" when there is one, else nothing; the sentence ends with a full stop.
std::string Tail(const std::string& text) {
  // Trailing CR, LF and blanks are stripped, so "535 Bad login\r\n" gives ": 535 Bad login." while
  // a text of only "\r\n" gives just ".".
  std::string t = text;
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n' || t.back() == ' ')) t.pop_back();
  if (t.empty()) return ".";
  return ": " + t + (t.back() == '.' ? "" : ".");
}

}  // namespace

std::string SmtpCheckText(const platform::SmtpOutcome& o, const platform::SmtpAccount& a) {
  using Kind = platform::SmtpOutcome::Kind;
  const std::string server = "«" + a.server + "»";
  switch (o.kind) {
    case Kind::Accepted:
      return kSmtpLoginAccepted;
    case Kind::HostNotFound:
      return "Сервер " + server + " не найден.";
    case Kind::ConnectionRefused:
      return "Сервер " + server + " отказал в соединении на порту " + std::to_string(a.port) + ".";
    case Kind::TimedOut:
      return "Сервер " + server + " не ответил вовремя.";
    case Kind::CertificateUntrusted:
      return "Сертификату сервера нет доверия" + Tail(o.detail);
    case Kind::TlsFailed:
      return "Не удалось установить защищённое соединение" + Tail(o.detail);
    case Kind::LoginRefused:
      return "Сервер не принял логин и пароль" + Tail(o.reply);
    case Kind::ConnectionLost:
      return "Соединение с сервером прервалось.";
    case Kind::Temporary:
      return "Сервер временно не принимает, попробуйте позже" + Tail(o.reply);
    case Kind::RefusedForAll:
    case Kind::DataRefused:
      return "Сервер отказал" + Tail(o.reply);
    case Kind::SourceFailed:
    case Kind::Aborted:
    case Kind::Failed:
      break;
  }
  // SourceFailed, Aborted and Failed end up here. The detail is preferred, and the server's reply
  // is used only when the detail is empty.
  return "Проверка не удалась" + Tail(o.detail.empty() ? o.reply : o.detail);
}

}  // namespace quorvel
