/*
 * Reads, checks and writes the SMTP section of a settings file, and keeps the password as a
 * Credential Manager entry named by login and server. SaveSmtpSetup chains the parts: it picks the
 * password, validates the settings, writes the credential, then writes the section, and deletes
 * the old credential only after both succeed. AdviceForAddress matches a sender's domain against a
 * fixed table. AccountChoice maps the account box's item indices to the stored "Acc" value.
 */
#include "environment/smtp_settings.h"

#include <array>

#include "environment/settings_keys.h"
#include "platform/text.h"

namespace quorvel {
namespace {

using platform::SmtpSecurity;

// Every key SmtpSectionKeys can write; a key added there must be added here too, or IsSmtpKey will
// not know it.
constexpr const char* kKeys[] = {"Server", "Port", "Security", "Login", "From", "Name", "CAFile", "Chosen", "Retry"};

constexpr char kAppPassword[] =
    "Этот почтовый сервис принимает по SMTP только пароль приложения, созданный в настройках ящика.";
constexpr char kOAuthOnly[] =
    "Outlook.com, Hotmail и Live с сентября 2024 не принимают пароль по SMTP (только OAuth2): "
    "этот ящик здесь не настроить.";

struct Provider {
  // Six slots fit the longest list; shorter lists leave the rest nullptr, which AdviceForAddress
  // skips.
  std::array<const char*, 6> domains;
  const char* server;  // nullptr: no password login at all
  int port;
  SmtpSecurity security;
};

// Their own published settings; every one of them wants an app password.
constexpr Provider kProviders[] = {
    {{"gmail.com", "googlemail.com"}, "smtp.gmail.com", 587, SmtpSecurity::StartTls},
    {{"yandex.ru", "ya.ru", "yandex.com", "yandex.by", "yandex.kz", "yandex.ua"},
     "smtp.yandex.ru",
     465,
     SmtpSecurity::Tls},
    {{"mail.ru", "bk.ru", "list.ru", "inbox.ru", "internet.ru"}, "smtp.mail.ru", 465, SmtpSecurity::Tls},
    {{"icloud.com", "me.com", "mac.com"}, "smtp.mail.me.com", 587, SmtpSecurity::StartTls},
    {{"yahoo.com", "ymail.com"}, "smtp.mail.yahoo.com", 465, SmtpSecurity::Tls},
    {{"outlook.com", "hotmail.com", "live.com", "msn.com", "outlook.ru", "hotmail.ru"},
     nullptr,
     0,
     SmtpSecurity::StartTls},
};

}  // namespace

int DefaultSmtpPort(SmtpSecurity security) {
  switch (security) {
    case SmtpSecurity::Tls:
      return 465;
    case SmtpSecurity::None:
      return 25;
    case SmtpSecurity::StartTls:
      break;
  }
  return 587;
}

const char* SmtpSecurityName(SmtpSecurity security) {
  switch (security) {
    case SmtpSecurity::Tls:
      return "tls";
    case SmtpSecurity::None:
      return "none";
    case SmtpSecurity::StartTls:
      break;
  }
  return "starttls";
}

std::optional<SmtpSecurity> ParseSmtpSecurity(std::string_view text) {
  const std::string lower = LowerAsciiLetters(TrimBlanks(text));
  for (SmtpSecurity s : {SmtpSecurity::StartTls, SmtpSecurity::Tls, SmtpSecurity::None})
    if (lower == SmtpSecurityName(s)) return s;
  return std::nullopt;
}

bool IsSmtpKey(std::string_view key) {
  for (const char* k : kKeys)
    if (key == k) return true;
  return false;
}

// CAFile and Retry are left out when empty, and Chosen is written as "1" or "0".
std::vector<std::pair<std::string, std::string>> SmtpSectionKeys(const SmtpSettings& s) {
  std::vector<std::pair<std::string, std::string>> keys = {
      {"Server", s.server}, {"Port", std::to_string(s.port)}, {"Security", SmtpSecurityName(s.security)},
      {"Login", s.login},   {"From", s.from},                 {"Name", s.name}};
  if (!s.caFile.empty()) keys.emplace_back("CAFile", s.caFile);
  keys.emplace_back("Chosen", s.chosen ? "1" : "0");
  if (!s.retry.empty()) keys.emplace_back("Retry", s.retry);
  return keys;
}

std::optional<SmtpSettings> ReadSmtpSettings(platform::Profiles& profiles, const std::string& file) {
  SmtpSettings s;
  s.server = TrimBlanks(profiles.Read(file, kSmtpSection, "Server", ""));
  if (s.server.empty()) return std::nullopt;
  // A security the program does not know is taken as the safest kind, TLS
  // from the first byte, never as none.
  const std::string security = profiles.Read(file, kSmtpSection, "Security", "starttls");
  s.security = ParseSmtpSecurity(security).value_or(SmtpSecurity::Tls);
  // A port that is missing, not an integer or outside 1..65535 takes the default for the security
  // read above, so "99999" with "tls" gives 465; this is why security is read first.
  const std::optional<int> stored = ParseStoredInteger(profiles.Read(file, kSmtpSection, "Port", ""));
  s.port = stored && *stored > 0 && *stored <= 65535 ? *stored : DefaultSmtpPort(s.security);
  s.login = profiles.Read(file, kSmtpSection, "Login", "");
  s.from = profiles.Read(file, kSmtpSection, "From", "");
  s.name = profiles.Read(file, kSmtpSection, "Name", "");
  s.caFile = profiles.Read(file, kSmtpSection, "CAFile", "");
  // Any nonzero integer counts as chosen; a missing or unparsable value does not.
  const std::optional<int> chosen = ParseStoredInteger(profiles.Read(file, kSmtpSection, "Chosen", "0"));
  s.chosen = chosen && *chosen != 0;
  s.retry = profiles.Read(file, kSmtpSection, "Retry", "");
  return s;
}

bool WriteSmtpSettings(platform::Profiles& profiles, const std::string& file, const SmtpSettings& settings) {
  return profiles.WriteSection(file, kSmtpSection, SmtpSectionKeys(settings));
}

bool WriteSmtpChosen(platform::Profiles& profiles, const std::string& file, bool chosen) {
  return profiles.Write(file, kSmtpSection, "Chosen", chosen ? "1" : "0");
}

// Both login and server are in the name, so changing either gives another credential;
// SaveSmtpSetup moves the password by this.
std::string SmtpCredentialTarget(const std::string& login, const std::string& server) {
  return "Quorvel SMTP " + login + "@" + server;
}

bool IsLocalSmtpServer(std::string_view server) {
  const std::string s = LowerAsciiLetters(TrimBlanks(server));
  return s == "127.0.0.1" || s == "::1" || s == "[::1]" || s == "localhost";
}

// The domain after the last '@' is lowercased before matching; an address without '@' or with an
// unlisted domain gives Unknown.
ProviderAdvice AdviceForAddress(std::string_view address) {
  const std::string text(TrimBlanks(address));
  const auto at = text.rfind('@');
  if (at == std::string::npos) return {};
  const std::string domain = LowerAsciiLetters(text.substr(at + 1));
  for (const Provider& p : kProviders) {
    for (const char* d : p.domains) {
      if (!d || domain != d) continue;
      ProviderAdvice advice;
      // A row without a server means the provider takes no password login, so only the note is
      // filled in.
      if (!p.server) {
        advice.kind = ProviderAdvice::Kind::OAuthOnly;
        advice.note = kOAuthOnly;
        return advice;
      }
      advice.kind = ProviderAdvice::Kind::Suggest;
      advice.server = p.server;
      advice.port = p.port;
      advice.security = p.security;
      advice.note = kAppPassword;
      return advice;
    }
  }
  return {};
}

std::optional<std::string> SmtpSettingsProblem(const SmtpSettings& s, bool havePassword) {
  if (TrimBlanks(s.server).empty()) return "Укажите сервер SMTP.";
  if (s.server.find_first_of(" \t/\\@") != std::string::npos) return "Имя сервера не может содержать пробелы, \"/\", \"\\\" и \"@\".";
  if (s.port < 1 || s.port > 65535) return "Порт: число от 1 до 65535.";
  const std::string from(TrimBlanks(s.from));
  const auto at = from.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == from.size() || from.find_first_of(" <>,;\"") != std::string::npos)
    return "Укажите адрес отправителя, например name@example.ru.";
  // With no encryption the server must be local and the login empty, and no password is asked for.
  if (s.security == SmtpSecurity::None) {
    if (!IsLocalSmtpServer(s.server))
      return "Без защиты можно отправлять только через сервер на этом компьютере (127.0.0.1, ::1, localhost).";
    if (!s.login.empty()) return "Без защиты вход на сервер не выполняется: оставьте логин пустым.";
    return std::nullopt;
  }
  if (TrimBlanks(s.login).empty()) return "Укажите логин.";
  if (!havePassword) return "Введите пароль.";
  return std::nullopt;
}

std::optional<std::string> SmtpSetupPassword(platform::Credentials& credentials,
                                             const std::optional<SmtpSettings>& old, const SmtpSettings& now,
                                             const std::string& typedPassword) {
  if (!typedPassword.empty()) return typedPassword;
  // Kept, and moved when the login or the server changes.
  if (old && !old->login.empty() && !now.login.empty())
    return credentials.ReadPassword(SmtpCredentialTarget(old->login, old->server));
  return std::nullopt;
}

std::optional<std::string> SaveSmtpSetup(platform::Profiles& profiles, platform::Credentials& credentials,
                                         const std::string& file, const std::optional<SmtpSettings>& old,
                                         const SmtpSettings& typed, const std::string& typedPassword) {
  // The dialog has no field for the retry schedule: a hand-set one stays.
  SmtpSettings now = typed;
  if (now.retry.empty() && old) now.retry = old->retry;
  const std::string oldTarget = old && !old->login.empty() ? SmtpCredentialTarget(old->login, old->server) : "";
  const std::string newTarget = now.login.empty() ? "" : SmtpCredentialTarget(now.login, now.server);
  const std::optional<std::string> password = SmtpSetupPassword(credentials, old, now, typedPassword);
  // Only a non-empty password counts, so an empty stored one fails the check like a missing one.
  if (auto problem = SmtpSettingsProblem(now, password.has_value() && !password->empty())) return problem;

  // Editing only the sender's name writes no credential. When this branch runs, the login is set,
  // so the security is not None and the check above demanded a non-empty password; dereferencing
  // it here is therefore valid.
  if (!newTarget.empty() && (!typedPassword.empty() || newTarget != oldTarget)) {
    if (!credentials.Write(newTarget, now.login, *password))
      return "Пароль не удалось сохранить в диспетчере учётных данных Windows.";
  }
  if (!WriteSmtpSettings(profiles, file, now)) {
    // The stored setup stays as it was: a new credential would be left alone.
    if (!newTarget.empty() && newTarget != oldTarget) credentials.Delete(newTarget);
    return "Unable to write to " + file;
  }
  // With an unchanged target the credential is kept, having just been overwritten or left alone.
  if (!oldTarget.empty() && oldTarget != newTarget) credentials.Delete(oldTarget);
  return std::nullopt;
}

std::optional<std::string> RemoveSmtpSetup(platform::Profiles& profiles, platform::Credentials& credentials,
                                           const std::string& file, const SmtpSettings& old) {
  // The credential goes first; if removing it fails, the section is not touched.
  if (!old.login.empty() && !credentials.Delete(SmtpCredentialTarget(old.login, old.server)))
    return "Пароль не удалось удалить из диспетчера учётных данных Windows.";
  if (!profiles.DeleteSection(file, kSmtpSection)) return "Unable to write to " + file;
  return std::nullopt;
}

// With no encryption no login is passed, and with no login no password, whatever the arguments
// hold.
platform::SmtpAccount SmtpAccountFor(const SmtpSettings& s, std::string password) {
  platform::SmtpAccount account;
  account.server = s.server;
  account.port = s.port;
  account.security = s.security;
  account.login = s.security == SmtpSecurity::None ? std::string() : s.login;
  account.password = account.login.empty() ? std::string() : std::move(password);
  account.caFile = s.caFile;
  return account;
}

// Dropping the server item also clears its choice, so AccToStore no longer returns the kept acc_.
void AccountChoice::SetItems(int accounts, bool server) {
  accounts_ = accounts;
  server_ = server;
  if (!server_) serverChosen_ = false;
}

// An out-of-range index is still kept in acc_ but selects nothing: with 3 accounts, Load(5)
// returns -1 and keeps 5.
int AccountChoice::Load(int acc) {
  acc_ = acc;
  serverChosen_ = false;
  return acc >= 0 && acc < accounts_ ? acc : -1;
}

int AccountChoice::ChooseServer() {
  if (!server_) return -1;
  serverChosen_ = true;
  return ServerItem();
}

// Selecting the server item leaves acc_ as it was. Any other item, or typing (-1), drops the
// server choice and becomes acc_, or -1 when it is out of range.
void AccountChoice::Selected(int item) {
  if (server_ && item == ServerItem()) {
    if (!serverChosen_) serverChosen_ = true;
    return;
  }
  serverChosen_ = false;
  acc_ = item >= 0 && item < accounts_ ? item : -1;
}

// With 3 accounts, Load(1) then ChooseServer() selects item 3, and AccToStore(3) still gives 1.
int AccountChoice::AccToStore(int selectedItem) const {
  if (serverChosen_) return acc_;
  return selectedItem >= 0 && selectedItem < accounts_ ? selectedItem : -1;
}

}  // namespace quorvel
