#pragma once
// The nineteen keys of the settings file, as data, and how a stored value is
// read back.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "environment/settings_window.h"
#include "platform/platform.h"

namespace quorvel {

inline constexpr const char* kSettingsSection = "Option";
inline constexpr int kSettingsKeyCount = 19;

enum class SettingKind { Integer, Text, Flag };
enum class SettingControl { CB_Acc, Edit, Radio, CBox_Ren, Spin, DLBox };

struct SettingKey {
  const char* name;
  SettingKind kind;
  const char* textDefault = "";  // Text
  int numberDefault = 0;         // Integer; Flag: 1 true, 0 false
  SettingControl control;
  SettingsEdit edit = SettingsEdit::Edit_To;               // when control is Edit
  SettingsRadio radio = SettingsRadio::RB_SForGmailDrive;  // when control is Radio
  SettingsSpin spin = SettingsSpin::RxSpin_MSentPeriod;    // when control is Spin
  int readPosition;   // LoadSettings applies each key before reading the next
  int writePosition;  // SaveSettings; differs only for "RSSentPeriod"
};

const std::array<SettingKey, kSettingsKeyCount>& SettingsKeys();
// Positions into SettingsKeys() in read order and in write order.
const std::array<int, kSettingsKeyCount>& SettingsReadOrder();
const std::array<int, kSettingsKeyCount>& SettingsWriteOrder();
// The key's position in SettingsKeys(), matched without regard to case;
// nothing for an unknown name.
std::optional<int> SettingsKeyIndex(std::string_view name);

// A stored integer: "0x"/"0X" followed by hex digits when longer than two
// characters; otherwise leading blanks, an optional sign, then decimal
// digits or "$" and hex digits. Nothing for anything else or a number
// outside the signed 32-bit range.
std::optional<int> ParseStoredInteger(std::string_view text);

// Readers of one key of the section. A text takes the default only when the
// key (or the file) is missing; an integer or flag that is missing, empty or
// malformed takes it; a flag is true for any number other than 0.
std::string ReadTextSetting(platform::Profiles& profiles, const std::string& file, const std::string& key,
                            const std::string& defaultValue);
int ReadIntegerSetting(platform::Profiles& profiles, const std::string& file, const std::string& key,
                       int defaultValue);
bool ReadFlagSetting(platform::Profiles& profiles, const std::string& file, const std::string& key,
                     bool defaultValue);

}  // namespace quorvel
