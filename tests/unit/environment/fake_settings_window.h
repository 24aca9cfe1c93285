#pragma once
// A plain window for the settings tests: radio groups with their click
// handlers, the period conversion of RB_MMinClick, spin clamping, the account
// box and a folder list that can refuse a folder. Handlers and changes are
// logged in order.
#include <algorithm>
#include <array>
#include <cmath>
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

  void SetAccountIndex(int index) override {
    accountIndex = index >= 0 && index < static_cast<int>(accounts.size()) ? index : -1;
  }
  int AccountIndex() override { return accountIndex; }
  std::string AccountText() const { return accountIndex < 0 ? std::string() : accounts[accountIndex]; }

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
    static constexpr std::array<int, 3> kMax{9999, 23, 59};
    spins[static_cast<int>(box)] = std::clamp(value, 0, kMax[static_cast<int>(box)]);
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
      case R::RB_MSec: {
        // Minutes to seconds or back, clamped, a half to the even neighbour.
        log.push_back("RB_MMinClick");
        double v = Spin(SettingsSpin::RxSpin_MSentPeriod);
        v = Radio(R::RB_MMin) ? v / 60 : v * 60;
        spins[0] = static_cast<int>(std::nearbyint(std::clamp(v, 0.0, 9999.0)));
        break;
      }
      default:
        log.push_back("RB_TAfterMakeClick");
        break;
    }
  }
};

}  // namespace quorvel::testing
