// TForm1: a run cut short (Quorvel.run) offered again, at start-up and after
// "Остановить".
#include <set>

#include "platform/win32/encoding.h"
#include "window/unit1.h"

namespace quorvel::window {

void TForm1::OfferResume() {
  // While a run or a wait is under way the file is theirs.
  if (!runFile_ || makingDepth_ > 0 || timerOn_ || !hwnd_) return;
  platform::RunFiles& runFiles = *services_.runFiles;
  StoredRun stored = LoadRun(runFiles, runFilePath_);
  switch (stored.status) {
    case StoredRun::Status::None:
    case StoredRun::Status::InUse:  // another copy is running it
      return;
    case StoredRun::Status::SetAside:
      journal_.RunFileSetAside(runFilePath_ + ".bad", stored.why);
      return;
    case StoredRun::Status::Found:
      break;
  }
  const ResumeOffer offer = MakeResumeOffer(stored.state, CheckFolder(services_.files, stored.state.record));
  switch (offer.kind) {
    case ResumeOffer::Kind::None:
      runFiles.Remove(runFilePath_);
      return;
    case ResumeOffer::Kind::NothingLeft:
      services_.dialogs.ShowMessage(offer.text);
      runFiles.Remove(runFilePath_);
      return;
    case ResumeOffer::Kind::FolderUnreachable:
      services_.dialogs.ShowMessage(offer.text);  // kept for a later start
      return;
    case ResumeOffer::Kind::Ask:
      break;
  }
  switch (services_.dialogs.AskYesNoCancel(offer.text)) {
    case platform::Dialogs::Answer::Yes:
      RestoreRun(offer);
      journal_.Resume(lists_.Folder(), SelectedCount());
      break;
    case platform::Dialogs::Answer::No:
      runFiles.Remove(runFilePath_);
      journal_.ResumeDeclined(runFilePath_);
      break;
    case platform::Dialogs::Answer::Cancel:
      break;  // asked again at the next start
  }
}

// The inputs go in through the setters LoadSettings uses, so each control's
// rules run as when the settings are loaded. The run file stays: the run
// started with "Запуск" writes it anew.
void TForm1::RestoreRun(const ResumeOffer& offer) {
  const WindowInputs& in = offer.inputs;
  if (offer.route == RunRecord::Route::Smtp && choice_.ServerItem() >= 0)
    SelectAccountItem(choice_.ChooseServer());
  else
    SetAccountText(in.CB_Acc);
  SetEditText(SettingsEdit::Edit_To, in.Edit_To);
  SetEditText(SettingsEdit::Edit_Folder, in.Edit_Folder);
  SetEditText(SettingsEdit::Edit_SOther, in.Edit_SOther);
  if (in.RB_SForGmailDrive) SetRadioChecked(SettingsRadio::RB_SForGmailDrive, true);
  if (in.RB_SFileNameAttach) SetRadioChecked(SettingsRadio::RB_SFileNameAttach, true);
  if (in.RB_SOther) SetRadioChecked(SettingsRadio::RB_SOther, true);
  SetRenChecked(in.CBox_Ren);
  SetRadioChecked(in.RB_MSentPeriod ? SettingsRadio::RB_MSentPeriod : SettingsRadio::RB_MOnlyMake, true);
  // The unit first: switching it converts the period shown.
  SetRadioChecked(in.RB_MSec ? SettingsRadio::RB_MSec : SettingsRadio::RB_MMin, true);
  SetSpinValue(SettingsSpin::RxSpin_MSentPeriod, in.RxSpin_MSentPeriod);
  SetRadioChecked(in.RB_TWait ? SettingsRadio::RB_TWait : SettingsRadio::RB_TAfterMake, true);
  SetSpinValue(SettingsSpin::RxSpin_THour, in.RxSpin_THour);
  SetSpinValue(SettingsSpin::RxSpin_TMin, in.RxSpin_TMin);

  // The list as it stands now: the mask and the folder are entered, or the
  // folder shown is read again.
  const std::string maskBefore = lists_.Mask();
  SetEditText(SettingsEdit::Edit_Type, in.Edit_Type);
  const bool entered = lists_.SetFolder(in.DLBox);
  if (!entered && lists_.Mask() == maskBefore) lists_.Reread();

  std::set<std::string> wanted;
  for (const std::string& name : offer.select) wanted.insert(services_.files.UpperCaseName(name));
  lists_.SelectAll(false);
  const int count = lists_.ItemCount();
  for (int i = 0; i < count; ++i)
    if (wanted.count(services_.files.UpperCaseName(lists_.ItemName(i)))) lists_.SetSelected(i, true);
}

// The account as a run through The Bat! named it: its entry among The Bat!'s
// accounts when one has that very text, else the text typed in. The
// server's items never match: a run through the server is restored by its route.
void TForm1::SetAccountText(const std::string& account) {
  const int count = choice_.Accounts();
  for (int i = 0; i < count; ++i) {
    const auto length = SendMessageW(CB_Acc, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(CB_Acc, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<std::size_t>(length));
    if (win32::Narrow(item) == account) {
      SetAccountIndex(i);
      return;
    }
  }
  SetAccountIndex(-1);
  SetWindowTextW(CB_Acc, win32::Widen(account).c_str());
}

}  // namespace quorvel::window
