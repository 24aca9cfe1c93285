/*
 * Builds a complete mail message as one string. WriteMessage writes the top headers, each value
 * prepared by a helper that keeps it plain ASCII or falls back to encoded words. It then writes
 * one attachment part, with its name in RFC 2231 parameters and its bytes in base64 lines. The
 * header lambda adds ": " and CRLF, so values may carry their own folds of CRLF plus a blank.
 */
#include "message_writer.h"

#include <algorithm>
#include <cstdio>

namespace quorvel::standin {
namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr std::size_t kBytesPerWord = 39;  // 52 base64 characters: 64 per encoded word
constexpr std::size_t kLineLimit = 78;

// Only bytes 0x20 to 0x7E count; a blank is plain, while a tab or any byte above 0x7E is not.
bool IsPlainAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// RFC 2047 encoded words of at most kBytesPerWord bytes each, never splitting
// a character, folded one to a line (a reader joins adjacent words without
// the folding blank).
std::string EncodedWords(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    std::size_t n = std::min(kBytesPerWord, text.size());
    while (n < text.size() && n > 0 && IsContinuation(static_cast<unsigned char>(text[n]))) --n;
    if (n == 0) n = std::min(kBytesPerWord, text.size());  // not UTF-8: cut anywhere
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(text.substr(0, n)) + "?=";
    text.remove_prefix(n);
  }
  return out;
}

// Plain when a reader would take it back unchanged and it fits the line;
// encoded words otherwise.
std::string UnstructuredValue(std::string_view header, std::string_view text) {
  // The header name, ": " and the text must fit 78 columns, which leaves 69 characters for
  // Subject. Text holding "=?", a double blank, or a blank at either end is encoded.
  bool plain = IsPlainAscii(text) && text.find("=?") == std::string_view::npos &&
               text.find("  ") == std::string_view::npos && header.size() + 2 + text.size() <= kLineLimit &&
               (text.empty() || (text.front() != ' ' && text.back() != ' '));
  return plain ? std::string(text) : EncodedWords(text);
}

// A display name: a quoted string when plain ASCII, else encoded words (some
// readers put a blank between adjacent words of a name, so short names get one).
std::string Phrase(std::string_view name) {
  // Inside the quotes, a quote mark or backslash gets a backslash before it. Names over 60
  // characters go to encoded words even when they are ASCII.
  if (IsPlainAscii(name) && name.size() <= 60) {
    std::string quoted = "\"";
    for (char c : name) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return quoted + "\"";
  }
  return EncodedWords(name);
}

std::string FromValue(std::string_view account) {
  std::string local;
  for (char c : account) {
    // Lowercase letters, digits, dot, hyphen and underscore are kept, uppercase letters are
    // lowered, and everything else is dropped. Dots are then trimmed from both ends and runs of
    // dots collapsed, so ".A..b." becomes "a.b".
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_') local += c;
    if (c >= 'A' && c <= 'Z') local += static_cast<char>(c - 'A' + 'a');
  }
  while (!local.empty() && local.front() == '.') local.erase(0, 1);
  while (!local.empty() && local.back() == '.') local.pop_back();
  for (std::size_t p; (p = local.find("..")) != std::string::npos;) local.erase(p, 1);
  if (local.empty()) local = "account";
  std::string address = "<" + local + "@standin.invalid>";
  if (account.empty()) return address;
  return Phrase(account) + "\r\n " + address;
}

// As typed, except that a name before "<address>" beyond plain ASCII is encoded.
std::string Recipient(std::string_view recipient) {
  auto open = recipient.rfind('<');
  // The last "<" separates name from address. With no "<", or with a plain ASCII name, the
  // recipient is written untouched.
  if (open == std::string_view::npos || IsPlainAscii(recipient.substr(0, open)))
    return std::string(recipient);
  auto name = recipient.substr(0, open);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  // Trailing blanks and one pair of enclosing quotes come off first, so the quotes are not encoded
  // into the name.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return Phrase(name) + "\r\n " + std::string(recipient.substr(open));
}

std::string ToValue(const std::vector<std::string>& recipients) {
  if (recipients.empty()) return "undisclosed-recipients:;";
  std::string out;
  for (std::size_t i = 0; i < recipients.size(); ++i) {
    if (i > 0) out += ",\r\n ";
    out += Recipient(recipients[i]);
  }
  return out;
}

bool IsAttrChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos;
}

// A file-name parameter: quoted when short plain ASCII, otherwise RFC 2231
// percent-encoded UTF-8 in numbered sections of one line each.
std::string NameParameter(std::string_view attribute, std::string_view name) {
  // Quotes or backslashes in the name force the encoded form; the plain form never escapes.
  if (IsPlainAscii(name) && name.size() <= 50 && name.find_first_of("\"\\") == std::string_view::npos)
    return std::string(attribute) + "=\"" + std::string(name) + "\"";
  std::vector<std::string> sections(1, "UTF-8''");
  for (char c : name) {
    std::string piece(1, c);
    if (!IsAttrChar(c)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      piece = hex;
    }
    // A new section starts before a piece would push the current one past 48 characters, so a
    // percent escape is never split. The first section already holds the 7-character charset
    // prefix.
    if (sections.back().size() + piece.size() > 48) sections.emplace_back();
    sections.back() += piece;
  }
  std::string out;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) out += ";\r\n ";
    out += std::string(attribute) + "*" + std::to_string(i) + "*=" + sections[i];
  }
  return out;
}

}  // namespace

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One leftover byte gives two characters and "==", and two give three characters and "=". For
  // example, "M" becomes "TQ==".
  if (std::size_t rest = bytes.size() - i) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string FormatDate(const UtcTime& t) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char out[40];
  // The modulo keeps both indexes in range: month 1 maps to Jan, 12 to Dec, and dayOfWeek 0 to
  // Sun.
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[t.dayOfWeek % 7], t.day,
                kMonths[(t.month + 11) % 12], t.year, t.hour, t.minute, t.second);
  return out;
}

std::string BareName(std::string_view path) {
  // Both separators count, so "C:\dir/file.txt" gives file.txt; a path ending in a separator gives
  // an empty name.
  auto cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string WriteMessage(const Message& m) {
  // The boundary contains "_", which base64 never produces, so no line of the encoded body can be
  // mistaken for a boundary.
  const std::string boundary = "=_standin_" + m.uniqueId;
  std::string out;
  auto header = [&](std::string_view name, const std::string& value) {
    out.append(name).append(": ").append(value).append(kCrlf);
  };
  header("From", FromValue(m.account));
  header("To", ToValue(m.recipients));
  header("Subject", UnstructuredValue("Subject", m.subject));
  header("Date", FormatDate(m.date));
  header("Message-ID", "<" + m.uniqueId + "@standin.invalid>");
  header("MIME-Version", "1.0");
  header("Content-Type", "multipart/mixed;\r\n boundary=\"" + boundary + "\"");
  out.append(kCrlf);
  out.append("--").append(boundary).append(kCrlf);
  header("Content-Type", "application/octet-stream;\r\n " + NameParameter("name", m.attachmentName));
  header("Content-Disposition", "attachment;\r\n " + NameParameter("filename", m.attachmentName));
  header("Content-Transfer-Encoding", "base64");
  out.append(kCrlf);
  // 57 bytes make one 76-character base64 line.
  for (std::size_t i = 0; i < m.attachmentBytes.size(); i += 57)
    out.append(Base64(m.attachmentBytes.substr(i, 57))).append(kCrlf);
  out.append("--").append(boundary).append("--").append(kCrlf);
  return out;
}

}  // namespace quorvel::standin
