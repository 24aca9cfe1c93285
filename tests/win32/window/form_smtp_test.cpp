// The mailbox on an SMTP server as the user sets it up: the dialog "Сервер
// SMTP" from the menus and from CB_Acc's last item, what it keeps where, the
// choice of the server in CB_Acc, and a start-up without The Bat!.
// clang-format off
#include "win32/window/form_fixture.h"
#include <gmock/gmock.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <functional>

#include "platform/win32/encoding.h"
#include "window/control_ids.h"
#include "window/smtp_dialog.h"

namespace quorvel::window::testing {
namespace {

using quorvel::testing::FakeCredentials;
using quorvel::testing::FakeSmtpClient;

// Exercises the SMTP setup dialog and the server item of CB_Acc on live Win32 windows. The dialog
// is modal, so each test hands a callback to WithDialog: it arms a thread timer before opening the
// dialog, and LookForDialog runs the callback inside the dialog's own message loop once the dialog
// is found. MakeSmtpForm builds the form with the fake credential store and a client factory that
// forwards to one FakeSmtpClient, and StoreGmail seeds a saved server beforehand. kTarget is the
// credential name prefix, login, "@" and server, as the petr target in the login-change test
// shows.
const char kTarget[] = "Quorvel SMTP ivan@gmail.com@smtp.gmail.com";

// Runs inside the next modal dialog "Сервер SMTP" of this thread, once it is up.
std::function<void(HWND)>* pendingInside = nullptr;
// Returns the first visible standard dialog-class window of this thread whose caption is the setup
// dialog's, or null when there is none.
HWND FindSmtpDialog() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM out) {
        wchar_t cls[16], caption[32];
        if (GetClassNameW(hwnd, cls, 16) && lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(hwnd) &&
            GetWindowTextW(hwnd, caption, 32) && win32::Narrow(caption) == "Сервер SMTP") {
          *reinterpret_cast<HWND*>(out) = hwnd;
          // FALSE stops the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}
// A thread-timer callback, so it also fires inside the modal dialog's message loop. While the
// dialog is not up, or nothing is pending, it returns and the timer keeps ticking every 20 ms.
// Once both are there, the timer is killed and the pointer cleared before the callback runs, so a
// later tick or a dialog opened from inside cannot run it again.
void CALLBACK LookForDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindSmtpDialog();
  if (!dialog || !pendingInside) return;
  KillTimer(nullptr, id);
  auto inside = *pendingInside;
  pendingInside = nullptr;
  inside(dialog);
}

// Dispatches everything already queued on this thread, posted keys and due timer ticks included,
// without waiting for more.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HWND Field(HWND dialog, int id) {
  return GetDlgItem(dialog, id);
}

// A client per check, each answering as the test's fake does.
class SharedClient : public platform::SmtpClient {
 public:
  // Every client the factory builds forwards to the same fake, so the fake's record of checks
  // spans all the clients of a test; Close does nothing.
  explicit SharedClient(FakeSmtpClient& fake) : fake_(fake) {}
  platform::SmtpOutcome Check(const platform::SmtpAccount& account) override { return fake_.Check(account); }
  platform::SmtpOutcome Send(const platform::SmtpAccount& a, const std::string& f, const std::vector<std::string>& r,
                             platform::MessageSource& m, const std::function<void(std::uint64_t)>& p,
                             const std::atomic<bool>* abort) override {
    return fake_.Send(a, f, r, m, p, abort);
  }
  void Close() override {}

 private:
  FakeSmtpClient& fake_;
};

class FormSmtpTest : public FormTest {
 protected:
  // With files, MakeForm lays them out and its form is dropped; without files, form_ is simply
  // replaced. folder_ becomes the working directory before the new form is built with the
  // credential fake and a factory that forwards each client to smtp_.
  void MakeSmtpForm(const std::vector<std::string>& files = {}) {
    if (!files.empty()) {
      MakeForm(files);
      form_.reset();
    }
    SetCurrentDirectoryW(win32::Widen(folder_).c_str());
    FormServices services = Services();
    services.credentials = &credentials_;
    services.newSmtpClient = [this] { return std::make_unique<SharedClient>(smtp_); };
    form_ = std::make_unique<TForm1>(std::move(services));
  }
  // Seeds a saved server as the setup dialog would keep it, with an empty sender name and no Retry
  // key, plus its password under kTarget; it must run before MakeSmtpForm for the form to see it.
  void StoreGmail(bool chosen) {
    profiles_.sections[SettingsPath()] = {{"SMTP",
                                           {{"Server", "smtp.gmail.com"},
                                            {"Port", "587"},
                                            {"Security", "starttls"},
                                            {"Login", "ivan@gmail.com"},
                                            {"From", "ivan@gmail.com"},
                                            {"Name", ""},
                                            {"Chosen", chosen ? "1" : "0"}}}};
    credentials_.stored[kTarget] = {"ivan@gmail.com", "app-pass"};
  }
  // Does what, and runs inside with the dialog once it is up; false when none came up.
  bool WithDialog(const std::function<void()>& what, std::function<void(HWND)> inside) {
    // inside is wrapped so the call is noted. If what opens the modal dialog, what does not return
    // until the dialog ends, so inside must close it with OK, Cancel, EndDialog or a posted key.
    // The trailing Pump handles what is left in the queue when nothing opened, and the result is
    // false when no dialog was found before the timer is killed.
    bool opened = false;
    std::function<void(HWND)> wrapped = [&](HWND dialog) {
      opened = true;
      inside(dialog);
    };
    // The global points at a local of this frame, so it is cleared below before the frame ends.
    pendingInside = &wrapped;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookForDialog);
    what();
    Pump();
    KillTimer(nullptr, timer);
    pendingInside = nullptr;
    return opened;
  }
  // Sends the command that the system menu item sends, without opening the menu.
  void FromSystemMenu() { SendMessageW(form_->Handle(), WM_SYSCOMMAND, kSysSmtp, 0); }
  // Texts of the CB_Acc items in order, each read into a 256-character buffer.
  std::vector<std::string> AccountItems() {
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageW(form_->CB_Acc, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t text[256] = L"";
      SendMessageW(form_->CB_Acc, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(win32::Narrow(text));
    }
    return items;
  }
  // A click on an item of the dropped-down list.
  void ClickListItem(int index) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(form_->CB_Acc, &info));
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // A point 4 pixels in from the item's left edge and halfway down, so for an item spanning rows
    // 16 to 32 the click lands at row 24.
    const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    // The move comes first so that the list tracks this item when the button goes down on it.
    SendMessageW(info.hwndList, WM_MOUSEMOVE, 0, at);
    SendMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(info.hwndList, WM_LBUTTONUP, 0, at);
  }
  // CB_GETCURSEL yields CB_ERR, -1, when nothing is selected.
  int Selected() { return static_cast<int>(SendMessageW(form_->CB_Acc, CB_GETCURSEL, 0, 0)); }
  // A key press as two messages; the key-up's lParam sets bits 30 and 31, the previous-state and
  // transition flags that a real release carries.
  void Key(HWND to, UINT key) {
    SendMessageW(to, WM_KEYDOWN, key, 0);
    SendMessageW(to, WM_KEYUP, key, 0xC0000000);
  }

  FakeCredentials credentials_;
  FakeSmtpClient smtp_;
};

// Opened from the system menu with nothing stored. It covers the defaults, the provider
// suggestions that follow the sender address while the server is untouched, and an OK without a
// password that is refused and keeps the dialog. It then checks what the final OK keeps: the
// section without the password, the password only in the credential store, a new server item
// before the setup item, and the selection still on the account.
TEST_F(FormSmtpTest, DialogSuggestsTheProvidersServerAndOkKeepsTheSectionAndThePassword) {
  MakeSmtpForm();
  ASSERT_EQ(AccountItems(), (std::vector<std::string>{"box", "Настроить сервер SMTP…"}));
  std::string note, oauthNote, refused;
  ASSERT_TRUE(WithDialog([&] { FromSystemMenu(); }, [&](HWND d) {
    EXPECT_EQ(GetParent(d), form_->Handle()) << "owned by the window";
    EXPECT_FALSE(Enabled(form_->Handle())) << "modal";
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Port)), "587");
    // Three security choices: index 0 is STARTTLS and, going by the later checks, 1 is SSL/TLS and
    // 2 is none.
    EXPECT_EQ(SendMessageW(Field(d, IDC_Smtp_Security), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(Field(d, IDC_Smtp_Security), CB_GETCURSEL, 0, 0), 0) << "STARTTLS";
    EXPECT_TRUE(GetWindowLongPtrW(Field(d, IDC_Smtp_Password), GWL_STYLE) & ES_PASSWORD);
    EXPECT_FALSE(Enabled(Field(d, IDC_Smtp_Remove))) << "nothing to remove yet";

    SetText(Field(d, IDC_Smtp_From), "a@outlook.com");
    oauthNote = Text(Field(d, IDC_Smtp_Note));
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Server)), "") << "no server suggested for Outlook.com";

    SetText(Field(d, IDC_Smtp_From), "a@yandex.ru");
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Server)), "smtp.yandex.ru");
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Port)), "465");
    EXPECT_EQ(SendMessageW(Field(d, IDC_Smtp_Security), CB_GETCURSEL, 0, 0), 1) << "SSL/TLS";
    SetText(Field(d, IDC_Smtp_From), "ivan@gmail.com");  // the suggestion follows while untouched
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Server)), "smtp.gmail.com");
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Port)), "587");
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Login)), "ivan@gmail.com");
    note = Text(Field(d, IDC_Smtp_Note));
    SetText(Field(d, IDC_Smtp_Name), "Иван");

    Click(Field(d, IDOK));  // no password yet
    refused = Text(Field(d, IDC_Smtp_Result));
    ASSERT_TRUE(IsWindow(d)) << "the dialog stays";
    SetText(Field(d, IDC_Smtp_Password), "app-pass");
    Click(Field(d, IDOK));
  }));
  EXPECT_THAT(oauthNote, ::testing::HasSubstr("OAuth2"));
  EXPECT_THAT(note, ::testing::HasSubstr("пароль приложения"));
  EXPECT_EQ(refused, "Введите пароль.");

  auto stored = ReadSmtpSettings(profiles_, SettingsPath());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->server, "smtp.gmail.com");
  EXPECT_EQ(stored->port, 587);
  EXPECT_EQ(stored->security, platform::SmtpSecurity::StartTls);
  EXPECT_EQ(stored->login, "ivan@gmail.com");
  EXPECT_EQ(stored->name, "Иван");
  EXPECT_FALSE(stored->chosen) << "from the menu the choice stays";
  EXPECT_EQ(credentials_.stored[kTarget], (std::pair<std::string, std::string>("ivan@gmail.com", "app-pass")));
  // No write to the profile store may contain the password.
  for (const std::string& write : profiles_.writes) EXPECT_EQ(write.find("app-pass"), std::string::npos) << write;
  EXPECT_TRUE(profiles_.files[SettingsPath()].empty()) << "\"Option\" untouched";
  EXPECT_EQ(AccountItems(), (std::vector<std::string>{"box", "SMTP: ivan@gmail.com", "Настроить сервер SMTP…"}));
  EXPECT_EQ(Text(form_->CB_Acc), "box");
  EXPECT_FALSE(form_->SmtpChosen());
}

// Security index 2 turns off the login and password fields and proposes port 25. A remote server
// is then refused on OK, and localhost is accepted and stored with an empty login and no
// credential.
TEST_F(FormSmtpTest, NoSecurityOnlyToThisMachineAndNeverWithALogin) {
  MakeSmtpForm();
  std::vector<std::string> said;
  bool loginEnabled = true;
  ASSERT_TRUE(WithDialog([&] { FromSystemMenu(); }, [&](HWND d) {
    SetText(Field(d, IDC_Smtp_From), "me@corp.ru");
    SetText(Field(d, IDC_Smtp_Server), "mail.corp.ru");
    SendMessageW(Field(d, IDC_Smtp_Security), CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL raises no notification, so the CBN_SELCHANGE the dialog reacts to is sent by
    // hand.
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_Smtp_Security, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Field(d, IDC_Smtp_Security)));
    loginEnabled = Enabled(Field(d, IDC_Smtp_Login)) || Enabled(Field(d, IDC_Smtp_Password));
    said.push_back(Text(Field(d, IDC_Smtp_Port)));
    Click(Field(d, IDOK));
    said.push_back(Text(Field(d, IDC_Smtp_Result)));
    SetText(Field(d, IDC_Smtp_Server), "localhost");
    Click(Field(d, IDOK));
  }));
  EXPECT_FALSE(loginEnabled);
  EXPECT_EQ(said[0], "25");
  EXPECT_THAT(said[1], ::testing::HasSubstr("только через сервер на этом компьютере"));
  auto stored = ReadSmtpSettings(profiles_, SettingsPath());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->server, "localhost");
  EXPECT_EQ(stored->security, platform::SmtpSecurity::None);
  EXPECT_EQ(stored->login, "");
  EXPECT_TRUE(credentials_.stored.empty());
}

// Opened from the tray menu with a chosen server, the dialog never shows the saved password.
// Remove drops the section, the credential and the server item, and the selection goes back to the
// account.
TEST_F(FormSmtpTest, RemoveDeletesTheSectionAndTheCredentialAndTheChoiceGoesBackToTheBat) {
  StoreGmail(true);
  MakeSmtpForm();
  ASSERT_TRUE(form_->SmtpChosen());
  ASSERT_TRUE(WithDialog([&] { form_->RxTray.onCommand(IDM_N_Smtp); }, [&](HWND d) {
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Server)), "smtp.gmail.com");
    EXPECT_EQ(Text(Field(d, IDC_Smtp_Password)), "") << "the kept password is never shown";
    Click(Field(d, IDC_Smtp_Remove));
  }));
  EXPECT_EQ(profiles_.Section(SettingsPath(), "SMTP"), nullptr);
  EXPECT_TRUE(credentials_.stored.empty());
  EXPECT_EQ(AccountItems(), (std::vector<std::string>{"box", "Настроить сервер SMTP…"}));
  EXPECT_EQ(Text(form_->CB_Acc), "box");
  EXPECT_FALSE(form_->SmtpChosen());
}

// The credential name is built from login and server, so a new login stores under a new name and
// the entry under the old name has to go.
TEST_F(FormSmtpTest, ChangingTheLoginDeletesTheOldCredential) {
  StoreGmail(false);
  MakeSmtpForm();
  ASSERT_TRUE(WithDialog([&] { FromSystemMenu(); }, [&](HWND d) {
    SetText(Field(d, IDC_Smtp_Login), "petr@gmail.com");
    SetText(Field(d, IDC_Smtp_Password), "other");
    Click(Field(d, IDOK));
  }));
  EXPECT_EQ(credentials_.stored.count(kTarget), 0u);
  EXPECT_EQ(credentials_.stored["Quorvel SMTP petr@gmail.com@smtp.gmail.com"].second, "other");
}

// The setup item opens the dialog only when clicked in the dropped-down list. Arrow keys on the
// closed box stop on the server item at index 1 and choose it. A click on index 2 opens the
// dialog, closes the list and leaves the selection at 1. Arrowing onto the setup item in the open
// list and pressing Esc opens nothing.
TEST_F(FormSmtpTest, SetupItemOpensTheDialogOnlyFromTheDroppedDownList) {
  StoreGmail(false);
  MakeSmtpForm();
  HWND box = form_->CB_Acc;
  ASSERT_EQ(AccountItems(), (std::vector<std::string>{"box", "SMTP: ivan@gmail.com", "Настроить сервер SMTP…"}));
  SetFocus(box);

  // The closed box: the arrow keys step onto the server, never onto the setup item.
  EXPECT_FALSE(WithDialog([&] { for (int i = 0; i < 4; ++i) Key(box, VK_DOWN); }, [](HWND d) {
    EndDialog(d, 0);
  }));
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Text(box), "SMTP: ivan@gmail.com");
  EXPECT_TRUE(form_->SmtpChosen());

  // Dropped down and clicked: the dialog, chosen from the list.
  bool fromList = false;
  EXPECT_TRUE(WithDialog(
      [&] {
        SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
        ClickListItem(2);
      },
      [&](HWND d) {
        fromList = true;
        EndDialog(d, 0);
      }));
  EXPECT_TRUE(fromList);
  EXPECT_FALSE(SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Selected(), 1) << "never the selection";
  EXPECT_EQ(Text(box), "SMTP: ivan@gmail.com");

  // Dropped down and closed with Esc: nothing opens.
  SendMessageW(box, CB_SETCURSEL, 0, 0);
  // As with the dialog's combo box, CB_SETCURSEL does not notify, so the form is told of the move
  // back to the account by hand.
  SendMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(IDC_CB_Acc, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  EXPECT_FALSE(WithDialog(
      [&] {
        SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
        Key(box, VK_DOWN);
        Key(box, VK_DOWN);
        Key(box, VK_ESCAPE);
      },
      [](HWND d) { EndDialog(d, 0); }));
  EXPECT_NE(Selected(), 2);
}

// With no server stored, the items are the account and the setup item, so index 1 is the setup
// item. OK makes the new server the choice and keeps its password in memory, and the close writes
// Chosen=1 while Acc stays 0. A rebuilt form with a changed account list still chooses the server;
// picking index 1, now an account, gives Acc 1 and Chosen 0 at the next close.
TEST_F(FormSmtpTest, ChosenFromTheListTheNewMailboxBecomesTheChoiceAndSurvivesARestart) {
  profiles_.files[SettingsPath()] = {{"Acc", "0"}};
  MakeSmtpForm();
  HWND box = form_->CB_Acc;
  SetFocus(box);
  ASSERT_TRUE(WithDialog(
      [&] {
        SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
        ClickListItem(1);
      },
      [&](HWND d) {
        SetText(Field(d, IDC_Smtp_From), "ivan@gmail.com");
        SetText(Field(d, IDC_Smtp_Password), "app-pass");
        Click(Field(d, IDOK));
      }));
  EXPECT_TRUE(form_->SmtpChosen());
  EXPECT_EQ(Text(box), "SMTP: ivan@gmail.com");
  EXPECT_EQ(form_->SmtpPassword(), "app-pass");
  SendMessageW(form_->Handle(), WM_CLOSE, 0, 0);
  form_.reset();
  EXPECT_EQ(profiles_.Read(SettingsPath(), "Option", "Acc", ""), "0") << "\"Acc\" keeps its value";
  EXPECT_EQ(profiles_.Read(SettingsPath(), "SMTP", "Chosen", ""), "1");

  // The Bat!'s accounts changed meanwhile: the server is still the choice, "Acc" stays.
  files_.AddFile("c:\\bat\\AccOrder.CFG", "00new\r\n00box\r\n");
  MakeSmtpForm();
  EXPECT_TRUE(form_->SmtpChosen());
  EXPECT_EQ(Text(form_->CB_Acc), "SMTP: ivan@gmail.com");
  // Back to The Bat!: "Chosen" goes.
  SendMessageW(form_->CB_Acc, CB_SETCURSEL, 1, 0);
  SendMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(IDC_CB_Acc, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(form_->CB_Acc));
  EXPECT_FALSE(form_->SmtpChosen());
  SendMessageW(form_->Handle(), WM_CLOSE, 0, 0);
  form_.reset();
  EXPECT_EQ(profiles_.Read(SettingsPath(), "Option", "Acc", ""), "1");
  EXPECT_EQ(profiles_.Read(SettingsPath(), "SMTP", "Chosen", ""), "0");
}

// Typing the server item's exact text still counts as typed text: the edit-change notification
// drops the choice.
TEST_F(FormSmtpTest, TypedTextIsNeverTheServer) {
  StoreGmail(true);
  MakeSmtpForm();
  ASSERT_TRUE(form_->SmtpChosen());
  SetText(form_->CB_Acc, "SMTP: ivan@gmail.com");
  SendMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(IDC_CB_Acc, CBN_EDITCHANGE),
               reinterpret_cast<LPARAM>(form_->CB_Acc));
  EXPECT_FALSE(form_->SmtpChosen());
}

// The SMTP items of the system menu and of the popup menu are greyed together during a deferred
// wait and during a run, and the dialog cannot open meanwhile. The enabled lambda also checks at
// each call that the two menus agree.
TEST_F(FormSmtpTest, TheItemsAreGreyedWhileARunOrADeferredStartIsUnderWay) {
  MakeSmtpForm({"a.txt", "b.txt"});
  HMENU system = GetSystemMenu(form_->Handle(), FALSE);
  auto enabled = [&] {
    const bool a = !(GetMenuState(system, kSysSmtp, MF_BYCOMMAND) & MF_GRAYED);
    const bool b = !(GetMenuState(form_->PMenu, IDM_N_Smtp, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(a, b);
    return a && b;
  };
  EXPECT_TRUE(enabled());
  EXPECT_EQ(GetMenuItemCount(form_->PMenu), 4);
  StartDeferredWait();
  ASSERT_FALSE(Enabled(form_->But_Start));
  EXPECT_FALSE(enabled()) << "waiting";
  EXPECT_FALSE(WithDialog([&] { FromSystemMenu(); }, [](HWND d) { EndDialog(d, 0); }));
  form_->N_StopClick();
  EXPECT_TRUE(enabled());

  bool duringRun = true;
  // Called by the fake waiter in the pause between the two files, that is, in the middle of the
  // run.
  waiter_.during = [&] { duringRun = enabled(); };
  SetText(form_->CB_Acc, "box");
  SetText(form_->Edit_To, "me@example.org");
  form_->Lists().SelectAll(true);
  Click(form_->RB_TAfterMake);
  SetText(form_->RxSpin_MSentPeriod.Edit(), "1");
  Click(form_->But_Start);
  ASSERT_FALSE(waiter_.pauses.empty()) << "a pause between the two files";
  EXPECT_FALSE(duringRun);
  EXPECT_TRUE(enabled()) << "after the run";
}

// The first dialog walks the Tab order from the sender field back round to it, then cancels with
// Esc posted to the focused field. The second dialog collects every child's text and confirms with
// Enter, so only the second changes the stored name.
TEST_F(FormSmtpTest, TabOrderAccessKeysEnterAndEsc) {
  StoreGmail(false);
  MakeSmtpForm();
  std::vector<int> order;
  ASSERT_TRUE(WithDialog([&] { FromSystemMenu(); }, [&](HWND d) {
    HWND first = Field(d, IDC_Smtp_From);
    EXPECT_EQ(GetFocus(), first) << "the first field has the focus";
    for (HWND at = first;;) {
      order.push_back(GetDlgCtrlID(at));
      at = GetNextDlgTabItem(d, at, FALSE);
      // Stops when the cycle returns to the first control or when there is no next one.
      if (!at || at == first) break;
    }
    // Esc, typed in a field, cancels.
    SetText(Field(d, IDC_Smtp_Name), "changed");
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  }));
  EXPECT_EQ(order, (std::vector<int>{IDC_Smtp_From, IDC_Smtp_Name, IDC_Smtp_Server, IDC_Smtp_Port,
                                     IDC_Smtp_Security, IDC_Smtp_Login, IDC_Smtp_Password, IDC_Smtp_Check,
                                     IDC_Smtp_Remove, IDOK, IDCANCEL}));
  EXPECT_EQ(ReadSmtpSettings(profiles_, SettingsPath())->name, "") << "Esc keeps nothing";

  std::vector<std::string> labels;
  ASSERT_TRUE(WithDialog([&] { FromSystemMenu(); }, [&](HWND d) {
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) labels.push_back(Text(c));
    // With lParam TRUE, wParam is the control to focus, moving the focus the way the dialog
    // manager does.
    SendMessageW(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Field(d, IDC_Smtp_Name)), TRUE);
    SetText(Field(d, IDC_Smtp_Name), "Иван");
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);  // Enter in a field: OK
  }));
  EXPECT_EQ(ReadSmtpSettings(profiles_, SettingsPath())->name, "Иван") << "Enter keeps it";
  // Every field and button but OK and Cancel has an access key of its own
  // (the label's letter leads to the field after it in the Tab order).
  for (const char* label : {"&Адрес отправителя:", "&Имя отправителя:", "&Сервер:", "&Порт:", "&Защита:", "&Логин:",
                            "Па&роль:", "Про&верить", "&Удалить"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
}

// The check must not block the window's thread: the fake notes the thread it runs on, and each
// outcome is tried in a fresh dialog whose result line is read once the check is over.
TEST_F(FormSmtpTest, CheckRunsOffTheWindowsThreadAndSaysTheOutcome) {
  StoreGmail(false);
  MakeSmtpForm();
  DWORD checkThread = 0;
  smtp_.duringCheck = [&] { checkThread = GetCurrentThreadId(); };
  std::vector<std::string> said;
  for (auto outcome : {platform::SmtpOutcome{platform::SmtpOutcome::Kind::Accepted, 235, "ok", ""},
                       platform::SmtpOutcome{platform::SmtpOutcome::Kind::LoginRefused, 535,
                                             "5.7.8 Username and Password not accepted", ""}}) {
    smtp_.outcome = outcome;
    ASSERT_TRUE(WithDialog([&] { FromSystemMenu(); }, [&](HWND d) {
      Click(Field(d, IDC_Smtp_Check));
      // Pumps the queue every 10 ms for at most 500 rounds, about 5 s, so the result sent back
      // from the other thread can reach the field and replace the in-progress text.
      for (int i = 0; i < 500 && Text(Field(d, IDC_Smtp_Result)) == "Проверка…"; ++i) {
        Pump();
        Sleep(10);
      }
      said.push_back(Text(Field(d, IDC_Smtp_Result)));
      EndDialog(d, 0);
    }));
  }
  EXPECT_EQ(said, (std::vector<std::string>{"Сервер принял вход",
                                           "Сервер отклонил вход: 535 5.7.8 Username and Password not "
                                           "accepted."}));
  EXPECT_NE(checkThread, 0u);
  EXPECT_NE(checkThread, GetCurrentThreadId());
  ASSERT_EQ(smtp_.checked.size(), 2u);
  EXPECT_EQ(smtp_.checked[0].password, "app-pass") << "the kept password, read for the check";
  EXPECT_EQ(smtp_.checked[0].login, "ivan@gmail.com");
}

// Without the mail client's registry key and account file, start-up reports one error. With a
// chosen server it reports none, and the list holds only the server and the setup item.
TEST_F(FormSmtpTest, StartUpWithoutTheBatShowsNoErrorWhenAServerIsSetUp) {
  registry_.keyExists = false;
  registry_.values.clear();
  files_.Remove("c:\\bat\\AccOrder.CFG");
  MakeSmtpForm();
  EXPECT_EQ(dialogs_.errors.size(), 1u) << "without a server the box stays";
  form_.reset();

  dialogs_.errors.clear();
  StoreGmail(true);
  MakeSmtpForm();
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(AccountItems(), (std::vector<std::string>{"SMTP: ivan@gmail.com", "Настроить сервер SMTP…"}));
  EXPECT_TRUE(form_->SmtpChosen());
}

}  // namespace
}  // namespace quorvel::window::testing
