/*
 * UTF-8 helpers that step over whole characters by skipping continuation bytes, plus a padded
 * base64 encoder. ErrorBoxText and the SMTP code rely on these helpers.
 */
#include "platform/text.h"

namespace quorvel {
namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Byte offset where the character after the one starting at i begins.
std::size_t NextCharacter(std::string_view text, std::size_t i) {
  // A stray continuation byte at i counts as part of the character there, so each step advances at
  // least one byte.
  ++i;
  while (i < text.size() && IsContinuation(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string LowerAsciiLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // A text of blanks only gives the empty view.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char32_t LastCodePoint(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t start = text.size() - 1;
  while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
  auto lead = static_cast<unsigned char>(text[start]);
  std::size_t len = text.size() - start;
  char32_t cp;
  // Steps back over the continuation bytes to the lead byte, then joins six bits from each of
  // them. For "é" (C3 A9), 0x03 << 6 | 0x29 gives 0xE9.
  if (lead < 0x80 || len == 1) return lead;
  if ((lead & 0xE0) == 0xC0) cp = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0) cp = lead & 0x0F;
  else cp = lead & 0x07;
  for (std::size_t i = start + 1; i < text.size(); ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return cp;
}

std::string DropLastCharacter(std::string_view text) {
  if (text.empty()) return {};
  std::size_t start = text.size() - 1;
  while (start > 0 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
  return std::string(text.substr(0, start));
}

std::string DropFirstCharacters(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  // With n of 0 the whole text stays, and with fewer than n characters the empty text is returned.
  for (std::size_t k = 0; k < n && i < text.size(); ++k) i = NextCharacter(text, i);
  return std::string(text.substr(i));
}

std::string FirstCharacters(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n && i < text.size(); ++k) i = NextCharacter(text, i);
  return std::string(text.substr(0, i));
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  // "aé" is three bytes but counts 2.
  for (std::size_t i = 0; i < text.size(); i = NextCharacter(text, i)) ++count;
  return count;
}

void AppendBase64(std::string& out, const unsigned char* p, std::size_t n) {
  const char* a = kBase64Alphabet;
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    // Each 3 bytes give four 6-bit indexes. A tail of 1 or 2 bytes is zero-filled and padded with
    // '=', so "M" gives "TQ==".
    unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    char quad[4] = {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
    out.append(quad, 4);
  }
  if (std::size_t rest = n - i) {
    unsigned v = p[i] << 16;
    if (rest == 2) v |= p[i + 1] << 8;
    char quad[4] = {a[v >> 18], a[(v >> 12) & 63], rest == 2 ? a[(v >> 6) & 63] : '=', '='};
    out.append(quad, 4);
  }
}

std::string Base64(std::string_view bytes) {
  std::string out;
  // Four characters per started group of three, e.g. 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  AppendBase64(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return out;
}

}  // namespace quorvel
