#pragma once
// What LoadSettings and SaveSettings need of the window. TForm1 implements it
// over its controls; the setters behave exactly as if the program set the
// control itself, handlers included, because the order of loading relies on
// those handlers running.
#include <string>

namespace quorvel {

// Named after the controls; the values of each enum are its members, in the
// window's order.
enum class SettingsEdit { Edit_To, Edit_Folder, Edit_SOther, Edit_Type };

enum class SettingsRadio {
  RB_SForGmailDrive,
  RB_SFileNameAttach,
  RB_SOther,
  RB_MOnlyMake,
  RB_MSentPeriod,
  RB_MMin,
  RB_MSec,
  RB_TAfterMake,
  RB_TWait,
};

enum class SettingsSpin { RxSpin_MSentPeriod, RxSpin_THour, RxSpin_TMin };

class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;

  // CB_Acc: 0 to count-1 selects that entry and shows its text; -1 or any
  // other position selects nothing and empties the box's text. No error.
  virtual void SetAccountIndex(int index) = 0;
  // The selected entry's position, -1 when none.
  virtual int AccountIndex() = 0;

  // An unchanged text runs nothing; otherwise the box's change handler runs
  // once (Edit_TypeChange for Edit_Type).
  virtual void SetEditText(SettingsEdit box, const std::string& text) = 0;
  virtual std::string EditText(SettingsEdit box) = 0;

  // Checking a button that was unchecked unchecks the other buttons of its
  // group and runs its click handler (RB_SForGmailDriveClick,
  // RB_MOnlyMakeClick, RB_MMinClick, RB_TAfterMakeClick). Unchecking, or
  // setting the state the button already has, runs nothing.
  virtual void SetRadioChecked(SettingsRadio button, bool checked) = 0;
  virtual bool RadioChecked(SettingsRadio button) = 0;

  // CBox_Ren; it has no click handler.
  virtual void SetRenChecked(bool checked) = 0;
  virtual bool RenChecked() = 0;

  // Clamps into the box's range (period 0..9999, hour 0..23, minute 0..59).
  virtual void SetSpinValue(SettingsSpin box, int value) = 0;
  // The whole number the box's text spells, unclamped; 0 for any other text.
  virtual int SpinValue(SettingsSpin box) = 0;

  // DLBox: the empty text, or the folder already shown (letter case
  // ignored), changes nothing. Otherwise moves the drive box, the folder
  // list, the process's current folder and the file list there; when the
  // folder can't be entered nothing changes and quorvel::Error with
  // IoErrorText(code) is raised.
  virtual void SetFolder(const std::string& folder) = 0;
  // The folder shown: a full path without a trailing backslash, except for a
  // drive's root.
  virtual std::string Folder() = 0;
};

}  // namespace quorvel
