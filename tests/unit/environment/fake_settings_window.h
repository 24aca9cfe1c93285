#pragma once
// A plain window for the settings tests. It stores what it is given: radio
// groups uncheck their other buttons and log their click handlers, a folder
// list can refuse a folder; the window's own rules (the spin boxes' ranges,
// the period's conversion, the account box's range) belong to the window and
// are tested on it. Handlers and changes are logged in order.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "environment/settings_window.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorvel::testing {

class FakeSettingsWindow : public SettingsWindow {
 public:
  using R = SettingsRadio;

  std::vector<std::string> accounts;
  int accountIndex = 0;  // the first entry is selected at start when there is one
  std::array<std::string, 4> edits{"", "", "", "*.*"};
  std::array<bool, 9> radios{true, false, false, true, false, true, false, true, false};
  bool ren = false;
  std::array<int, 3> spins{};
  std::string folder = "C:\\work";
  std::set<std::string> enterableFolders{"C:\\work"};  // as spelled
  std::vector<std::string> log;

  void SetAccountIndex(int index) override { accountIndex = index; }
  int AccountIndex() override { return accountIndex; }
  std::string AccountText() const {
    return accountIndex >= 0 && accountIndex < static_cast<int>(accounts.size()) ? accounts[accountIndex]
                                                                                 : "";
  }

  void SetEditText(SettingsEdit box, const std::string& text) override {
    std::string& current = edits[static_cast<int>(box)];
    if (current == text) return;
    current = text;
    if (box == SettingsEdit::Edit_Type) log.push_back("Edit_TypeChange " + text);
  }
  std::string EditText(SettingsEdit box) override { return edits[static_cast<int>(box)]; }

  void SetRadioChecked(SettingsRadio button, bool checked) override {
    bool& state = radios[static_cast<int>(button)];
    if (!checked) {
      state = false;
      return;
    }
    if (state) return;
    for (R other : Group(button)) radios[static_cast<int>(other)] = false;
    state = true;
    Click(button);
  }
  bool RadioChecked(SettingsRadio button) override { return radios[static_cast<int>(button)]; }
  bool Radio(SettingsRadio button) const { return radios[static_cast<int>(button)]; }

  void SetRenChecked(bool checked) override { ren = checked; }
  bool RenChecked() override { return ren; }

  void SetSpinValue(SettingsSpin box, int value) override {
    static constexpr std::array<const char*, 3> kNames{"RxSpin_MSentPeriod", "RxSpin_THour", "RxSpin_TMin"};
    int& current = spins[static_cast<int>(box)];
    if (current == value) return;
    current = value;
    log.push_back(std::string(kNames[static_cast<int>(box)]) + " " + std::to_string(value));
  }
  int SpinValue(SettingsSpin box) override { return spins[static_cast<int>(box)]; }
  int Spin(SettingsSpin box) const { return spins[static_cast<int>(box)]; }

  void SetFolder(const std::string& path) override {
    if (path.empty() || LowerAsciiLetters(path) == LowerAsciiLetters(folder)) return;
    if (!enterableFolders.count(path)) throw Error(IoErrorText(3));
    folder = path;
    log.push_back("DLBox " + path);
  }
  std::string Folder() override { return folder; }

 private:
  static std::vector<R> Group(R button) {
    switch (button) {
      case R::RB_SForGmailDrive:
      case R::RB_SFileNameAttach:
      case R::RB_SOther:
        return {R::RB_SForGmailDrive, R::RB_SFileNameAttach, R::RB_SOther};
      case R::RB_MOnlyMake:
      case R::RB_MSentPeriod:
        return {R::RB_MOnlyMake, R::RB_MSentPeriod};
      case R::RB_MMin:
      case R::RB_MSec:
        return {R::RB_MMin, R::RB_MSec};
      default:
        return {R::RB_TAfterMake, R::RB_TWait};
    }
  }

  void Click(R button) {
    switch (button) {
      case R::RB_SForGmailDrive:
      case R::RB_SFileNameAttach:
      case R::RB_SOther:
        log.push_back("RB_SForGmailDriveClick");
        break;
      case R::RB_MOnlyMake:
      case R::RB_MSentPeriod:
        log.push_back("RB_MOnlyMakeClick");
        break;
      case R::RB_MMin:
      case R::RB_MSec:
        log.push_back("RB_MMinClick");
        break;
      default:
        log.push_back("RB_TAfterMakeClick");
        break;
    }
  }
};

}  // namespace quorvel::testing
