/*
 * Runs the modal SMTP mailbox dialog from a template assembled in memory. Run passes itself as the
 * creation parameter; Proc keeps it in DWLP_USER and routes messages to Handle, which fills the
 * fields on WM_INITDIALOG and sends commands to OnOk, OnRemove, OnCheck and the change handlers.
 * OnCheck starts SmtpCheck on a worker thread, which posts a message to the target window when
 * done; that window calls Finish and hands the outcome to CheckFinished, which shows it only for
 * the serial of its own last check. Passwords read or typed are overwritten with zeros once used.
 */
#include "window/smtp_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/smtp_reply.h"
#include "platform/text.h"
#include "platform/win32/encoding.h"
#include "window/control_text.h"

namespace quorvel::window {
namespace {

using platform::SmtpSecurity;

constexpr wchar_t kCaption[] = L"Сервер SMTP";
// Ordinal atoms of the predefined control classes; Add writes each after a 0xFFFF word, which in
// an item template marks the class as an ordinal instead of a name.
constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082, kComboClass = 0x0085;
// Five digits hold the largest port number; the same limit is set on the edit box and checked
// again in Fields.
constexpr int kPortLength = 5;

// A dialog template built in memory: DLGTEMPLATE, its items after it.
class Template {
 public:
  // Lays out the DLGTEMPLATE header word by word: style, extended style, item count, position,
  // size, menu, class, caption, then the point size and face that DS_SETFONT requires.
  Template(const wchar_t* caption, short width, short height) {
    const DWORD style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    Dword(style);
    Dword(0);             // extended style
    // Remembers the index of the item count, so each Add can raise it in place however many words
    // follow.
    countAt_ = words_.size();
    Word(0);              // items, counted as they come
    Word(0), Word(0);     // x, y: centred
    Word(static_cast<WORD>(width)), Word(static_cast<WORD>(height));
    Word(0), Word(0);     // no menu, the standard class
    Text(caption);
    Word(8);
    Text(L"MS Shell Dlg");
  }
  void Add(WORD cls, int id, const wchar_t* text, DWORD style, short x, short y, short cx, short cy) {
    while (words_.size() % 2) Word(0);  // DWORD aligned
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    // The id is a single WORD, so the labels' -1 is written as 0xFFFF.
    Word(static_cast<WORD>(id));
    Word(0xFFFF), Word(cls);
    Text(text);
    Word(0);  // no creation data
    // The count is raised in place, so the template is complete only after the last Add.
    ++words_[countAt_];
  }
  // The pointer stays valid while this Template lives and gets no more items; Run keeps its
  // Template for the whole modal loop.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const wchar_t* text) {
    // Copies the UTF-16 units, then a terminating zero; an empty text becomes a single zero word.
    for (; *text; ++text) Word(static_cast<WORD>(*text));
    Word(0);
  }
  std::vector<WORD> words_;
  std::size_t countAt_ = 0;
};

// The layout in dialog units; creation order is the Tab order.
Template MakeTemplate() {
  // Size in dialog units: 236 wide, 172 high.
  Template t(kCaption, 236, 172);
  const short labelX = 7, labelW = 76, fieldX = 86, fieldW = 143;
  short y = 7;
  // Each row puts a label two units below the top of its 12-unit edit box, then moves y down 16.
  auto row = [&](const wchar_t* label, int id, DWORD style) {
    t.Add(kStaticClass, -1, label, SS_LEFT, labelX, y + 2, labelW, 8);
    t.Add(kEditClass, id, L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | style, fieldX, y, fieldW, 12);
    y += 16;
  };
  row(L"&Адрес отправителя:", IDC_Smtp_From, 0);
  row(L"&Имя отправителя:", IDC_Smtp_Name, 0);
  row(L"&Сервер:", IDC_Smtp_Server, 0);
  // Port and security share one row: a 30-unit port box, a right-aligned label at 118, and the
  // list from 154 to the fields' right edge at 229.
  t.Add(kStaticClass, -1, L"&Порт:", SS_LEFT, labelX, y + 2, labelW, 8);
  t.Add(kEditClass, IDC_Smtp_Port, L"", WS_BORDER | WS_TABSTOP | ES_NUMBER, fieldX, y, 30, 12);
  t.Add(kStaticClass, -1, L"&Защита:", SS_RIGHT, fieldX + 32, y + 2, 34, 8);
  // For a combo box the height of 60 is that of the dropped-down list, not of the closed box.
  t.Add(kComboClass, IDC_Smtp_Security, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, fieldX + 68, y,
        fieldW - 68, 60);
  y += 16;
  row(L"&Логин:", IDC_Smtp_Login, 0);
  row(L"Па&роль:", IDC_Smtp_Password, ES_PASSWORD);
  // Note and result lines are 18 units high, room for two lines each; SS_NOPREFIX keeps an & in a
  // message from becoming an underline.
  t.Add(kStaticClass, IDC_Smtp_Note, L"", SS_LEFT | SS_NOPREFIX, labelX, y + 2, 222, 18);
  y += 22;
  t.Add(kStaticClass, IDC_Smtp_Result, L"", SS_LEFT | SS_NOPREFIX, labelX, y, 222, 18);
  y += 24;
  // The four buttons span 7–61, 65–115, 125–175 and 179–229, so the last ends flush with the
  // fields at 229.
  t.Add(kButtonClass, IDC_Smtp_Check, L"Про&верить", WS_TABSTOP | BS_PUSHBUTTON, labelX, y, 54, 14);
  t.Add(kButtonClass, IDC_Smtp_Remove, L"&Удалить", WS_TABSTOP | BS_PUSHBUTTON, 65, y, 50, 14);
  t.Add(kButtonClass, IDOK, L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 125, y, 50, 14);
  t.Add(kButtonClass, IDCANCEL, L"Отмена", WS_TABSTOP | BS_PUSHBUTTON, 179, y, 50, 14);
  return t;
}

// The items of IDC_Smtp_Security, in order.
struct SecurityItem {
  SmtpSecurity security;
  const char* caption;
};
// The order is the list's item order, so a list index maps straight to a SmtpSecurity and
// SecurityIndex maps back.
constexpr SecurityItem kSecurityItems[] = {
    {SmtpSecurity::StartTls, "STARTTLS"},
    {SmtpSecurity::Tls, "SSL/TLS"},
    {SmtpSecurity::None, "Нет (только этот компьютер)"},
};
constexpr int kSecurityCount = static_cast<int>(std::size(kSecurityItems));

int SecurityIndex(SmtpSecurity security) {
  for (int i = 0; i < kSecurityCount; ++i)
    if (kSecurityItems[i].security == security) return i;
  // A security not in the table falls back to index 0, STARTTLS.
  return 0;
}

}  // namespace

SmtpCheck::~SmtpCheck() {
  // Waits for a check still under way, so the thread never outlives the mutex and outcome it
  // writes.
  if (thread_.joinable()) thread_.join();
}

int SmtpCheck::Start(std::unique_ptr<platform::SmtpClient> client, platform::SmtpAccount account, HWND target,
                     UINT message) {
  // A finished earlier thread must be joined before the std::thread is reassigned; assigning to a
  // joinable thread would call std::terminate.
  if (thread_.joinable()) thread_.join();  // over: its end has been taken
  // Each check gets a new serial, posted back with its end, so the dialog can tell its own check
  // from an earlier one.
  const int serial = ++serial_;
  thread_ = std::thread([this, client = std::move(client), account = std::move(account), target, message,
                         serial]() mutable {
    platform::SmtpOutcome outcome = client->Check(account);
    // The thread's own copy of the password, made writable by mutable, is zeroed as soon as the
    // check no longer needs it.
    std::fill(account.password.begin(), account.password.end(), '\0');
    {
      // The lock pairs with Finish, which reads outcome_ on the window's thread.
      std::lock_guard<std::mutex> lock(mutex_);
      outcome_ = std::move(outcome);
    }
    // The serial travels in WPARAM; the receiver calls Finish to take the outcome.
    PostMessageW(target, message, static_cast<WPARAM>(serial), 0);
  });
  return serial;
}

platform::SmtpOutcome SmtpCheck::Finish() {
  // By the time the posted message arrives the thread has already posted, so this join waits only
  // for it to return.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return outcome_;
}

SmtpDialog::SmtpDialog(Services services, std::optional<SmtpSettings> stored, bool chosen)
    : services_(std::move(services)), stored_(std::move(stored)), chosen_(chosen) {}

SmtpDialog::Result SmtpDialog::Run(HWND owner) {
  const Template t = MakeTemplate();
  // Blocks in a modal loop until EndDialog; this object reaches Proc as the WM_INITDIALOG
  // parameter.
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, Proc,
                                                 reinterpret_cast<LPARAM>(this));
  // Cleared so that CheckFinished, arriving after the dialog has gone, does nothing.
  hwnd_ = nullptr;
  // Any other result, -1 included when the dialog could not be made, reads as Cancelled.
  if (result == static_cast<INT_PTR>(Result::Saved)) return Result::Saved;
  if (result == static_cast<INT_PTR>(Result::Removed)) return Result::Removed;
  return Result::Cancelled;
}

INT_PTR CALLBACK SmtpDialog::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages before WM_INITDIALOG find no pointer in DWLP_USER yet and get FALSE, the default
  // handling.
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    // Set here, not after Run returns, because Init and every handler need the window during the
    // modal loop.
    reinterpret_cast<SmtpDialog*>(lp)->hwnd_ = hwnd;
  }
  auto* dialog = reinterpret_cast<SmtpDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  return dialog ? dialog->Handle(msg, wp, lp) : FALSE;
}

INT_PTR SmtpDialog::Handle(UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      Init();
      // TRUE lets the system put the focus on the first tab stop.
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp));
      return TRUE;
  }
  return FALSE;
}

void SmtpDialog::Init() {
  // While set, OnCommand ignores the EN_CHANGE that each SetText below raises on the address box.
  filling_ = true;
  HWND security = Item(IDC_Smtp_Security);
  for (const SecurityItem& item : kSecurityItems)
    SendMessageW(security, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Widen(item.caption).c_str()));
  SendMessageW(Item(IDC_Smtp_Port), EM_LIMITTEXT, kPortLength, 0);
  // With nothing stored, the fields show the defaults of SmtpSettings.
  const SmtpSettings s = stored_.value_or(SmtpSettings{});
  SetText(Item(IDC_Smtp_From), s.from);
  SetText(Item(IDC_Smtp_Name), s.name);
  SetText(Item(IDC_Smtp_Server), s.server);
  SetText(Item(IDC_Smtp_Port), std::to_string(s.port));
  SendMessageW(security, CB_SETCURSEL, static_cast<WPARAM>(SecurityIndex(s.security)), 0);
  security_ = s.security;
  SetText(Item(IDC_Smtp_Login), s.login);
  if (stored_ && !stored_->login.empty()) {
    // Known to be there, never shown: the box stays empty unless a new one is typed.
    std::optional<std::string> kept =
        services_.credentials.ReadPassword(SmtpCredentialTarget(stored_->login, stored_->server));
    // An empty kept password counts as none, so it gets no cue banner.
    passwordKept_ = kept && !kept->empty();
    // The read password is only tested, then overwritten in place.
    if (kept) std::fill(kept->begin(), kept->end(), '\0');
  }
  // TRUE keeps the banner visible while the box has the focus.
  if (passwordKept_)
    SendMessageW(Item(IDC_Smtp_Password), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(L"сохранён; введите, чтобы заменить"));
  EnableWindow(Item(IDC_Smtp_Remove), stored_.has_value());
  // A check started from an earlier opening may still run; the button comes back in CheckFinished.
  EnableWindow(Item(IDC_Smtp_Check), !services_.check.Running());
  filling_ = false;
  // security_ already equals the listed item, so the stored port stays; this call sets the login
  // boxes, and FromChanged shows the note and fills only fields that are empty.
  SecurityChanged();
  FromChanged();
}

void SmtpDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDOK:
      OnOk();
      break;
    case IDCANCEL:
      // IDCANCEL also comes from Esc and the caption's close box.
      EndDialog(hwnd_, static_cast<INT_PTR>(Result::Cancelled));
      break;
    case IDC_Smtp_Remove:
      if (code == BN_CLICKED) OnRemove();
      break;
    case IDC_Smtp_Check:
      if (code == BN_CLICKED) OnCheck();
      break;
    case IDC_Smtp_From:
      if (code == EN_CHANGE && !filling_) FromChanged();
      break;
    case IDC_Smtp_Security:
      if (code == CBN_SELCHANGE) SecurityChanged();
      break;
    default:
      break;
  }
}

// The provider of the sender's domain suggests its server: it fills the
// fields that are empty or still hold an earlier suggestion, never what the
// user typed.
void SmtpDialog::FromChanged() {
  const std::string from(TrimBlanks(TextOf(Item(IDC_Smtp_From))));
  const ProviderAdvice advice = AdviceForAddress(from);
  SetText(Item(IDC_Smtp_Note), advice.note);
  // The note is shown for every address; the fields are filled only for a Suggest advice.
  if (advice.kind != ProviderAdvice::Kind::Suggest || filling_) return;
  const std::string server(TrimBlanks(TextOf(Item(IDC_Smtp_Server))));
  // A server filled here is remembered in suggestedServer_; while the field still holds it, a new
  // address replaces it, and once the user edits it, it no longer matches and stays.
  if (server.empty() || server == suggestedServer_) {
    SetText(Item(IDC_Smtp_Server), advice.server);
    SetText(Item(IDC_Smtp_Port), std::to_string(advice.port));
    SendMessageW(Item(IDC_Smtp_Security), CB_SETCURSEL, static_cast<WPARAM>(SecurityIndex(advice.security)), 0);
    // Called directly because CB_SETCURSEL sends no CBN_SELCHANGE, so security_ and the login
    // boxes follow the suggested security.
    SecurityChanged();
    suggestedServer_ = advice.server;
  }
  const std::string login(TrimBlanks(TextOf(Item(IDC_Smtp_Login))));
  if (login.empty() || login == suggestedLogin_) {
    // The suggested login is the whole trimmed address, kept in suggestedLogin_ by the same rule
    // as the server.
    SetText(Item(IDC_Smtp_Login), from);
    suggestedLogin_ = from;
  }
}

// The port follows the security while it is the other kind's usual one;
// without TLS there is no login.
void SmtpDialog::SecurityChanged() {
  const auto index = SendMessageW(Item(IDC_Smtp_Security), CB_GETCURSEL, 0, 0);
  // No selection, CB_ERR, reads as STARTTLS.
  const SmtpSecurity now =
      index >= 0 && index < kSecurityCount ? kSecurityItems[index].security : SmtpSecurity::StartTls;
  const std::string port(TrimBlanks(TextOf(Item(IDC_Smtp_Port))));
  // Switching security changes the port only when it is empty or still the previous security's
  // default; a port the user typed stays.
  if (now != security_ && (port.empty() || port == std::to_string(DefaultSmtpPort(security_))))
    SetText(Item(IDC_Smtp_Port), std::to_string(DefaultSmtpPort(now)));
  security_ = now;
  const bool login = now != SmtpSecurity::None;
  EnableWindow(Item(IDC_Smtp_Login), login);
  EnableWindow(Item(IDC_Smtp_Password), login);
}

SmtpSettings SmtpDialog::Fields() const {
  SmtpSettings s;
  s.from = TrimBlanks(TextOf(Item(IDC_Smtp_From)));
  s.name = TrimBlanks(TextOf(Item(IDC_Smtp_Name)));
  s.server = TrimBlanks(TextOf(Item(IDC_Smtp_Server)));
  const std::string port(TrimBlanks(TextOf(Item(IDC_Smtp_Port))));
  // A paste can bring more than digits into the box: such a port is 0, refused.
  s.port = 0;
  // "587" gives 587; "58a7" or "123456" gives 0, which SmtpSettingsProblem can refuse. Five digits
  // fit in an int, so stoi cannot overflow here.
  if (!port.empty() && port.size() <= kPortLength && port.find_first_not_of("0123456789") == std::string::npos)
    s.port = std::stoi(port);
  s.security = security_;
  // Without security the login is dropped, since the disabled box may still hold text.
  s.login = s.security == SmtpSecurity::None ? std::string()
                                             : std::string(TrimBlanks(TextOf(Item(IDC_Smtp_Login))));
  // caFile has no field in the dialog, so the stored value is carried over; a new setup has none.
  if (stored_) s.caFile = stored_->caFile;  // set in the file by hand, kept
  // The choice made by whoever opened the dialog, saved with the settings.
  s.chosen = chosen_;
  return s;
}

std::string SmtpDialog::Password() const {
  // Read untrimmed: blanks may belong to a password.
  return security_ == SmtpSecurity::None ? std::string() : TextOf(Item(IDC_Smtp_Password));
}

void SmtpDialog::Say(const std::string& text) {
  SetText(Item(IDC_Smtp_Result), text);
}

void SmtpDialog::OnOk() {
  std::string password = Password();
  const auto problem =
      SaveSmtpSetup(services_.profiles, services_.credentials, services_.settingsFile, stored_, Fields(), password);
  // The local copy is zeroed whatever SaveSmtpSetup returned.
  std::fill(password.begin(), password.end(), '\0');
  // A problem keeps the dialog open with its text on the result line.
  if (problem) {
    Say(*problem);
    return;
  }
  EndDialog(hwnd_, static_cast<INT_PTR>(Result::Saved));
}

void SmtpDialog::OnRemove() {
  // Nothing to remove without a stored setup; Init leaves the button disabled then.
  if (!stored_) return;
  if (const auto problem =
          RemoveSmtpSetup(services_.profiles, services_.credentials, services_.settingsFile, *stored_)) {
    Say(*problem);
    return;
  }
  EndDialog(hwnd_, static_cast<INT_PTR>(Result::Removed));
}

void SmtpDialog::OnCheck() {
  // Only one check runs at a time; SmtpCheck has one thread and one outcome.
  if (services_.check.Running()) return;
  if (!services_.newClient) {
    Say("Проверка через сервер в этой сборке программы недоступна.");
    return;
  }
  const SmtpSettings s = Fields();
  // Not typed again: the kept one, also when the server or login changed since.
  std::string password = SmtpSetupPassword(services_.credentials, stored_, s, Password()).value_or("");
  if (const auto problem = SmtpSettingsProblem(s, !password.empty())) {
    // The refused path zeroes the password too before returning.
    std::fill(password.begin(), password.end(), '\0');
    Say(*problem);
    return;
  }
  std::unique_ptr<platform::SmtpClient> client = services_.newClient();
  if (!client) {
    Say("Проверка через сервер в этой сборке программы недоступна.");
    return;
  }
  // Kept for the result text, since the server field may change while the check runs.
  checkedServer_ = s.server;
  Say("Проверка…");
  EnableWindow(Item(IDC_Smtp_Check), FALSE);
  // The password moves into the account and on to the thread, which zeroes it; the end is posted
  // to services_.checkTarget, not to this dialog.
  checkSerial_ = services_.check.Start(std::move(client), SmtpAccountFor(s, std::move(password)),
                                       services_.checkTarget, services_.checkMessage);
}

void SmtpDialog::CheckFinished(int serial, const platform::SmtpOutcome& outcome) {
  // The dialog may have closed before the check ended; hwnd_ is null then.
  if (!hwnd_) return;
  // Re-enabled for every ended check, since each end frees SmtpCheck for the next one.
  EnableWindow(Item(IDC_Smtp_Check), TRUE);
  // A serial other than this dialog's last check shows nothing.
  if (serial != checkSerial_) return;
  if (outcome.kind == platform::SmtpOutcome::Kind::Accepted)
    Say("Сервер принял вход");
  else {
    std::string text = platform::SmtpOutcomeText(outcome, checkedServer_);
    // Ends the text with a full stop unless it already has one.
    if (!text.empty() && text.back() != '.') text += '.';
    Say(text);
  }
}

}  // namespace quorvel::window
