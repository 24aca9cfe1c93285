// The SMTP section, the password's place in the Credential Manager, the
// providers' table and the account box's choice between The Bat! and the server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "environment/smtp_settings.h"
#include "support/fakes.h"

namespace quorvel {
namespace {

using platform::SmtpSecurity;
using ::testing::ElementsAre;
using Kind = ProviderAdvice::Kind;

// Same file name as the option tests; the SMTP keys live in their own section of it.
const std::string kFile = "C:\\q\\Quorvel.ini";

// A complete setup on port 587 with the default StartTls security; the tests change one field of
// it at a time.
SmtpSettings Gmail() {
  SmtpSettings s;
  s.server = "smtp.gmail.com";
  s.port = 587;
  s.login = "ivan@gmail.com";
  s.from = "ivan@gmail.com";
  s.name = "Иван Петров";
  return s;
}

TEST(SmtpProvidersTest, KnownDomainsSuggestTheirServerOutlookOnlySaysWhy) {
  const struct {
    const char* address;
    Kind kind;
    const char* server;
    int port;
    SmtpSecurity security;
  } cases[] = {
      {"ivan@gmail.com", Kind::Suggest, "smtp.gmail.com", 587, SmtpSecurity::StartTls},
      {" Ivan@GMail.COM ", Kind::Suggest, "smtp.gmail.com", 587, SmtpSecurity::StartTls},
      {"a@yandex.ru", Kind::Suggest, "smtp.yandex.ru", 465, SmtpSecurity::Tls},
      {"a@ya.ru", Kind::Suggest, "smtp.yandex.ru", 465, SmtpSecurity::Tls},
      {"a@mail.ru", Kind::Suggest, "smtp.mail.ru", 465, SmtpSecurity::Tls},
      {"a@bk.ru", Kind::Suggest, "smtp.mail.ru", 465, SmtpSecurity::Tls},
      {"a@list.ru", Kind::Suggest, "smtp.mail.ru", 465, SmtpSecurity::Tls},
      {"a@inbox.ru", Kind::Suggest, "smtp.mail.ru", 465, SmtpSecurity::Tls},
      {"a@icloud.com", Kind::Suggest, "smtp.mail.me.com", 587, SmtpSecurity::StartTls},
      {"a@outlook.com", Kind::OAuthOnly, "", 0, SmtpSecurity::StartTls},
      {"a@hotmail.com", Kind::OAuthOnly, "", 0, SmtpSecurity::StartTls},
      {"a@live.com", Kind::OAuthOnly, "", 0, SmtpSecurity::StartTls},
      {"a@example.ru", Kind::Unknown, "", 0, SmtpSecurity::StartTls},
      {"a@mail.ru.example.org", Kind::Unknown, "", 0, SmtpSecurity::StartTls},
      {"gmail.com", Kind::Unknown, "", 0, SmtpSecurity::StartTls},
      {"", Kind::Unknown, "", 0, SmtpSecurity::StartTls},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // The address is trimmed and lowercased before its domain is matched, the domain must equal a
    // listed one exactly, so a longer domain that only begins with a listed one is unknown, and
    // text without "@" is unknown.
    const ProviderAdvice advice = AdviceForAddress(c.address);
    EXPECT_EQ(advice.kind, c.kind);
    EXPECT_EQ(advice.server, c.server);
    EXPECT_EQ(advice.port, c.port);
    // Only a suggestion carries a security mode worth checking, and its note mentions an app
    // password.
    if (c.kind == Kind::Suggest) {
      EXPECT_EQ(advice.security, c.security);
      EXPECT_THAT(advice.note, ::testing::HasSubstr("пароль приложения"));
    }
    // The OAuth-only domains give no server and a note naming OAuth2; unknown domains give no
    // note.
    if (c.kind == Kind::OAuthOnly) {
      EXPECT_THAT(advice.note, ::testing::HasSubstr("OAuth2"));
    }
    if (c.kind == Kind::Unknown) {
      EXPECT_EQ(advice.note, "");
    }
  }
}

TEST(SmtpSectionTest, WrittenInOneCallAndReadBackTheOptionSectionUntouched) {
  testing::FakeProfiles profiles;
  profiles.files[kFile] = {{"Acc", "2"}, {"To", "x@y"}};
  SmtpSettings s = Gmail();
  s.caFile = "C:\\certs\\corp.pem";
  s.chosen = true;
  // One WriteSmtpSettings call writes the whole section in the key order below, with security as a
  // lowercase word and chosen as "1".
  ASSERT_TRUE(WriteSmtpSettings(profiles, kFile, s));
  EXPECT_EQ(profiles.sectionWrites, 1);
  EXPECT_THAT(*profiles.Section(kFile, "SMTP"),
              ElementsAre(std::pair<std::string, std::string>{"Server", "smtp.gmail.com"},
                          std::pair<std::string, std::string>{"Port", "587"},
                          std::pair<std::string, std::string>{"Security", "starttls"},
                          std::pair<std::string, std::string>{"Login", "ivan@gmail.com"},
                          std::pair<std::string, std::string>{"From", "ivan@gmail.com"},
                          std::pair<std::string, std::string>{"Name", "Иван Петров"},
                          std::pair<std::string, std::string>{"CAFile", "C:\\certs\\corp.pem"},
                          std::pair<std::string, std::string>{"Chosen", "1"}));
  // Reading back gives equal settings, and the option section keeps its two keys with "Acc" still
  // "2".
  EXPECT_EQ(ReadSmtpSettings(profiles, kFile), s);
  EXPECT_EQ(profiles.files[kFile].size(), 2u);
  EXPECT_EQ(profiles.files[kFile][0].second, "2");

  s.security = SmtpSecurity::Tls;
  s.port = 465;
  s.caFile.clear();
  s.chosen = false;
  ASSERT_TRUE(WriteSmtpSettings(profiles, kFile, s));
  EXPECT_EQ(ReadSmtpSettings(profiles, kFile), s);
  EXPECT_EQ(profiles.Read(kFile, "SMTP", "CAFile", "<none>"), "<none>") << "an empty CAFile is left out";
  // The password is never a key of the section.
  EXPECT_EQ(profiles.Read(kFile, "SMTP", "Password", "<none>"), "<none>");

  // WriteSmtpChosen changes only the flag, which reads back as set.
  ASSERT_TRUE(WriteSmtpChosen(profiles, kFile, true));
  EXPECT_TRUE(ReadSmtpSettings(profiles, kFile)->chosen);
}

TEST(SmtpSectionTest, NoServerIsNoSetupOddValuesReadSafely) {
  testing::FakeProfiles profiles;
  // No file and a blank server both read as no setup: a server is what makes a setup.
  EXPECT_EQ(ReadSmtpSettings(profiles, kFile), std::nullopt) << "no file";
  profiles.sections[kFile] = {{"SMTP", {{"Server", "  "}, {"From", "a@b.ru"}}}};
  EXPECT_EQ(ReadSmtpSettings(profiles, kFile), std::nullopt) << "blank server";

  // Unknown or empty security words read as Tls, never None, and an empty, zero, out-of-range or
  // non-numeric port takes the default for the security: 465 for Tls, 587 for StartTls.
  const struct {
    const char* security;
    const char* port;
    SmtpSecurity wantSecurity;
    int wantPort;
  } cases[] = {
      {"starttls", "2525", SmtpSecurity::StartTls, 2525}, {"TLS", "", SmtpSecurity::Tls, 465},
      {"none", "25", SmtpSecurity::None, 25},             {"ssl", "465", SmtpSecurity::Tls, 465},
      {"", "0", SmtpSecurity::Tls, 465},                  {"starttls", "70000", SmtpSecurity::StartTls, 587},
      {"starttls", "abc", SmtpSecurity::StartTls, 587},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.security) + " " + c.port);
    profiles.sections[kFile] = {{"SMTP", {{"Server", "s"}, {"Security", c.security}, {"Port", c.port}}}};
    auto s = ReadSmtpSettings(profiles, kFile);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->security, c.wantSecurity) << "unknown words never read as none";
    EXPECT_EQ(s->port, c.wantPort);
    // A missing Chosen key reads as false.
    EXPECT_FALSE(s->chosen);
  }
}

// The target joins a fixed prefix, the login, "@" and the server; a login that already holds an
// "@" is used as it is.
TEST(SmtpCredentialTest, TargetNamesLoginAndServer) {
  EXPECT_EQ(SmtpCredentialTarget("ivan@gmail.com", "smtp.gmail.com"), "Quorvel SMTP ivan@gmail.com@smtp.gmail.com");
  EXPECT_EQ(SmtpCredentialTarget("ivan", "mail.corp.local"), "Quorvel SMTP ivan@mail.corp.local");
}

class SmtpSetupTest : public ::testing::Test {
 protected:
  // Returns no value on success and the error text otherwise.
  std::optional<std::string> Save(const std::optional<SmtpSettings>& old, const SmtpSettings& now,
                                   const std::string& password) {
    return SaveSmtpSetup(profiles, credentials, kFile, old, now, password);
  }
  testing::FakeProfiles profiles;
  testing::FakeCredentials credentials;
};

TEST_F(SmtpSetupTest, OkKeepsThePasswordUnderItsTargetAndTheSectionWithoutIt) {
  // A first save with a typed password stores one credential, the login and the password, under
  // the target.
  ASSERT_EQ(Save(std::nullopt, Gmail(), "app-pass"), std::nullopt);
  EXPECT_EQ(credentials.stored.size(), 1u);
  EXPECT_EQ(credentials.stored["Quorvel SMTP ivan@gmail.com@smtp.gmail.com"],
            (std::pair<std::string, std::string>("ivan@gmail.com", "app-pass")));
  EXPECT_EQ(ReadSmtpSettings(profiles, kFile), Gmail());
  // No section value contains the password.
  for (const auto& [key, value] : *profiles.Section(kFile, "SMTP")) EXPECT_EQ(value.find("app-pass"), std::string::npos);

  // Again with no password typed: the kept one stays, nothing is rewritten.
  credentials.log.clear();
  SmtpSettings renamed = Gmail();
  renamed.name = "Иван";
  // Old and new share login and server, so the kept credential is only read, never written again;
  // only the name in the section changes.
  ASSERT_EQ(Save(Gmail(), renamed, ""), std::nullopt);
  EXPECT_THAT(credentials.log, ElementsAre("read Quorvel SMTP ivan@gmail.com@smtp.gmail.com"));
  EXPECT_EQ(ReadSmtpSettings(profiles, kFile)->name, "Иван");

  // A retry schedule set by hand in the file survives the dialog's rewrite.
  ASSERT_TRUE(profiles.Write(kFile, "SMTP", "Retry", "5,10"));
  const std::optional<SmtpSettings> stored = ReadSmtpSettings(profiles, kFile);
  // The rewrite keeps the keys it does not own.
  ASSERT_EQ(Save(stored, renamed, ""), std::nullopt);
  EXPECT_EQ(profiles.Read(kFile, "SMTP", "Retry", ""), "5,10");
}

TEST_F(SmtpSetupTest, ChangingTheLoginOrTheServerDeletesTheOldCredential) {
  const std::string oldTarget = "Quorvel SMTP ivan@gmail.com@smtp.gmail.com";
  {
    SCOPED_TRACE("a new login with its password");
    credentials.stored = {{oldTarget, {"ivan@gmail.com", "old"}}};
    SmtpSettings now = Gmail();
    now.login = "petr@gmail.com";
    // The old target is deleted and the typed password stored under the new one.
    ASSERT_EQ(Save(Gmail(), now, "new"), std::nullopt);
    EXPECT_EQ(credentials.stored.size(), 1u);
    EXPECT_EQ(credentials.stored["Quorvel SMTP petr@gmail.com@smtp.gmail.com"].second, "new");
  }
  {
    SCOPED_TRACE("another server, the password not typed again: it moves");
    credentials.stored = {{oldTarget, {"ivan@gmail.com", "old"}}};
    SmtpSettings now = Gmail();
    now.server = "smtp.googlemail.com";
    // With no password typed, the old credential's password moves to the new target.
    ASSERT_EQ(Save(Gmail(), now, ""), std::nullopt);
    EXPECT_EQ(credentials.stored.size(), 1u);
    EXPECT_EQ(credentials.stored["Quorvel SMTP ivan@gmail.com@smtp.googlemail.com"].second, "old");
  }
  {
    SCOPED_TRACE("to a local server without TLS: no login, no credential");
    credentials.stored = {{oldTarget, {"ivan@gmail.com", "old"}}};
    SmtpSettings now = Gmail();
    now.server = "localhost";
    now.port = 25;
    now.security = SmtpSecurity::None;
    now.login.clear();
    // With no login there is no credential, and the old one is deleted.
    ASSERT_EQ(Save(Gmail(), now, ""), std::nullopt);
    EXPECT_TRUE(credentials.stored.empty());
  }
}

TEST_F(SmtpSetupTest, RefusedOrFailedLeavesTheStoredSetupAsItWas) {
  ASSERT_EQ(Save(std::nullopt, Gmail(), "pw"), std::nullopt);
  // Copies of the first save's state, compared once every refused or failed save below is done.
  const auto stored = credentials.stored;
  const auto section = *profiles.Section(kFile, "SMTP");

  SmtpSettings insecure = Gmail();
  insecure.security = SmtpSecurity::None;
  insecure.login.clear();
  // No security to a server that is not on this computer is refused.
  EXPECT_THAT(Save(Gmail(), insecure, "").value_or(""), ::testing::HasSubstr("только через сервер на этом компьютере"));
  SmtpSettings noPassword = Gmail();
  noPassword.login = "other@gmail.com";
  // With no credential stored and none typed, the save asks for a password; the map is restored
  // afterwards so later cases start from the first save's state.
  credentials.stored.clear();
  EXPECT_EQ(Save(std::nullopt, noPassword, ""), "Введите пароль.");
  credentials.stored = stored;
  SmtpSettings noFrom = Gmail();
  noFrom.from = "ivan";
  // A sender address without a domain is refused.
  EXPECT_THAT(Save(Gmail(), noFrom, "pw").value_or(""), ::testing::HasSubstr("адрес отправителя"));

  credentials.failWrites = true;
  SmtpSettings other = Gmail();
  other.login = "petr@gmail.com";
  // A failing credential write gives an error naming the credential manager.
  EXPECT_THAT(Save(Gmail(), other, "pw2").value_or(""), ::testing::HasSubstr("диспетчере учётных данных"));
  credentials.failWrites = false;

  // The new credential is written before the read-only file fails, so the save must take it back:
  // the old credential and the section both stay as they were.
  profiles.readOnlyFiles.insert(kFile);
  EXPECT_EQ(Save(Gmail(), other, "pw2"), "Unable to write to " + kFile);
  EXPECT_EQ(credentials.stored, stored) << "the new credential is taken back, the old one stays";
  EXPECT_EQ(*profiles.Section(kFile, "SMTP"), section);
}

TEST_F(SmtpSetupTest, RemoveDeletesTheCredentialAndTheSection) {
  profiles.files[kFile] = {{"Acc", "0"}};
  ASSERT_EQ(Save(std::nullopt, Gmail(), "pw"), std::nullopt);
  ASSERT_EQ(RemoveSmtpSetup(profiles, credentials, kFile, Gmail()), std::nullopt);
  EXPECT_TRUE(credentials.stored.empty());
  EXPECT_EQ(profiles.Section(kFile, "SMTP"), nullptr);
  // Only the option section is left, so option keys sit under [Option].
  EXPECT_EQ(*profiles.ReadWhole(kFile), "[Option]\r\nAcc=0\r\n");
}

TEST(SmtpAccountTest, NoLoginAndNoPasswordWithoutTls) {
  SmtpSettings s = Gmail();
  s.caFile = "C:\\ca.pem";
  platform::SmtpAccount a = SmtpAccountFor(s, "pw");
  EXPECT_EQ(a.server, "smtp.gmail.com");
  EXPECT_EQ(a.login, "ivan@gmail.com");
  EXPECT_EQ(a.password, "pw");
  EXPECT_EQ(a.caFile, "C:\\ca.pem");
  // With no security the account carries no login and no password, though the settings still hold
  // them.
  s.security = SmtpSecurity::None;
  a = SmtpAccountFor(s, "pw");
  EXPECT_EQ(a.login, "");
  EXPECT_EQ(a.password, "");
}

TEST(AccountChoiceTest, AccKeepsItsValueWhileTheServerIsChosen) {
  AccountChoice choice;
  // SetItems(count, hasServer) puts the server item right after the accounts and the setup item
  // after it, so three accounts give items 3 and 4 and five items in all.
  choice.SetItems(3, true);
  EXPECT_EQ(choice.ServerItem(), 3);
  EXPECT_EQ(choice.SetupItem(), 4);
  EXPECT_EQ(choice.ItemCount(), 5);

  // Load returns the item to show for the stored "Acc"; choosing the server keeps 1 as the value
  // AccToStore returns for the server item.
  EXPECT_EQ(choice.Load(1), 1);
  EXPECT_EQ(choice.ChooseServer(), 3);
  EXPECT_TRUE(choice.ServerChosen());
  EXPECT_EQ(choice.AccToStore(3), 1);

  // The Bat! lost accounts since: the stored position outside the list stays.
  choice.SetItems(1, true);
  // Position 5 has no item, so Load shows none, yet the stored 5 is what the server item stores.
  EXPECT_EQ(choice.Load(5), -1);
  choice.ChooseServer();
  EXPECT_EQ(choice.AccToStore(choice.ServerItem()), 5);

  // A The Bat! account chosen, then the server again: "Acc" is that account.
  choice.SetItems(3, true);
  choice.Load(0);
  // Selecting an account item makes it the value the server item stores later.
  choice.Selected(2);
  EXPECT_FALSE(choice.ServerChosen());
  EXPECT_EQ(choice.AccToStore(2), 2);
  choice.Selected(3);
  EXPECT_EQ(choice.AccToStore(3), 2);

  // Typed text: no item, no server.
  choice.Selected(-1);
  EXPECT_FALSE(choice.ServerChosen());
  EXPECT_EQ(choice.AccToStore(-1), -1);
  EXPECT_EQ(choice.AccToStore(4), -1) << "the setup item is never an account";
}

TEST(AccountChoiceTest, WithoutAServerOnlyTheSetupItemFollowsTheAccounts) {
  AccountChoice choice;
  // Without a server, ServerItem is -1 and the setup item directly follows the two accounts;
  // ChooseServer returns -1 and nothing is chosen.
  choice.SetItems(2, false);
  EXPECT_EQ(choice.ServerItem(), -1);
  EXPECT_EQ(choice.SetupItem(), 2);
  EXPECT_EQ(choice.Load(0), 0);
  EXPECT_EQ(choice.ChooseServer(), -1);
  EXPECT_FALSE(choice.ServerChosen());
  EXPECT_EQ(choice.AccToStore(0), 0);
}

}  // namespace
}  // namespace quorvel
