/*
 * Parses the recipient field into plain ASCII addresses. ParseAddressList splits the text on
 * commas and semicolons outside quotes. ParseMailbox removes an optional display name from each
 * entry. Address checks the local part as a dot-atom and the domain as a host name, converting a
 * non-ASCII domain with the caller's toAscii.
 */
#include "making/mail_address.h"

#include "platform/text.h"

namespace quorvel {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 5322 atext.
bool IsAtext(char c) {
  return IsAlnum(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool IsDotAtom(std::string_view s) {
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '.') {
      // The next character exists: the last one was checked above not to be a dot.
      if (s[i + 1] == '.') return false;
    } else if (!IsAtext(s[i])) {
      return false;
    }
  }
  return true;
}

// Letters, digits and inner hyphens, 1 to 63 characters a label, at least two labels.
bool IsHostName(std::string_view s) {
  if (s.size() > 253) return false;
  int labels = 0;
  while (true) {
    std::size_t dot = s.find('.');
    std::string_view label = s.substr(0, dot);
    // An empty label catches a leading, trailing or doubled dot, so "b..ru" fails.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!IsAlnum(c) && c != '-') return false;
    ++labels;
    if (dot == std::string_view::npos) break;
    s.remove_prefix(dot + 1);
  }
  return labels >= 2;
}

std::optional<std::string> Address(std::string_view text, const DomainToAscii& toAscii) {
  // Splitting at the last '@' leaves any earlier '@' in the local part, where IsDotAtom refuses
  // it.
  std::size_t at = text.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view local = text.substr(0, at);
  std::string domain(text.substr(at + 1));
  if (local.size() > 64 || !IsDotAtom(local)) return std::nullopt;
  // The converted domain must itself be pure ASCII and is then checked as a host name like any
  // other.
  if (!IsAscii(domain)) {
    if (!toAscii) return std::nullopt;
    std::optional<std::string> ascii = toAscii(domain);
    if (!ascii || !IsAscii(*ascii)) return std::nullopt;
    domain = *ascii;
  }
  if (!IsHostName(domain)) return std::nullopt;
  std::string address = std::string(local) + "@" + domain;
  if (address.size() > 254) return std::nullopt;
  return address;
}

// The name before "<": its enclosing double quotes dropped and their escapes undone.
std::optional<std::string> DisplayName(std::string_view name) {
  name = TrimBlanks(name);
  // An unquoted name may contain no quote at all. A quoted one must end at its closing quote, so
  // "\"Sales, North\"" gives Sales, North with its comma.
  if (name.empty() || name.front() != '"') {
    if (name.find('"') != std::string_view::npos) return std::nullopt;
    return std::string(name);
  }
  std::string out;
  for (std::size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    // A backslash as the very last character is kept as an ordinary one; no closing quote follows,
    // so the name is refused.
    if (c == '\\' && i + 1 < name.size()) {
      out += name[++i];
    } else if (c == '"') {
      if (i + 1 != name.size()) return std::nullopt;
      return out;
    } else {
      out += c;
    }
  }
  return std::nullopt;  // unclosed
}

bool HasControlCharacter(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

std::optional<MailAddress> ParseMailbox(std::string_view entry, const DomainToAscii& toAscii) {
  entry = TrimBlanks(entry);
  if (HasControlCharacter(entry)) return std::nullopt;
  MailAddress mailbox;
  std::string_view address = entry;
  if (!entry.empty() && entry.back() == '>') {
    std::size_t open = entry.rfind('<');
    if (open == std::string_view::npos) return std::nullopt;
    std::optional<std::string> name = DisplayName(entry.substr(0, open));
    if (!name) return std::nullopt;
    mailbox.name = *name;
    address = TrimBlanks(entry.substr(open + 1, entry.size() - open - 2));
  }
  std::optional<std::string> plain = Address(address, toAscii);
  if (!plain) return std::nullopt;
  mailbox.address = *plain;
  return mailbox;
}

AddressList ParseAddressList(std::string_view text, const DomainToAscii& toAscii) {
  AddressList list;
  bool quoted = false;
  std::size_t start = 0;
  // Running one past the end handles the last entry like the others, without a trailing separator.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size()) {
      char c = text[i];
      // Inside quotes a backslash skips the next character, so an escaped quote does not end the
      // quoted part.
      if (c == '\\' && quoted && i + 1 < text.size()) {
        ++i;
        continue;
      }
      if (c == '"') quoted = !quoted;
      if (quoted || (c != ',' && c != ';')) continue;
    }
    std::string_view entry = TrimBlanks(text.substr(start, i - start));
    start = i + 1;
    if (entry.empty()) continue;
    std::optional<MailAddress> mailbox = ParseMailbox(entry, toAscii);
    if (mailbox) {
      list.addresses.push_back(std::move(*mailbox));
    } else if (!list.firstBad) {
      list.firstBad = std::string(entry);
    }
  }
  // A text of only blanks and separators has no entry, so its trimmed self becomes firstBad and
  // RecipientsMistake still reports it.
  if (list.addresses.empty() && !list.firstBad) list.firstBad = std::string(TrimBlanks(text));
  return list;
}

std::optional<std::string> RecipientsMistake(std::string_view text, const DomainToAscii& toAscii) {
  AddressList list = ParseAddressList(text, toAscii);
  if (!list.firstBad) return std::nullopt;
  return "Неверный адрес получателя: «" + *list.firstBad + "».";
}

}  // namespace quorvel
