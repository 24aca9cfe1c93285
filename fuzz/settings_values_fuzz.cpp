// Reading stored settings values back: integers, flags and texts, for any
// text the settings file may hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "environment/settings_keys.h"
#include "fuzz_check.h"

namespace {

// One stored value, or a missing key.
class OneValueProfiles : public quorvel::platform::Profiles {
 public:
  explicit OneValueProfiles(std::optional<std::string> value) : value_(std::move(value)) {}
  std::string Read(const std::string&, const std::string&, const std::string&,
                   const std::string& defaultValue) override {
    return value_ ? *value_ : defaultValue;
  }
  bool Write(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return false;
  }
  bool WriteSection(const std::string&, const std::string&,
                    const std::vector<std::pair<std::string, std::string>>&) override {
    return false;
  }
  bool DeleteSection(const std::string&, const std::string&) override { return false; }
  std::optional<std::string> ReadWhole(const std::string&) override { return std::nullopt; }

 private:
  std::optional<std::string> value_;
};

// The stored-integer rules worked out another way: leading zeros dropped, the
// digits read by from_chars into 64 bits, the 32-bit range checked last.
std::optional<int> Expected(std::string_view text) {
  bool negative = false;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  } else {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '$') {
      text.remove_prefix(1);
      base = 16;
    }
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    bool digit = c >= '0' && c <= '9';
    bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit && !(base == 16 && hex)) return std::nullopt;
  }
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  if (text.size() > 12) return std::nullopt;  // far beyond 32 bits
  std::int64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  FUZZ_CHECK(error == std::errc() && end == text.data() + text.size());
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  int defaultNumber = input.ConsumeIntegral<int>();
  bool present = input.ConsumeBool();
  std::string stored = input.ConsumeRemainingBytesAsString();

  std::optional<int> parsed = quorvel::ParseStoredInteger(stored);
  FUZZ_CHECK(parsed == Expected(stored));

  // Whatever a number parses to, its decimal form reads back as the same.
  if (parsed) FUZZ_CHECK(quorvel::ParseStoredInteger(std::to_string(*parsed)) == parsed);

  OneValueProfiles profiles(present ? std::optional<std::string>(stored) : std::nullopt);
  const std::string file = "c:\\q\\Quorvel.ini";
  std::string text = quorvel::ReadTextSetting(profiles, file, "Type", "*.*");
  int number = quorvel::ReadIntegerSetting(profiles, file, "Acc", defaultNumber);
  bool flagTrue = quorvel::ReadFlagSetting(profiles, file, "Ren", true);
  bool flagFalse = quorvel::ReadFlagSetting(profiles, file, "Ren", false);
  if (!present) {
    FUZZ_CHECK(text == "*.*" && number == defaultNumber && flagTrue && !flagFalse);
    return 0;
  }
  // A present key is taken as stored, the empty text included.
  FUZZ_CHECK(text == stored);
  FUZZ_CHECK(number == parsed.value_or(defaultNumber));
  // A flag is true for any number but 0; a text that is no number keeps the default.
  FUZZ_CHECK(flagTrue == (parsed ? *parsed != 0 : true));
  FUZZ_CHECK(flagFalse == (parsed ? *parsed != 0 : false));
  return 0;
}
