// TForm1: the start-up sequence, the close, and the end of the logon.
#include <exception>

#include "environment/account_file.h"
#include "environment/data_folder.h"
#include "environment/mail_client.h"
#include "environment/paths.h"
#include "environment/sent_folder.h"
#include "making/start_command.h"
#include "platform/error.h"
#include "platform/win32/encoding.h"
#include "platform/win32/profile_file.h"
#include "window/help_texts.h"
#include "window/unit1.h"

namespace quorvel::window {
namespace {

constexpr char kCloseWithoutSaving[] = "Закрыть без сохранения?";

}  // namespace

bool TForm1::StartupStep(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    services_.dialogs.ShowError(ErrorBoxText(e.what()));
    return false;
  }
}

// A failing step shows its error and the later steps still run, so the
// window always opens complete: with its rules applied and a tray picture,
// without which a hidden window could not be brought back.
void TForm1::FormCreate() {
  programDir_ = quorvel::ProgramDir(services_.exePath);
  const DataFolder data = ChooseDataFolder(services_.files, programDir_);
  dataDir_ = data.path;
  context_.sentDir = quorvel::SentDir(dataDir_);
  settingsFile_ = quorvel::SettingsFile(dataDir_);
  // The help says the copies go beside the program; here they don't.
  if (data.perUser) AddTip(CBox_Ren, hwnd_, SentFolderHint(context_.sentDir));
  // The journal lives wherever the settings do.
  journal_.PlaceBeside(settingsFile_);
  journal_.Rotate();
  context_.journal = &journal_;
  // So does the file a run keeps of itself.
  if (services_.runFiles) {
    runFilePath_ = quorvel::RunFile(dataDir_);
    runFile_ = std::make_unique<RunFileWriter>(*services_.runFiles, runFilePath_);
    context_.runFile = runFile_.get();
  }

  // The site label's caption and the links' hints come with the help
  // panel's contents, which are made when the panel is first shown.

  MailClientInfo client;
  StartupStep([&] { ReadMailClientInfo(services_.registry, client); });
  context_.clientPath = client.exePath;  // whatever was read before a failure
  context_.clientFolder = client.workingDirectory;
  // Saved as UTF-8 by an editor, the file would read as ANSI, and a later
  // conversion to UTF-16 would garble it for good.
  win32::MakeUtf8ProfileUnicode(settingsFile_);
  smtp_ = ReadSmtpSettings(services_.profiles, settingsFile_);
  // Sending through the server needs no The Bat!: where it is not installed
  // its missing account file is no error then.
  const bool batMissing = client.exePath.empty() && client.workingDirectory.empty();
  bool anyAccount = false;
  StartupStep([&] {
    SendMessageW(CB_Acc, CB_RESETCONTENT, 0, 0);
    std::vector<std::string> accounts;
    try {
      accounts = FillAccountList(services_.files, client.workingDirectory);
    } catch (const std::exception&) {
      if (!smtp_ || !batMissing) throw;
      return;
    }
    for (const std::string& account : accounts)
      SendMessageW(CB_Acc, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win32::Widen(account).c_str()));
    anyAccount = !accounts.empty();
  });
  SetAccountTail();
  StartupStep([&] { LoadSettings(services_.profiles, settingsFile_, *this, applied_); });
  // The stored account was chosen from no list at all: the file could not be
  // read, or was empty for a moment while The Bat! rewrote it.
  if (!anyAccount) applied_.KeepStored("Acc");
  if (smtp_ && smtp_->chosen) SelectAccountItem(choice_.ChooseServer());

  EmptySentFolder(services_.files, context_.sentDir);
  SetUpTray();
  RB_SForGmailDriveClick();
  RB_MOnlyMakeClick();
  // What the window shows now is what a close would write unless the user
  // changes it; see AppliedSettings.
  applied_.TakeSnapshot(*this);
}

void TForm1::FormClose() {
  SaveSettings(services_.profiles, settingsFile_, *this, applied_);
  if (smtp_ && smtp_->chosen != choice_.ServerChosen()) {
    if (!WriteSmtpChosen(services_.profiles, settingsFile_, choice_.ServerChosen()))
      throw Error("Unable to write to " + settingsFile_);
    smtp_->chosen = choice_.ServerChosen();
  }
}

void TForm1::OnClose() {
  // The dialog "Сервер SMTP" goes first; the close comes again after it.
  if (smtpDialog_ && smtpDialog_->Hwnd()) {
    EndDialog(smtpDialog_->Hwnd(), 0);
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    return;
  }
  try {
    FormClose();
    saveFailed_ = false;
  } catch (const std::exception& e) {
    // The settings are not saved: the window stays, a later close tries again.
    // When that fails too, the user may give up the settings and close: a
    // file that can't be written must not keep the program open for good.
    const std::string text = ErrorBoxText(e.what());
    if (!saveFailed_) {
      saveFailed_ = true;
      services_.dialogs.ShowError(text);
      return;
    }
    if (!services_.dialogs.AskError(text + "\n\n" + kCloseWithoutSaving)) return;
  }
  // The pauses of a run handle messages, so a close can arrive inside one:
  // the run must finish on a living window, so the end waits for it.
  if (makingDepth_ > 0) {
    closeAsked_ = true;
  } else {
    if (timerOn_) DeferredStartEnds(*this, context_, "exit");
    DestroyWindow(hwnd_);
  }
}

// The logon ends: the program ends without saving anything. A run under
// way starts no further file and ends at once; the window goes when it has.
void TForm1::OnEndSession() {
  sessionEnding_ = true;  // a message going to the server stops now, not at its end
  if (timerOn_) DeferredStartEnds(*this, context_, "logoff");
  StopTimer();
  if (makingDepth_ > 0) {
    stop_ = StopRequest::EndProgram;
    services_.waiter.Interrupt();
    closeAsked_ = true;
  } else {
    DestroyWindow(hwnd_);
  }
}

}  // namespace quorvel::window
