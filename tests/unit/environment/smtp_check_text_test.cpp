// What the dialog says of a check of the server.
#include <gtest/gtest.h>

#include "environment/smtp_check_text.h"

namespace quorvel {
namespace {

using Kind = platform::SmtpOutcome::Kind;

// Each outcome kind gives one fixed sentence naming what that kind needs: the server, the port for
// a refused connection, the certificate's subject, or the server's reply with its trailing CRLF
// cut and a period added; an empty reply gives the shorter sentence.
TEST(SmtpCheckTextTest, EachOutcomeInPlainRussianWithWhatItNames) {
  platform::SmtpAccount account;
  account.server = "smtp.example.ru";
  account.port = 465;
  // Set so every case can check that the password never appears in the text.
  account.password = "secret";
  const struct {
    platform::SmtpOutcome outcome;
    const char* text;
  } cases[] = {
      {{Kind::Accepted, 235, "2.7.0 Accepted", ""}, "Сервер принял вход"},
      {{Kind::HostNotFound, 0, "", "Could not resolve host"}, "Сервер «smtp.example.ru» не найден."},
      {{Kind::ConnectionRefused, 0, "", ""}, "Сервер «smtp.example.ru» отказал в соединении на порту 465."},
      {{Kind::TimedOut, 0, "", ""}, "Сервер «smtp.example.ru» не ответил вовремя."},
      {{Kind::CertificateUntrusted, 0, "", "CN=mail.corp.local, O=Corp"},
       "Сертификату сервера нет доверия: CN=mail.corp.local, O=Corp."},
      {{Kind::LoginRefused, 535, "5.7.8 Username and Password not accepted\r\n", ""},
       "Сервер не принял логин и пароль: 5.7.8 Username and Password not accepted."},
      {{Kind::LoginRefused, 535, "", ""}, "Сервер не принял логин и пароль."},
      {{Kind::Failed, 0, "", "out of memory"}, "Проверка не удалась: out of memory."},
  };
  for (const auto& c : cases) {
    const std::string text = SmtpCheckText(c.outcome, account);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find("secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorvel
