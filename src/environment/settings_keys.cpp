/*
 * Holds the settings keys as one table in read order and derives lookups from it. Order inverts
 * each key's position field into a list of table indices, built once per order. SettingsKeyIndex
 * finds a key by name. The integer and flag readers parse the profile text through
 * ParseStoredInteger and fall back to the caller's default when nothing parses.
 */
#include "environment/settings_keys.h"

#include <cstdint>
#include <limits>

#include "platform/text.h"

namespace quorvel {
namespace {

using K = SettingKind;
using C = SettingControl;
using E = SettingsEdit;
using R = SettingsRadio;
using S = SettingsSpin;

// Defaults equal the window's initial state, so a missing file shows the
// window as designed.
// Listed in read order.
const std::array<SettingKey, kSettingsKeyCount> kKeys = {{
    {.name = "Acc", .kind = K::Integer, .control = C::CB_Acc, .readPosition = 0, .writePosition = 0},
    {.name = "To",
     .kind = K::Text,
     .control = C::Edit,
     .edit = E::Edit_To,
     .readPosition = 1,
     .writePosition = 1},
    {.name = "Folder",
     .kind = K::Text,
     .control = C::Edit,
     .edit = E::Edit_Folder,
     .readPosition = 2,
     .writePosition = 2},
    {.name = "ForGmailDrive",
     .kind = K::Flag,
     .numberDefault = 1,
     .control = C::Radio,
     .radio = R::RB_SForGmailDrive,
     .readPosition = 3,
     .writePosition = 3},
    {.name = "FileNameAttach",
     .kind = K::Flag,
     .control = C::Radio,
     .radio = R::RB_SFileNameAttach,
     .readPosition = 4,
     .writePosition = 4},
    {.name = "RBOther",
     .kind = K::Flag,
     .control = C::Radio,
     .radio = R::RB_SOther,
     .readPosition = 5,
     .writePosition = 5},
    {.name = "EditOther",
     .kind = K::Text,
     .control = C::Edit,
     .edit = E::Edit_SOther,
     .readPosition = 6,
     .writePosition = 6},
    {.name = "OnlyMake",
     .kind = K::Flag,
     .numberDefault = 1,
     .control = C::Radio,
     .radio = R::RB_MOnlyMake,
     .readPosition = 7,
     .writePosition = 7},
    {.name = "RBSentPeriod",
     .kind = K::Flag,
     .control = C::Radio,
     .radio = R::RB_MSentPeriod,
     .readPosition = 8,
     .writePosition = 8},
    // The unit is applied before the period: its click handler converts the
    // box's initial 0, and the stored period then shows as stored.
    {.name = "MMin",
     .kind = K::Flag,
     .numberDefault = 1,
     .control = C::Radio,
     .radio = R::RB_MMin,
     .readPosition = 9,
     .writePosition = 10},
    {.name = "MSec",
     .kind = K::Flag,
     .control = C::Radio,
     .radio = R::RB_MSec,
     .readPosition = 10,
     .writePosition = 11},
    {.name = "RSSentPeriod",
     .kind = K::Integer,
     .control = C::Spin,
     .spin = S::RxSpin_MSentPeriod,
     .readPosition = 11,
     .writePosition = 9},
    {.name = "AfterMake",
     .kind = K::Flag,
     .numberDefault = 1,
     .control = C::Radio,
     .radio = R::RB_TAfterMake,
     .readPosition = 12,
     .writePosition = 12},
    {.name = "Wait",
     .kind = K::Flag,
     .control = C::Radio,
     .radio = R::RB_TWait,
     .readPosition = 13,
     .writePosition = 13},
    {.name = "THour",
     .kind = K::Integer,
     .control = C::Spin,
     .spin = S::RxSpin_THour,
     .readPosition = 14,
     .writePosition = 14},
    {.name = "TMin",
     .kind = K::Integer,
     .control = C::Spin,
     .spin = S::RxSpin_TMin,
     .readPosition = 15,
     .writePosition = 15},
    {.name = "Ren", .kind = K::Flag, .control = C::CBox_Ren, .readPosition = 16, .writePosition = 16},
    // The folder before the mask: moving there lists the files with "*.*",
    // a stored mask that differs lists them once more.
    {.name = "DLBox", .kind = K::Text, .control = C::DLBox, .readPosition = 17, .writePosition = 17},
    {.name = "Type",
     .kind = K::Text,
     .textDefault = "*.*",
     .control = C::Edit,
     .edit = E::Edit_Type,
     .readPosition = 18,
     .writePosition = 18},
}};

// Inverts a position field: order[p] is the index of the key holding position p. With
// writePosition, positions 9, 10 and 11 get indices 11, 9 and 10, so RSSentPeriod is written
// before MMin and MSec. Each position must appear exactly once.
std::array<int, kSettingsKeyCount> Order(int SettingKey::*position) {
  std::array<int, kSettingsKeyCount> order{};
  for (int i = 0; i < kSettingsKeyCount; ++i) order[kKeys[i].*position] = i;
  return order;
}

// Any other character gives -1, which makes Magnitude reject the whole text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits of the given base to the end of text; the magnitude stops growing
// past the 32-bit range so long texts can't overflow.
std::optional<std::int64_t> Magnitude(std::string_view digits, int base) {
  // An empty digit run, as after "$" or a lone "-", is no number.
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0 || d >= base) return std::nullopt;
    value = value * base + d;
    // The cap at 2^32 is still above any int, so ParseStoredInteger rejects it; negated it is
    // -2^32, also out of range.
    if (value > std::int64_t{1} << 32) value = std::int64_t{1} << 32;
  }
  return value;
}

}  // namespace

const std::array<SettingKey, kSettingsKeyCount>& SettingsKeys() {
  return kKeys;
}

const std::array<int, kSettingsKeyCount>& SettingsReadOrder() {
  // Computed on the first call; later calls return the same array.
  static const std::array<int, kSettingsKeyCount> order = Order(&SettingKey::readPosition);
  return order;
}

const std::array<int, kSettingsKeyCount>& SettingsWriteOrder() {
  static const std::array<int, kSettingsKeyCount> order = Order(&SettingKey::writePosition);
  return order;
}

std::optional<int> SettingsKeyIndex(std::string_view name) {
  // Both names are lower-cased, so "acc" and "ACC" both find "Acc" at index 0.
  std::string wanted = LowerAsciiLetters(name);
  for (int i = 0; i < kSettingsKeyCount; ++i)
    if (LowerAsciiLetters(kKeys[i].name) == wanted) return i;
  return std::nullopt;
}

std::optional<int> ParseStoredInteger(std::string_view text) {
  std::optional<std::int64_t> value;
  // This form takes no blanks and no sign: " 0x10" goes to the other branch and fails at 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    value = Magnitude(text.substr(2), 16);
  } else {
    // Only spaces count as leading blanks; an empty or all-blank text is no number, and trailing
    // blanks fail in Magnitude.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    bool negative = false;
    // At most one sign: "--5" leaves "-5" to Magnitude, which rejects the '-'.
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    // The '$' follows the sign, so "-$1F" gives -31.
    bool hex = i < text.size() && text[i] == '$';
    value = Magnitude(text.substr(hex ? i + 1 : i), hex ? 16 : 10);
    if (value && negative) value = -*value;
  }
  // "-2147483648" and "-$80000000" give the int minimum; "0xFFFFFFFF" (4294967295) is rejected.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

std::string ReadTextSetting(platform::Profiles& profiles, const std::string& file, const std::string& key,
                            const std::string& defaultValue) {
  return profiles.Read(file, kSettingsSection, key, defaultValue);
}

int ReadIntegerSetting(platform::Profiles& profiles, const std::string& file, const std::string& key,
                       int defaultValue) {
  // The empty default makes a missing key and an empty value alike: neither parses, so
  // defaultValue is returned.
  return ParseStoredInteger(ReadTextSetting(profiles, file, key, "")).value_or(defaultValue);
}

bool ReadFlagSetting(platform::Profiles& profiles, const std::string& file, const std::string& key,
                     bool defaultValue) {
  // The default goes in as 1 or 0, so a missing or malformed flag comes back as that default; "$0"
  // reads as false.
  return ReadIntegerSetting(profiles, file, key, defaultValue ? 1 : 0) != 0;
}

}  // namespace quorvel
