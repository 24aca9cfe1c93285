// TForm1 as the window that the settings are loaded into and saved from.
#include "platform/win32/encoding.h"
#include "window/control_text.h"
#include "window/unit1.h"

namespace quorvel::window {

// Maps each settings enumerator to its edit box; a value outside the enumeration gets nullptr.
HWND TForm1::EditOf(SettingsEdit box) const {
  switch (box) {
    case SettingsEdit::Edit_To:
      return Edit_To;
    case SettingsEdit::Edit_Folder:
      return Edit_Folder;
    case SettingsEdit::Edit_SOther:
      return Edit_SOther;
    case SettingsEdit::Edit_Type:
      return Edit_Type;
  }
  return nullptr;
}

// Maps each settings enumerator to its radio button; a value outside the enumeration gets nullptr.
HWND TForm1::RadioOf(SettingsRadio button) const {
  switch (button) {
    case SettingsRadio::RB_SForGmailDrive:
      return RB_SForGmailDrive;
    case SettingsRadio::RB_SFileNameAttach:
      return RB_SFileNameAttach;
    case SettingsRadio::RB_SOther:
      return RB_SOther;
    case SettingsRadio::RB_MOnlyMake:
      return RB_MOnlyMake;
    case SettingsRadio::RB_MSentPeriod:
      return RB_MSentPeriod;
    case SettingsRadio::RB_MMin:
      return RB_MMin;
    case SettingsRadio::RB_MSec:
      return RB_MSec;
    case SettingsRadio::RB_TAfterMake:
      return RB_TAfterMake;
    case SettingsRadio::RB_TWait:
      return RB_TWait;
  }
  return nullptr;
}

// RxSpin_MSentPeriod and any value outside the enumeration share the final return, so a real spin
// box is always returned and never a null reference.
SpinBox& TForm1::SpinOf(SettingsSpin box) {
  switch (box) {
    case SettingsSpin::RxSpin_THour:
      return RxSpin_THour;
    case SettingsSpin::RxSpin_TMin:
      return RxSpin_TMin;
    case SettingsSpin::RxSpin_MSentPeriod:
      break;
  }
  return RxSpin_MSentPeriod;
}

// "Acc" counts among The Bat!'s accounts only; the items after them are the
// server's (AccountChoice).
void TForm1::SetAccountIndex(int index) {
  // choice_ turns the stored index into the combo item that is then selected.
  SelectAccountItem(choice_.Load(index));
}

int TForm1::AccountIndex() {
  LRESULT index = SendMessageW(CB_Acc, CB_GETCURSEL, 0, 0);
  // No selection (CB_ERR) goes to choice_ as -1, which then turns the combo item into the index
  // that is stored.
  return choice_.AccToStore(index == CB_ERR ? -1 : static_cast<int>(index));
}

void TForm1::SetEditText(SettingsEdit box, const std::string& text) {
  HWND edit = EditOf(box);
  // Equal text skips the write, so the box's change handler does not run again for a value it
  // already shows.
  if (TextOf(edit) == text) return;
  // The box reports the change (EN_CHANGE), which runs its handler.
  SetWindowTextW(edit, win32::Widen(text).c_str());
}

std::string TForm1::EditText(SettingsEdit box) {
  return TextOf(EditOf(box));
}

void TForm1::SetRadioChecked(SettingsRadio button, bool checked) {
  SetRadioChecked(RadioOf(button), checked);
}

bool TForm1::RadioChecked(SettingsRadio button) {
  // Only BST_CHECKED counts, so an indeterminate state reads as unchecked.
  return SendMessageW(RadioOf(button), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::SetRenChecked(bool checked) {
  // BM_SETCHECK sends no click notification, so the check box's click handler is not run here.
  SendMessageW(CBox_Ren, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TForm1::RenChecked() {
  return SendMessageW(CBox_Ren, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::SetSpinValue(SettingsSpin box, int value) {
  SpinOf(box).SetValue(value);
}

int TForm1::SpinValue(SettingsSpin box) {
  return SpinOf(box).Value();
}

void TForm1::SetFolder(const std::string& folder) {
  // The result of lists_.SetFolder is dropped, so a failed or repeated entry is not reported here.
  lists_.SetFolder(folder);
}

std::string TForm1::Folder() {
  return lists_.Folder();
}

}  // namespace quorvel::window
