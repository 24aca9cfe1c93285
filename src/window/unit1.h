#pragma once
// Unit1: the main window TForm1, its controls and the rules between them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// clang-format on

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "environment/settings.h"
#include "environment/settings_window.h"
#include "environment/smtp_settings.h"
#include "making/making_run.h"
#include "making/making_window.h"
#include "making/smtp_route.h"
#include "making/resume.h"
#include "platform/platform.h"
#include "platform/win32/pumping_smtp_client.h"
#include "window/control_ids.h"
#include "window/dpi.h"
#include "window/file_lists.h"
#include "window/fonts.h"
#include "window/smtp_dialog.h"
#include "window/spin_box.h"
#include "window/taskbar_button.h"
#include "window/tray_icon.h"

namespace quorvel::window {

struct ControlDef;
enum class Kind;

// What the window works with; the program passes the Win32 ones, tests fakes.
struct FormServices {
  platform::FileSystem& files;
  platform::Processes& processes;
  platform::Waiter& waiter;
  platform::Clock& clock;
  platform::Dialogs& dialogs;
  platform::Registry& registry;
  platform::Profiles& profiles;
  std::string exePath;  // the program's own; see ChooseDataFolder for where its data goes
  // Opens an http or mailto address with the user's default program.
  std::function<void(HWND owner, const std::string& address)> openAddress;
  bool endsProgram = false;  // destroying the window posts WM_QUIT
  // The taskbar's interface; empty: the system's, when it has one.
  TaskbarButton::Factory taskbarList;
  // The Credential Manager; nullptr: no password can be kept or read.
  platform::Credentials* credentials = nullptr;
  // A client for one check of the SMTP server; empty: none can be made.
  SmtpClientFactory newSmtpClient;
  // Quorvel.run, where runs remember themselves; none: they are not
  // remembered, and none is offered again.
  platform::RunFiles* runFiles = nullptr;
};

class TForm1 : public MakingWindow, public SettingsWindow {
 public:
  explicit TForm1(FormServices services);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return hwnd_; }
  // Shows the window centred on the desktop; then, once it is up, asks
  // about a run cut short (OfferResume).
  void Show(int showCommand);
  // A run cut short (Quorvel.run) is offered again in one question; nothing
  // happens while a run or a deferred wait is under way.
  void OfferResume();
  const std::string& RunFile() const { return runFilePath_; }

  // Components, one field per component with a window.
  HWND Lab_Acc = nullptr, CB_Acc = nullptr, Lab_To = nullptr, Edit_To = nullptr;
  HWND Lab_Folder = nullptr, Edit_Folder = nullptr;
  HWND GB_Subj = nullptr, RB_SForGmailDrive = nullptr, RB_SFileNameAttach = nullptr, RB_SOther = nullptr;
  HWND Edit_SOther = nullptr;
  HWND GB_Mess = nullptr, RB_MOnlyMake = nullptr, RB_MSentPeriod = nullptr;
  SpinBox RxSpin_MSentPeriod{9999, 4};
  HWND Pan_MTime = nullptr, RB_MMin = nullptr, RB_MSec = nullptr;
  HWND GB_Time = nullptr, RB_TAfterMake = nullptr, RB_TWait = nullptr;
  SpinBox RxSpin_THour{23, 2};
  HWND Lab_THour = nullptr;
  SpinBox RxSpin_TMin{59, 2};
  HWND Lab_TMin = nullptr;
  HWND CBox_Ren = nullptr, Lab_DCBox = nullptr, DCBox = nullptr, Lab_DLBox = nullptr, DLBox = nullptr;
  HWND Lab_FLBox = nullptr, FLBox = nullptr, Lab_Type = nullptr, Edit_Type = nullptr;
  HWND But_Start = nullptr, But_Hide = nullptr, But_Help = nullptr, But_Close = nullptr;
  HWND Pan_Help = nullptr;
  static constexpr UINT_PTR Timer1 = 1;  // off until a deferred start waits; 1000 ms
  HWND Label1 = nullptr, Label2 = nullptr;
  // On Pan_Help, bottom of the drawing order first; made when the panel is first shown.
  HWND Lab_Title2 = nullptr, Lab_Title1 = nullptr, Lab_Opis = nullptr, Lab_Site = nullptr;
  HWND Lab_Post = nullptr, Lab_Help = nullptr;
  TrayIcon RxTray;
  HMENU PMenu = nullptr;         // items IDM_N_Rest ("N_Rest"), IDM_N_Stop ("N_Stop"), IDM_N_Close ("N_Close")
  HIMAGELIST ImgList = nullptr;  // 0 restore, 1 exit, 2 the program's icon

  // Handlers.
  void FormCreate();
  void FormClose();
  void RB_SForGmailDriveClick();
  void RB_MOnlyMakeClick();
  void RB_MMinClick();
  void RB_TAfterMakeClick();
  void Edit_TypeChange();
  void MakeClick();
  void Timer1Timer();
  void But_StartClick();
  void But_CloseClick();
  void Label1Click();
  void Label2Click();
  void But_HelpClick();
  void Lab_SiteClick();
  void Lab_PostClick();
  void But_HideClick();
  void RxTrayClick();
  void N_RestClick();
  void N_StopClick();  // "Остановить", in the tray menu and the system menu
  void N_SmtpClick();  // "Сервер SMTP…", in the tray menu and the system menu

  // Checks a radio button as a click would: the others of its parent are
  // unchecked, then its handler runs; an already checked one runs nothing.
  // Unchecking runs nothing.
  void SetRadioChecked(HWND button, bool checked);
  FileLists& Lists() { return lists_; }
  int Dpi() const { return dpi_; }

  // MakingWindow
  WindowInputs ReadInputs() override;
  void LockWindow() override;
  void UnlockWindow() override;
  int ItemCount() override;
  std::string ItemName(int index) override;
  bool ItemSelected(int index) override;
  int SelectedCount() override;
  bool Reread(std::string* errorShown) override;
  void SelectItem(int index) override;
  void HandlePendingEvents() override;
  bool StartTimer() override;
  void StopTimer() override;
  void ShowProgress(const RunProgress& progress) override;
  StopRequest StopAsked() override { return stop_; }
  void ClearStop() override;

  // Where the run stands, as last shown.
  const RunProgress& Progress() const { return progress_; }
  // Posted: open the dialog "Сервер SMTP" (wParam 1: from CB_Acc's list).
  static constexpr UINT kOpenSmtpSetup = WM_APP + 40;
  // Posted by the check of the server (wParam: its number).
  static constexpr UINT kSmtpChecked = WM_APP + 41;

  // The mailbox on the SMTP server: whether it is the item selected in
  // CB_Acc (typed text never is), and its password from the Credential
  // Manager, read when a run needs it.
  bool SmtpChosen();
  std::optional<std::string> SmtpPassword();
  // The items of CB_Acc after The Bat!'s accounts.
  const AccountChoice& AccountItems() const { return choice_; }
  // Posted by Show: the question about a run cut short comes once the window is up.
  static constexpr UINT kOfferResume = WM_APP + 2;  // the tray icon has WM_APP + 1

  // SettingsWindow
  void SetAccountIndex(int index) override;
  int AccountIndex() override;
  void SetEditText(SettingsEdit box, const std::string& text) override;
  std::string EditText(SettingsEdit box) override;
  void SetRadioChecked(SettingsRadio button, bool checked) override;
  bool RadioChecked(SettingsRadio button) override;
  void SetRenChecked(bool checked) override;
  bool RenChecked() override;
  void SetSpinValue(SettingsSpin box, int value) override;
  int SpinValue(SettingsSpin box) override;
  void SetFolder(const std::string& folder) override;
  std::string Folder() override;

  // Set by FormCreate.
  const std::string& ProgramDir() const { return programDir_; }
  const std::string& SentDir() const { return context_.sentDir; }
  const std::string& SettingsFile() const { return settingsFile_; }
  const std::string& JournalFile() const { return journal_.Path(); }
  const std::string& ClientPath() const { return context_.clientPath; }

 private:
  struct Placed {
    HWND hwnd;
    HWND parent;
    const ControlDef* def;
  };

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void CreateControls();
  void CreateTable(const std::vector<ControlDef>& table, HWND parent);
  void PlaceAll();
  HFONT FontOf(Kind kind) const;
  RECT PlaceOf(const ControlDef& def, HDC dc) const;
  void FitCombo(HWND combo, const ControlDef& def) const;
  void OnCommand(HWND control, int code);
  bool OnNotify(const NMHDR& header, LRESULT* result);
  LRESULT OnCtlColor(UINT msg, HDC dc, HWND control);
  void OnClose();
  void OnEndSession();
  // The focus, kept as a dialog keeps it: saved when the window is
  // deactivated or hidden, given back when it is active again.
  HWND OwnFocus() const;
  bool Usable(HWND control) const;
  void SaveFocus();
  void RestoreFocus();
  void GiveFocus(HWND control);
  LRESULT DefaultButton() const;
  // One step of the start-up: its error goes to the error box; false then.
  bool StartupStep(const std::function<void()>& step);
  void SetUpTray();
  void AddStopToSystemMenu();
  void EnableStopItems();
  void AddSmtpToSystemMenu();
  void EnableSmtpItems();
  void SetAccountTail();
  void SelectAccountItem(int item);
  void OnAccountCommand(int code);
  void OpenSmtpSetup(bool fromList);
  void OnSmtpChecked(int serial);
  // The route of the run about to start: through the server when its item
  // is selected in CB_Acc. False when the server can't be used (the error
  // box has said why).
  bool PrepareRoute();
  // After the run (or the wait that never fired): the connection ends; when
  // messages were only written, their folder is offered.
  void FinishRoute(bool offerFolder = true);
  void UpdateTrayTip();
  void OnDropFiles(HDROP drop);
  struct Tip {
    HWND tool;
    HWND parent;
    std::wstring text;
  };
  void AddTip(HWND tool, HWND parent, const std::string& text);
  void MakeTooltip();
  void RegisterTip(Tip& tip);
  void MakeHelpContents();
  void SetLinkTexts();
  void DrawTitle(const DRAWITEMSTRUCT& item);
  void FitHelpTexts();
  HWND EditOf(SettingsEdit box) const;
  HWND RadioOf(SettingsRadio button) const;
  SpinBox& SpinOf(SettingsSpin box);
  void OnDpiChanged(int dpi, const RECT& suggested);
  void FitClientArea();
  // Runs a handler; an error it raises goes to the error box.
  void Run(void (TForm1::*handler)());
  // Runs something that may reach MakeClick; a close asked for meanwhile is
  // carried out once it has returned, and a run stopped meanwhile is offered
  // again.
  void RunMaking(void (TForm1::*handler)());
  void RestoreRun(const ResumeOffer& offer);
  void SetAccountText(const std::string& account);
  const Placed* Find(HWND hwnd) const;
  bool IsLink(HWND hwnd) const {
    return hwnd && (hwnd == Label1 || hwnd == Label2 || hwnd == Lab_Site || hwnd == Lab_Post);
  }

  FormServices services_;
  MakingContext context_;
  Journal journal_{services_.files, services_.clock};
  FileLists lists_;
  FormFonts fonts_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;  // made when the mouse first comes over the window
  std::vector<Tip> tips_;
  HBRUSH inputBrush_ = nullptr;
  int dpi_ = kDesignDpi;
  std::vector<Placed> placed_;
  int makingDepth_ = 0;
  bool closeAsked_ = false;  // the end waits for the run under way
  bool saveFailed_ = false;  // the last close could not save the settings
  std::string programDir_;
  std::string dataDir_;  // see data_folder.h
  std::string settingsFile_;
  AppliedSettings applied_;
  HICON trayPicture_ = nullptr;
  RunProgress progress_;
  StopRequest stop_ = StopRequest::None;
  bool timerOn_ = false;  // a WM_TIMER already queued when Timer1 went off is ignored
  bool locked_ = false;   // LockWindow's; dropped files are ignored then
  HWND savedFocus_ = nullptr;       // the control that had the focus when the window was last left
  HWND focusBeforeLock_ = nullptr;  // the control LockWindow took the focus from
  TaskbarButton taskbar_;
  std::string runFilePath_;
  std::unique_ptr<RunFileWriter> runFile_;
  bool stoppedRun_ = false;  // "Остановить" cut the run under way: offer the rest when it is over
  RunProgress::Phase tipPhase_ = RunProgress::Phase::Idle;  // of the tooltip last given to the tray
  ULONGLONG tipTime_ = 0;
  std::optional<SmtpSettings> smtp_;  // the SMTP section; nothing when no server is set up
  AccountChoice choice_;
  int accountItem_ = -1;      // CB_Acc's last item chosen, -1: typed text
  std::string accountText_;   // its text then
  bool accountDropped_ = false;
  bool accountTail_ = false;  // the server's items are in CB_Acc
  bool setupAccepted_ = false;  // the setup item taken from the dropped-down list
  SmtpDialog* smtpDialog_ = nullptr;  // while it is open
  SmtpCheck smtpCheck_;
  // What a run through the server holds, from "Запуск" to the run's end.
  struct ServerRun {
    std::unique_ptr<platform::SmtpClient> client;
    std::unique_ptr<win32::PumpingSmtpClient> pumping;
    std::unique_ptr<platform::FileStreams> streams;
    std::unique_ptr<SmtpRoute> route;  // last: it ends the connection first
  };
  std::unique_ptr<ServerRun> serverRun_;
  std::atomic<bool> sessionEnding_{false};  // the logon ends: a transfer under way stops at once
};

}  // namespace quorvel::window
