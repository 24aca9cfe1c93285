// The account file's lines and entries, for any bytes the file may hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "environment/account_file.h"
#include "fuzz_check.h"
#include "platform/text.h"

namespace {

// The lines counted another way: cut at the NUL, turn CR LF and then every
// remaining CR into LF, split at LF; a last line end adds no line.
std::vector<std::string> Lines(std::string_view text) {
  std::string s(text.substr(0, text.find('\0')));
  std::string unified;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    unified.push_back(s[i] == '\r' ? '\n' : s[i]);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = unified.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(unified.substr(start, end - start));
  if (start < unified.size()) lines.push_back(unified.substr(start));
  return lines;
}

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> entries = quorvel::SplitAccountLines(text);
  std::vector<std::string> lines = Lines(text);
  FUZZ_CHECK(entries.size() == lines.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    const std::string& line = lines[i];
    FUZZ_CHECK(entry.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    FUZZ_CHECK(line.ends_with(entry));
    // Decoded file text is always whole characters: then exactly two go.
    if (ValidUtf8(line)) {
      std::size_t count = quorvel::CharacterCount(line);
      FUZZ_CHECK(quorvel::CharacterCount(entry) == (count > 2 ? count - 2 : 0));
      FUZZ_CHECK(quorvel::FirstCharacters(line, 2) + entry == line);
    }
  }
  return 0;
}
