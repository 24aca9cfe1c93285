#include "environment/settings.h"

#include <utility>
#include <vector>

#include "environment/smtp_settings.h"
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

// Whether the file holds the key in our section: a present key reads the
// same whatever the default, a missing one reads as the default given.
bool StoredIn(platform::Profiles& profiles, const std::string& file, const std::string& key) {
  return profiles.Read(file, kSettingsSection, key, "0") != "0" ||
         profiles.Read(file, kSettingsSection, key, "1") != "1";
}

std::string DefaultValueText(const SettingKey& key) {
  return key.kind == SettingKind::Text ? key.textDefault : std::to_string(key.numberDefault);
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

namespace {

// Takes the section "SMTP" out of text when all of it is ours: its header at
// the start of a line (an empty line before it goes with it), then lines of
// its keys, each "key=value" ended by CR LF. False when it holds anything else.
bool TakeOutSmtpSection(std::string& text) {
  const std::string header = std::string("[") + kSmtpSection + "]\r\n";
  std::size_t start = text.find(header);
  while (start != std::string::npos && start != 0 && (start < 2 || text.compare(start - 2, 2, "\r\n") != 0))
    start = text.find(header, start + 1);
  if (start == std::string::npos) return true;
  std::size_t end = start + header.size();
  while (end < text.size() && text[end] != '[') {
    const std::size_t lineEnd = text.find("\r\n", end);
    if (lineEnd == std::string::npos) return false;
    const std::string_view line(text.data() + end, lineEnd - end);
    const std::size_t sign = line.find('=');
    if (sign == std::string_view::npos || !IsSmtpKey(line.substr(0, sign)) ||
        line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos)
      return false;
    end = lineEnd + 2;
  }
  if (start >= 4 && text.compare(start - 4, 4, "\r\n\r\n") == 0) start -= 2;  // the empty line before it
  text.erase(start, end - start);
  return true;
}

}  // namespace

bool HoldsOnlyOurSection(std::string_view whole) {
  std::string rest(whole);
  if (!TakeOutSmtpSection(rest)) return false;
  std::string_view text = rest;
  if (text.empty()) return true;
  const std::string header = std::string("[") + kSettingsSection + "]\r\n";
  if (text.substr(0, header.size()) != header) return false;
  text.remove_prefix(header.size());
  const auto& keys = SettingsKeys();
  for (int index : SettingsWriteOrder()) {
    if (text.empty()) return true;
    const std::string start = std::string(keys[index].name) + "=";
    std::size_t end = text.find("\r\n");
    if (text.substr(0, start.size()) != start || end == std::string_view::npos) return false;
    if (text.substr(0, end).find_first_of("\r\n") != std::string_view::npos) return false;
    text.remove_prefix(end + 2);
  }
  return text.empty();
}

void SaveSettings(platform::Profiles& profiles, const std::string& settingsFile, SettingsWindow& window,
                  const AppliedSettings& applied) {
  const auto& keys = SettingsKeys();
  // In write order: the value to write, or nothing to keep the stored one.
  std::vector<std::pair<std::string, std::optional<std::string>>> planned;
  bool everyKeyWritten = true;
  for (int index : SettingsWriteOrder()) {
    const SettingKey& key = keys[index];
    std::optional<std::string> value = SettingValueText(key, window);
    // A key held back but absent from the file reads as its default anyway:
    // written so, the file has all nineteen keys in write order.
    if (!applied.ShouldWrite(index, *value)) {
      if (StoredIn(profiles, settingsFile, key.name)) {
        value.reset();
      } else {
        value = DefaultValueText(key);
      }
    }
    everyKeyWritten = everyKeyWritten && value.has_value();
    planned.emplace_back(key.name, std::move(value));
  }

  // The usual file holds our section alone: one write gives the same bytes
  // as nineteen, each of which rewrites the whole file. Anything of others'
  // in it is kept by writing key by key.
  if (everyKeyWritten) {
    std::optional<std::string> text = profiles.ReadWhole(settingsFile);
    if (text && HoldsOnlyOurSection(*text)) {
      std::vector<std::pair<std::string, std::string>> section;
      for (auto& [name, value] : planned) section.emplace_back(name, *value);
      if (!profiles.WriteSection(settingsFile, kSettingsSection, section))
        throw Error("Unable to write to " + settingsFile);
      return;
    }
  }
  for (const auto& [name, value] : planned) {
    if (!value) continue;
    if (!profiles.Write(settingsFile, kSettingsSection, name, *value))
      throw Error("Unable to write to " + settingsFile);
  }
}

}  // namespace quorvel
