// TForm1: the mailbox on the SMTP server: CB_Acc's items after The Bat!'s
// accounts, "Сервер SMTP…" in the menus, and the dialog.
#include "platform/win32/encoding.h"
#include "window/control_text.h"
#include "window/menu_items.h"
#include "window/unit1.h"

namespace quorvel::window {
namespace {

constexpr char kSetupItem[] = "Настроить сервер SMTP…";

// Where the program has no Credential Manager: nothing is kept, and saying
// so is the dialog's (a password can't be kept), never a pretended success.
class NoCredentials : public platform::Credentials {
 public:
  std::optional<std::string> ReadPassword(const std::string&) override { return std::nullopt; }
  bool Write(const std::string&, const std::string&, const std::string&) override { return false; }
  bool Delete(const std::string&) override { return false; }
};

}  // namespace

// The items after The Bat!'s accounts: the server's mailbox when one is set
// up, then the one that sets it up.
void TForm1::SetAccountTail() {
  const int count = static_cast<int>(SendMessageW(CB_Acc, CB_GETCOUNT, 0, 0));
  const int accounts = accountTail_ ? choice_.Accounts() : count;
  for (int i = count - 1; i >= accounts; --i) SendMessageW(CB_Acc, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
  accountTail_ = true;
  choice_.SetItems(accounts, smtp_.has_value());
  if (smtp_) {
    const std::wstring item = win32::Widen("SMTP: " + smtp_->from);
    SendMessageW(CB_Acc, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageW(CB_Acc, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Widen(kSetupItem).c_str()));
}

void TForm1::SelectAccountItem(int item) {
  if (item >= 0 && item < choice_.SetupItem()) {
    SendMessageW(CB_Acc, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  } else {
    SendMessageW(CB_Acc, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextW(CB_Acc, L"");
    item = -1;
  }
  accountItem_ = item;
  accountText_ = TextOf(CB_Acc);
}

bool TForm1::SmtpChosen() {
  return smtp_ && choice_.ServerChosen() &&
         SendMessageW(CB_Acc, CB_GETCURSEL, 0, 0) == static_cast<LRESULT>(choice_.ServerItem());
}

std::optional<std::string> TForm1::SmtpPassword() {
  if (!smtp_ || smtp_->login.empty() || !services_.credentials) return std::nullopt;
  return services_.credentials->ReadPassword(SmtpCredentialTarget(smtp_->login, smtp_->server));
}

// The setup item is a command, never a selection: taken from the
// dropped-down list it opens the dialog once the list is closed; stepped
// onto with the arrow keys of the closed box it gives way at once.
void TForm1::OnAccountCommand(int code) {
  const auto selected = [this] { return static_cast<int>(SendMessageW(CB_Acc, CB_GETCURSEL, 0, 0)); };
  const auto giveWay = [this] {
    if (accountItem_ >= 0) {
      SendMessageW(CB_Acc, CB_SETCURSEL, static_cast<WPARAM>(accountItem_), 0);
    } else {
      SendMessageW(CB_Acc, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      SetWindowTextW(CB_Acc, win32::Widen(accountText_).c_str());
    }
  };
  switch (code) {
    case CBN_DROPDOWN:
      accountDropped_ = true;
      setupAccepted_ = false;
      break;
    case CBN_SELENDOK:
      if (accountDropped_ && selected() == choice_.SetupItem()) setupAccepted_ = true;
      break;
    case CBN_SELCHANGE: {
      const int item = selected();
      if (item == choice_.SetupItem()) {
        if (!accountDropped_) giveWay();
        break;
      }
      choice_.Selected(item);
      accountItem_ = item;
      accountText_ = TextOf(CB_Acc);
      break;
    }
    case CBN_CLOSEUP:
      accountDropped_ = false;
      if (selected() == choice_.SetupItem()) giveWay();
      if (setupAccepted_) PostMessageW(hwnd_, kOpenSmtpSetup, 1, 0);
      setupAccepted_ = false;
      break;
    case CBN_EDITCHANGE:
      choice_.Selected(-1);
      accountItem_ = -1;
      accountText_ = TextOf(CB_Acc);
      break;
    default:
      break;
  }
}

void TForm1::N_SmtpClick() {
  if (smtpDialog_ && smtpDialog_->Hwnd()) {
    SetForegroundWindow(smtpDialog_->Hwnd());  // open already
    return;
  }
  // From the tray the dialog comes with its window.
  if (!IsWindowVisible(hwnd_)) N_RestClick();
  OpenSmtpSetup(false);
}

void TForm1::OpenSmtpSetup(bool fromList) {
  if (smtpDialog_ || locked_ || progress_.phase != RunProgress::Phase::Idle || !hwnd_) return;
  NoCredentials none;
  platform::Credentials& credentials = services_.credentials ? *services_.credentials : none;
  // Chosen from CB_Acc, the mailbox becomes the choice; from a menu the
  // choice stays as it is.
  const bool chosen = fromList || choice_.ServerChosen();
  SmtpDialog dialog({services_.profiles, credentials, settingsFile_, services_.newSmtpClient, smtpCheck_, hwnd_,
                     kSmtpChecked},
                    smtp_, chosen);
  smtpDialog_ = &dialog;
  const SmtpDialog::Result result = dialog.Run(hwnd_);
  smtpDialog_ = nullptr;
  if (!hwnd_ || result == SmtpDialog::Result::Cancelled) return;

  const bool wasChosen = choice_.ServerChosen();
  const int acc = AccountIndex();
  smtp_ = ReadSmtpSettings(services_.profiles, settingsFile_);
  SetAccountTail();
  if (smtp_ && (fromList || wasChosen)) {
    SelectAccountItem(choice_.ChooseServer());
  } else if (wasChosen) {
    SelectAccountItem(choice_.Load(acc));  // back to The Bat!'s account of "Acc"
  } else if (accountItem_ >= choice_.Accounts()) {
    SelectAccountItem(-1);
  }
}

void TForm1::OnSmtpChecked(int serial) {
  const platform::SmtpOutcome outcome = smtpCheck_.Finish();
  if (smtpDialog_) smtpDialog_->CheckFinished(serial, outcome);
}

// Above "Остановить", set apart by a separator of its own.
void TForm1::AddSmtpToSystemMenu() {
  if (HMENU menu = GetSystemMenu(hwnd_, FALSE))
    InsertAboveMenuItem(menu, kSysStop, kSysSmtp, kSmtpMenuItem, 0);
}

// Greyed while a run or a deferred start is under way.
void TForm1::EnableSmtpItems() {
  const UINT state = MF_BYCOMMAND | (progress_.phase == RunProgress::Phase::Idle ? MF_ENABLED : MF_GRAYED);
  if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) EnableMenuItem(menu, kSysSmtp, state);
  if (PMenu) EnableMenuItem(PMenu, IDM_N_Smtp, state);
}

}  // namespace quorvel::window
