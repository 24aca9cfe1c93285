#pragma once
// The mailbox's SMTP server: its section "SMTP" of the settings file, the
// name its password is kept under in the Credential Manager, what the well
// known providers want, and the account box's items around it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/smtp.h"

namespace quorvel {

inline constexpr const char* kSmtpSection = "SMTP";

struct SmtpSettings {
  std::string server;
  int port = 587;
  platform::SmtpSecurity security = platform::SmtpSecurity::StartTls;
  std::string login;   // empty: no login (only without TLS, to this machine)
  std::string from;    // the sender's address
  std::string name;    // the sender's name; may be empty
  std::string caFile;  // a PEM file of a company's own authority; may be empty
  bool chosen = false;  // the server is the chosen mailbox
  std::string retry;    // Retry as found (set by hand only); kept when the section is rewritten
  bool operator==(const SmtpSettings&) const = default;
};

int DefaultSmtpPort(platform::SmtpSecurity security);
// "starttls", "tls" or "none".
const char* SmtpSecurityName(platform::SmtpSecurity security);
// The three names without regard to case; nothing for anything else.
std::optional<platform::SmtpSecurity> ParseSmtpSecurity(std::string_view text);

// Whether the key is one of the section's, as spelled in SmtpSectionKeys.
bool IsSmtpKey(std::string_view key);
// The section's keys in the order they are written.
std::vector<std::pair<std::string, std::string>> SmtpSectionKeys(const SmtpSettings& settings);
// Nothing when the file names no server.
std::optional<SmtpSettings> ReadSmtpSettings(platform::Profiles& profiles, const std::string& file);
// The whole section in one write; false on failure.
bool WriteSmtpSettings(platform::Profiles& profiles, const std::string& file, const SmtpSettings& settings);
// Only the key "Chosen", when a server is set up; false on failure.
bool WriteSmtpChosen(platform::Profiles& profiles, const std::string& file, bool chosen);

// The generic credential that keeps the password of login on server.
std::string SmtpCredentialTarget(const std::string& login, const std::string& server);
// 127.0.0.1, ::1 or localhost: the only servers reached without TLS.
bool IsLocalSmtpServer(std::string_view server);

// What is known of the provider of a sender address's domain.
struct ProviderAdvice {
  enum class Kind { Unknown, Suggest, OAuthOnly };
  Kind kind = Kind::Unknown;
  std::string server;
  int port = 0;
  platform::SmtpSecurity security = platform::SmtpSecurity::StartTls;
  std::string note;  // one line for the dialog
};
ProviderAdvice AdviceForAddress(std::string_view address);

// Why the settings can't be kept, in one Russian sentence; nothing when
// they can. havePassword: one was typed or one is kept already.
std::optional<std::string> SmtpSettingsProblem(const SmtpSettings& settings, bool havePassword);

// The password the setup now goes with: the typed one, or when none was typed
// and both the old and the new setup have a login, the one kept for the old
// login and server. Nothing when there is none.
std::optional<std::string> SmtpSetupPassword(platform::Credentials& credentials,
                                             const std::optional<SmtpSettings>& old, const SmtpSettings& now,
                                             const std::string& typedPassword);
// "OK": keeps the password (the typed one, or when none was typed the one
// kept for the old login and server) under the new target, writes the
// section, and deletes the old credential when the login or the server
// changed. On a failure says why and leaves the stored setup as it was.
std::optional<std::string> SaveSmtpSetup(platform::Profiles& profiles, platform::Credentials& credentials,
                                         const std::string& file, const std::optional<SmtpSettings>& old,
                                         const SmtpSettings& now, const std::string& typedPassword);
// "Удалить": the credential and the section.
std::optional<std::string> RemoveSmtpSetup(platform::Profiles& profiles, platform::Credentials& credentials,
                                           const std::string& file, const SmtpSettings& old);
// The account a run or a check uses, the password read from the Credential Manager.
platform::SmtpAccount SmtpAccountFor(const SmtpSettings& settings, std::string password);

// The items of the account box: The Bat!'s accounts, then the mailbox on
// the server when one is set up, then the item that sets one up. "Acc"
// keeps its meaning among The Bat!'s accounts; while the server is chosen
// it keeps the value it had, so The Bat!'s accounts changing never moves it.
class AccountChoice {
 public:
  void SetItems(int accounts, bool server);
  int Accounts() const { return accounts_; }
  int ServerItem() const { return server_ ? accounts_ : -1; }
  int SetupItem() const { return accounts_ + (server_ ? 1 : 0); }
  int ItemCount() const { return SetupItem() + 1; }

  // "Acc" as read: the item to select, -1 for none.
  int Load(int acc);
  // The chosen server, after "Acc": the item to select.
  int ChooseServer();
  // The user selected an item (never the setup item) or typed (-1).
  void Selected(int item);
  bool ServerChosen() const { return serverChosen_; }
  // What "Acc" is written as, given the item the box reports as selected.
  int AccToStore(int selectedItem) const;

 private:
  int accounts_ = 0;
  bool server_ = false;
  bool serverChosen_ = false;
  int acc_ = -1;  // "Acc" while the server is chosen
};

}  // namespace quorvel
