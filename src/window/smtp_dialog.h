#pragma once
// The dialog "Сервер SMTP": the mailbox's server, its security, the login
// and password, the sender. A dialog of the system's own (a template in
// memory), so Tab, the access keys, Enter and Esc work as in any dialog and
// the system scales it with the DPI. "Проверить" runs on a thread of its own.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "environment/smtp_settings.h"
#include "platform/platform.h"
#include "platform/smtp.h"

namespace quorvel::window {

// The dialog's controls.
enum SmtpDialogId : int {
  IDC_Smtp_From = 201,
  IDC_Smtp_Name = 202,
  IDC_Smtp_Server = 203,
  IDC_Smtp_Port = 204,
  IDC_Smtp_Security = 205,
  IDC_Smtp_Login = 206,
  IDC_Smtp_Password = 207,
  IDC_Smtp_Note = 208,
  IDC_Smtp_Result = 209,
  IDC_Smtp_Check = 210,
  IDC_Smtp_Remove = 211,
};

using SmtpClientFactory = std::function<std::unique_ptr<platform::SmtpClient>()>;

// One check of a server at a time, on a worker thread. Outlives the dialog
// that started it: its end is posted to a window that lives on.
class SmtpCheck {
 public:
  SmtpCheck() = default;
  ~SmtpCheck();
  SmtpCheck(const SmtpCheck&) = delete;
  SmtpCheck& operator=(const SmtpCheck&) = delete;

  // Start and Finish run on the window's thread, so joinable() is read there too.
  bool Running() const { return thread_.joinable(); }
  // Posts message (wParam: the check's number) to target when it is over.
  int Start(std::unique_ptr<platform::SmtpClient> client, platform::SmtpAccount account, HWND target,
            UINT message);
  // On that message: the outcome of the check.
  platform::SmtpOutcome Finish();

 private:
  std::thread thread_;
  std::mutex mutex_;
  platform::SmtpOutcome outcome_;
  int serial_ = 0;
};

class SmtpDialog {
 public:
  enum class Result { Cancelled, Saved, Removed };

  struct Services {
    platform::Profiles& profiles;
    platform::Credentials& credentials;
    std::string settingsFile;
    SmtpClientFactory newClient;  // empty: a check can't be made
    SmtpCheck& check;
    HWND checkTarget;  // gets checkMessage when a check is over
    UINT checkMessage;
  };

  // chosen: what "Chosen" becomes when the setup is kept.
  SmtpDialog(Services services, std::optional<SmtpSettings> stored, bool chosen);
  // Modal; returns once the dialog is closed.
  Result Run(HWND owner);
  HWND Hwnd() const { return hwnd_; }
  // The check numbered serial is over.
  void CheckFinished(int serial, const platform::SmtpOutcome& outcome);

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  INT_PTR Handle(UINT msg, WPARAM wp, LPARAM lp);
  void Init();
  void OnCommand(int id, int code);
  void FromChanged();
  void SecurityChanged();
  SmtpSettings Fields() const;
  std::string Password() const;
  void Say(const std::string& text);
  void OnOk();
  void OnRemove();
  void OnCheck();
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

  Services services_;
  std::optional<SmtpSettings> stored_;
  bool chosen_;
  bool passwordKept_ = false;  // a password is kept for the stored login and server
  HWND hwnd_ = nullptr;
  bool filling_ = false;
  std::string suggestedServer_, suggestedLogin_;
  platform::SmtpSecurity security_ = platform::SmtpSecurity::StartTls;
  int checkSerial_ = 0;
  std::string checkedServer_;  // the server the check went to, named in its outcome
};

}  // namespace quorvel::window
