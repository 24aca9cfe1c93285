/*
 * Checks the SMTP reply helpers. ParseSmtpReply turns raw CR LF lines into a code, an optional
 * enhanced status code and joined text. ClassifySmtpReply maps the code, the enhanced code and the
 * stage the reply came at to an outcome kind, and SmtpOutcomeText turns that outcome into the
 * Russian sentence shown to the user. WithoutSecret strips the login and password from server text
 * in every form AUTH sends them. Before any connection, SmtpAccountProblem decides whether the
 * host, port and security are acceptable, SmtpUrl builds the URL, and IsSafeMailAddress screens
 * addresses for line breaks and brackets.
 */
#include <gtest/gtest.h>

#include "platform/smtp_reply.h"

namespace quorvel::platform {
namespace {

using Kind = SmtpOutcome::Kind;

TEST(SmtpReply, ParsesCodeEnhancedCodeAndJoinsLines) {
  // On a continuation line the code is followed by '-'. Each line contributes the text after its
  // code and enhanced code, and the pieces join with a single blank. The enhanced code is kept
  // once.
  SmtpReply r = ParseSmtpReply("550-5.4.5 Daily user sending quota exceeded.\r\n550 5.4.5 https://x/y - gsmtp\r\n");
  EXPECT_EQ(r.code, 550);
  EXPECT_EQ(r.enhanced, "5.4.5");
  EXPECT_EQ(r.text, "Daily user sending quota exceeded. https://x/y - gsmtp");

  // Without an x.y.z triple after the code, enhanced stays empty and the whole rest is text.
  r = ParseSmtpReply("250 OK id=1a2b3c\r\n");
  EXPECT_EQ(r.code, 250);
  EXPECT_EQ(r.enhanced, "");
  EXPECT_EQ(r.text, "OK id=1a2b3c");

  // A number that only looks like an enhanced code stays in the text.
  EXPECT_EQ(ParseSmtpReply("552 5.3 too big\r\n").text, "5.3 too big");
  // A bare code with no text still parses. A line that does not start with a code, or an empty
  // reply, gives code 0.
  EXPECT_EQ(ParseSmtpReply("421\r\n").code, 421);
  EXPECT_EQ(ParseSmtpReply("garbage\r\n").code, 0);
  EXPECT_EQ(ParseSmtpReply("").code, 0);
}

TEST(SmtpReply, ClassifiesByCodeEnhancedCodeAndStage) {
  struct Case {
    int code;
    const char* enhanced;
    SmtpStage stage;
    Kind kind;
  };
  // The rows pin where equal codes split. At end of data, 552 with 5.7.0, 5.4.5 or 5.2.2 refuses
  // for all. The same 552 refuses only the data when it has no enhanced code or comes at MAIL FROM
  // or DATA, and so do 554 with 5.3.4 and 550 with 5.2.3. A 554 with no enhanced code refuses for
  // all at every stage listed. Codes below 200, and 0, are Failed.
  const Case cases[] = {
      {250, "2.0.0", SmtpStage::EndOfData, Kind::Accepted},
      {421, "4.7.0", SmtpStage::Greeting, Kind::Temporary},
      {451, "4.3.0", SmtpStage::EndOfData, Kind::Temporary},
      {452, "4.5.3", SmtpStage::RcptTo, Kind::Temporary},
      {454, "4.7.0", SmtpStage::Login, Kind::Temporary},
      {535, "5.7.8", SmtpStage::Login, Kind::LoginRefused},
      {550, "5.4.5", SmtpStage::EndOfData, Kind::RefusedForAll},
      {550, "5.7.1", SmtpStage::EndOfData, Kind::RefusedForAll},
      {552, "5.7.0", SmtpStage::EndOfData, Kind::RefusedForAll},
      {552, "5.4.5", SmtpStage::EndOfData, Kind::RefusedForAll},
      {552, "5.2.2", SmtpStage::EndOfData, Kind::RefusedForAll},  // mailbox full
      {552, "", SmtpStage::EndOfData, Kind::DataRefused},
      {552, "5.3.4", SmtpStage::MailFrom, Kind::DataRefused},
      {552, "", SmtpStage::Data, Kind::DataRefused},
      {554, "5.3.4", SmtpStage::EndOfData, Kind::DataRefused},
      {550, "5.2.3", SmtpStage::EndOfData, Kind::DataRefused},
      {552, "5.5.3", SmtpStage::RcptTo, Kind::RefusedForAll},  // too many recipients
      {550, "5.1.1", SmtpStage::RcptTo, Kind::RefusedForAll},
      {553, "", SmtpStage::MailFrom, Kind::RefusedForAll},
      {554, "", SmtpStage::Data, Kind::RefusedForAll},
      {554, "", SmtpStage::EndOfData, Kind::RefusedForAll},
      {554, "", SmtpStage::Greeting, Kind::RefusedForAll},
      {0, "", SmtpStage::EndOfData, Kind::Failed},
      {199, "", SmtpStage::Greeting, Kind::Failed},
  };
  // Several rows share a code, so the code, enhanced code and stage go into the failure message to
  // name the row that broke.
  for (const Case& c : cases)
    EXPECT_EQ(ClassifySmtpReply(c.code, c.enhanced, c.stage), c.kind)
        << c.code << " " << c.enhanced << " stage " << static_cast<int>(c.stage);
}

TEST(SmtpReply, ReasonsNameWhatHappened) {
  SmtpOutcome o;
  o.kind = Kind::HostNotFound;
  // HostNotFound names the host passed in, not anything stored in the outcome.
  EXPECT_EQ(SmtpOutcomeText(o, "smtp.example.org"), "Сервер не найден: smtp.example.org");
  // Comma expressions set several fields in one statement. Each later case resets the fields it
  // doesn't use, so earlier values cannot leak into its text.
  o.kind = Kind::LoginRefused, o.code = 535, o.reply = "Authentication credentials invalid";
  EXPECT_EQ(SmtpOutcomeText(o, "h"), "Сервер отклонил вход: 535 Authentication credentials invalid");
  // With no code or reply, the certificate sentence carries the host and the detail instead.
  o.kind = Kind::CertificateUntrusted, o.code = 0, o.reply = "", o.detail = "выдан неизвестным центром сертификации";
  EXPECT_EQ(SmtpOutcomeText(o, "h"), "Сертификату сервера h нет доверия: выдан неизвестным центром сертификации");
  o.kind = Kind::RefusedForAll, o.code = 550, o.reply = "Daily user sending quota exceeded", o.detail = "";
  EXPECT_EQ(SmtpOutcomeText(o, "h"), "Сервер отказался принимать письма: 550 Daily user sending quota exceeded");
  // With nothing but the kind set, Failed falls back to a fixed sentence with no colon.
  o.kind = Kind::Failed, o.code = 0, o.reply = "", o.detail = "";
  EXPECT_EQ(SmtpOutcomeText(o, "h"), "Не удалось отправить");
}

TEST(SmtpReply, SecretLeavesNoTraceInATextInAnyFormAuthSendsIt) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  // The NUL, user, NUL, password layout is the SASL PLAIN string that AUTH PLAIN sends in base64.
  EXPECT_EQ(Base64(std::string("\0u\0p", 4)), "AHUAcA==");
  const std::string plain = Base64(std::string("\0me\0s3cr3t", 10));
  const std::string text = "535 bad " + plain + " / " + Base64("s3cr3t") + " / s3cr3t!";
  // The password is masked in three forms: base64 inside the whole PLAIN string, base64 on its
  // own, and in clear. The '!' left behind shows that only the secret itself is replaced.
  EXPECT_EQ(WithoutSecret(text, "me", "s3cr3t"), "535 bad *** / *** / ***!");
  // An empty password masks nothing, and text without the login stays as it is.
  EXPECT_EQ(WithoutSecret("nothing here", "me", ""), "nothing here");
}

TEST(SmtpReply, RefusesBeforeConnectingWhatWouldGoUnprotectedOrChangeTheUrl) {
  // Port 587 is the default. Only server, security, login and port are set.
  auto account = [](std::string server, SmtpSecurity security, std::string login = "", int port = 587) {
    SmtpAccount a;
    a.server = std::move(server), a.security = security, a.login = std::move(login), a.port = port;
    return a;
  };
  EXPECT_EQ(SmtpAccountProblem(account("smtp.gmail.com", SmtpSecurity::StartTls, "me")), "");
  EXPECT_EQ(SmtpAccountProblem(account("127.0.0.1", SmtpSecurity::None)), "");
  EXPECT_EQ(SmtpAccountProblem(account("::1", SmtpSecurity::None)), "");
  EXPECT_EQ(SmtpAccountProblem(account("LocalHost", SmtpSecurity::None)), "");
  EXPECT_NE(SmtpAccountProblem(account("smtp.gmail.com", SmtpSecurity::None)), "");
  EXPECT_NE(SmtpAccountProblem(account("127.0.0.2", SmtpSecurity::None)), "");
  EXPECT_NE(SmtpAccountProblem(account("localhost.evil.org", SmtpSecurity::None)), "");
  // Even to loopback, a login without encryption is refused, with its own sentence.
  EXPECT_EQ(SmtpAccountProblem(account("127.0.0.1", SmtpSecurity::None, "me")), "Вход без шифрования не допускается");
  // Slashes, @, blanks, CR LF, ?, # and brackets in the host would change the URL or reach the
  // protocol, so they are refused. An empty host is refused too.
  for (const char* bad : {"", "evil.org/x", "a@b", "h h", "h\r\nQUIT", "h?x", "[::1]", "h#"})
    EXPECT_NE(SmtpAccountProblem(account(bad, SmtpSecurity::Tls)), "") << bad;
  // Ports must lie in 1 to 65535.
  EXPECT_NE(SmtpAccountProblem(account("h", SmtpSecurity::Tls, "", 0)), "");
  EXPECT_NE(SmtpAccountProblem(account("h", SmtpSecurity::Tls, "", 65536)), "");

  // StartTls gives the smtp scheme and Tls gives smtps. An IPv6 literal is bracketed here, even
  // though a bracketed server is refused above.
  EXPECT_EQ(SmtpUrl(account("smtp.x.org", SmtpSecurity::StartTls)), "smtp://smtp.x.org:587");
  EXPECT_EQ(SmtpUrl(account("smtp.x.org", SmtpSecurity::Tls, "", 465)), "smtps://smtp.x.org:465");
  EXPECT_EQ(SmtpUrl(account("::1", SmtpSecurity::None, "", 25)), "smtp://[::1]:25");

  // Non-ASCII addresses pass. Empty addresses, line breaks and angle brackets that could close the
  // address early all fail.
  EXPECT_TRUE(IsSafeMailAddress("me@example.org"));
  EXPECT_TRUE(IsSafeMailAddress("Пётр@пример.рф"));
  for (const char* bad : {"", "a@b>\r\nRCPT TO:<c@d", "a@b\nx", "<a@b>"}) EXPECT_FALSE(IsSafeMailAddress(bad)) << bad;
}

}  // namespace
}  // namespace quorvel::platform
