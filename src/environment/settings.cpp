#include "environment/settings.h"

#include "platform/error.h"

namespace quorvel {
namespace {

void Apply(const SettingKey& key, platform::Profiles& profiles, const std::string& file,
           SettingsWindow& window) {
  switch (key.control) {
    case SettingControl::CB_Acc:
      window.SetAccountIndex(ReadIntegerSetting(profiles, file, key.name, key.numberDefault));
      break;
    case SettingControl::Edit:
      window.SetEditText(key.edit, ReadTextSetting(profiles, file, key.name, key.textDefault));
      break;
    case SettingControl::Radio:
      window.SetRadioChecked(key.radio, ReadFlagSetting(profiles, file, key.name, key.numberDefault != 0));
      break;
    case SettingControl::CBox_Ren:
      window.SetRenChecked(ReadFlagSetting(profiles, file, key.name, key.numberDefault != 0));
      break;
    case SettingControl::Spin:
      window.SetSpinValue(key.spin, ReadIntegerSetting(profiles, file, key.name, key.numberDefault));
      break;
    case SettingControl::DLBox: {
      std::string folder = ReadTextSetting(profiles, file, key.name, key.textDefault);
      if (!folder.empty()) window.SetFolder(folder);
      break;
    }
  }
}

}  // namespace

std::string SettingValueText(const SettingKey& key, SettingsWindow& window) {
  switch (key.control) {
    case SettingControl::CB_Acc:
      return std::to_string(window.AccountIndex());
    case SettingControl::Edit:
      return window.EditText(key.edit);
    case SettingControl::Radio:
      return window.RadioChecked(key.radio) ? "1" : "0";
    case SettingControl::CBox_Ren:
      return window.RenChecked() ? "1" : "0";
    case SettingControl::Spin:
      return std::to_string(window.SpinValue(key.spin));
    case SettingControl::DLBox:
      return window.Folder();
  }
  return {};
}

bool AppliedSettings::IsApplied(std::string_view key) const {
  auto index = SettingsKeyIndex(key);
  return index && applied_[*index];
}

bool AppliedSettings::AllApplied() const {
  for (bool a : applied_)
    if (!a) return false;
  return true;
}

void AppliedSettings::KeepStored(std::string_view key) {
  if (auto index = SettingsKeyIndex(key)) applied_[*index] = false;
}

void AppliedSettings::TakeSnapshot(SettingsWindow& window) {
  const auto& keys = SettingsKeys();
  for (int i = 0; i < kSettingsKeyCount; ++i) snapshot_[i] = SettingValueText(keys[i], window);
}

bool AppliedSettings::ShouldWrite(int index, const std::string& value) const {
  return applied_[index] || (snapshot_[index] && *snapshot_[index] != value);
}

void LoadSettings(platform::Profiles& profiles, const std::string& settingsFile, SettingsWindow& window,
                  AppliedSettings& applied) {
  const auto& keys = SettingsKeys();
  for (int index : SettingsReadOrder()) {
    Apply(keys[index], profiles, settingsFile, window);  // a failed "DLBox" leaves here, unmarked
    applied.MarkApplied(index);
  }
}

void SaveSettings(platform::Profiles& profiles, const std::string& settingsFile, SettingsWindow& window,
                  const AppliedSettings& applied) {
  const auto& keys = SettingsKeys();
  for (int index : SettingsWriteOrder()) {
    const SettingKey& key = keys[index];
    const std::string value = SettingValueText(key, window);
    if (!applied.ShouldWrite(index, value)) continue;
    if (!profiles.Write(settingsFile, kSettingsSection, key.name, value))
      throw Error("Unable to write to " + settingsFile);
  }
}

}  // namespace quorvel
