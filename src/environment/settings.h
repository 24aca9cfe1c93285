#pragma once
// Restoring the window's inputs from the settings file at start-up and
// storing them at close.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "environment/settings_keys.h"
#include "environment/settings_window.h"
#include "platform/platform.h"

namespace quorvel {

// Which keys the window shows as restored. SaveSettings writes only these,
// so a start-up that stopped early (LoadSettings not run, or stopped at
// "DLBox") can't replace stored values with the window's initial state.
// A complete load, with or without a file, marks all nineteen.
class AppliedSettings {
 public:
  bool IsApplied(std::string_view key) const;
  bool AllApplied() const;
  void MarkApplied(int index) { applied_[index] = true; }
  // For a key whose restored value the user could not have seen, such as
  // "Acc" when the account list could not be read: its stored value stays.
  void KeepStored(std::string_view key);

  // Notes the value text SaveSettings would write for every key, once the
  // start-up is over. From then on a key is also written when its value
  // differs from the note: the user changed it, whether or not it was applied.
  void TakeSnapshot(SettingsWindow& window);
  // Whether SaveSettings writes the key at index with the value it now has.
  bool ShouldWrite(int index, const std::string& value) const;

 private:
  std::array<bool, kSettingsKeyCount> applied_{};
  std::array<std::optional<std::string>, kSettingsKeyCount> snapshot_{};
};

// The text SaveSettings writes for a key from the window's current state.
std::string SettingValueText(const SettingKey& key, SettingsWindow& window);

// Reads the keys of settingsFile in read order and applies each to the
// window before reading the next; marks each applied key in applied. Raises
// the window's error when the stored "DLBox" folder can't be entered: the
// keys before it stay applied, "DLBox" and "Type" are not.
void LoadSettings(platform::Profiles& profiles, const std::string& settingsFile, SettingsWindow& window,
                  AppliedSettings& applied);

// Writes the keys in write order from the window's current state: the
// applied ones, those changed since the snapshot, and with its default each
// other key the file lacks. When the file is missing or holds nothing but
// our section with its keys in write order, all nineteen go in one write
// that gives the same bytes; otherwise key by key, so that others' lines stay.
// Raises quorvel::Error("Unable to write to <file>") when a write fails; the
// keys after it are not written.
void SaveSettings(platform::Profiles& profiles, const std::string& settingsFile, SettingsWindow& window,
                  const AppliedSettings& applied);

// Whether a settings file's text is empty, or our section's header followed
// by lines of our keys, each as "key=value", in write order (the first keys
// or all nineteen), every line ended by CR LF, and nothing else but the
// section "SMTP" with its own keys, before or after it, which is ours too.
bool HoldsOnlyOurSection(std::string_view text);

}  // namespace quorvel
