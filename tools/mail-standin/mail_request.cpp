/*
 * Reads a mail request from a command line in two stages. ArgumentsAfterProgram cuts off the
 * program's own path. ParseMailRequest then finds the first "/MAIL", splits the rest with
 * SplitParameters and maps each name through FieldNamed onto a MailRequest field. Names are
 * matched without regard to ASCII letter case, and every rejected input throws RequestError with a
 * reason.
 */
#include "mail_request.h"

#include <optional>

namespace quorvel::standin {
namespace {

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Only the lead byte is examined: a continuation byte, or any byte below 0xC0, counts as a
// one-byte character.
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// One parameter with its quoting removed; equalsAt is where the first "="
// outside quotes stood in the text, if anywhere.
struct Parameter {
  std::string text;
  std::optional<std::size_t> equalsAt;
};

// Splits the run of parameters, taking quoted text as is.
std::vector<Parameter> SplitParameters(std::string_view s) {
  std::vector<Parameter> params;
  Parameter current;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    // A quoted "=" or ";" goes into the text without ending the parameter or setting equalsAt, so
    // S="a=b;c" gives the text S=a=b;c with equalsAt 1.
    if (c == '"') {
      auto close = s.find('"', i + 1);
      if (close == std::string_view::npos) throw RequestError("a double quote is not closed");
      current.text.append(s.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\'') {
      // The byte after the apostrophe decides how many bytes the character spans, and the closing
      // apostrophe must come right after them. For a two-byte character, the four bytes from i
      // form one unit.
      std::size_t len = i + 1 < s.size() ? CharacterLength(static_cast<unsigned char>(s[i + 1])) : 0;
      if (len == 0 || i + 1 + len >= s.size() || s[i + 1 + len] != '\'')
        throw RequestError("an apostrophe does not enclose exactly one character");
      current.text.append(s.substr(i + 1, len));
      i += len + 2;
    } else if (c == ';') {
      params.push_back(std::move(current));
      current = {};
      ++i;
    } else {
      if (c == '=' && !current.equalsAt) current.equalsAt = current.text.size();
      current.text.push_back(c);
      ++i;
    }
  }
  // The last parameter is pushed even when it is empty, so a trailing semicolon yields an empty
  // parameter, which the caller skips.
  params.push_back(std::move(current));
  return params;
}

// The list is split at every comma and each entry trimmed; empty entries are dropped, so "a, ,b,"
// gives a and b.
std::vector<std::string> SplitRecipients(std::string_view list) {
  std::vector<std::string> out;
  while (true) {
    auto comma = list.find(',');
    auto one = TrimBlanks(list.substr(0, comma));
    if (!one.empty()) out.emplace_back(one);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

enum class Field { Account, Recipients, Subject, Attachment };

std::optional<Field> FieldNamed(std::string_view name) {
  if (SameLetters(name, "U") || SameLetters(name, "USER")) return Field::Account;
  if (SameLetters(name, "TO")) return Field::Recipients;
  if (SameLetters(name, "S") || SameLetters(name, "SUBJECT")) return Field::Subject;
  if (SameLetters(name, "A") || SameLetters(name, "ATTACH") || SameLetters(name, "FILE"))
    return Field::Attachment;
  return std::nullopt;
}

}  // namespace

std::string_view ArgumentsAfterProgram(std::string_view line, std::string_view ownPath) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (!line.empty() && line.front() == '"') {
    auto close = line.find('"', 1);
    return close == std::string_view::npos ? std::string_view{} : line.substr(close + 1);
  }
  // An unquoted path matches ownPath only when a blank or the end of the line follows it. A longer
  // name that merely begins with ownPath falls through to the cut at the first blank.
  if (!ownPath.empty() && line.size() >= ownPath.size() &&
      SameLetters(line.substr(0, ownPath.size()), ownPath) &&
      (line.size() == ownPath.size() || line[ownPath.size()] == ' '))
    return line.substr(ownPath.size());
  auto blank = line.find(' ');
  return blank == std::string_view::npos ? std::string_view{} : line.substr(blank);
}

MailRequest ParseMailRequest(std::string_view arguments) {
  // Any byte below 0x20, tabs and line breaks included, rejects the whole line.
  for (char c : arguments)
    if (static_cast<unsigned char>(c) < 0x20) throw RequestError("the line holds a control character");

  std::size_t start = std::string_view::npos;
  // The first "/MAIL" in any letter case starts the parameters, and whatever follows it directly
  // belongs to the first parameter.
  for (std::size_t i = 0; i + 5 <= arguments.size(); ++i)
    if (SameLetters(arguments.substr(i, 5), "/MAIL")) {
      start = i + 5;
      break;
    }
  if (start == std::string_view::npos) throw RequestError("no /MAIL request");

  MailRequest request;
  // One flag per Field, indexed by the enum's value, rejects a field given twice, even under two
  // of its names such as U and USER.
  bool seen[4] = {};
  bool sendSeen = false;
  for (const Parameter& p : SplitParameters(arguments.substr(start))) {
    std::string_view text = p.text;
    // A parameter with no unquoted "=" must be either blank, in which case it is skipped, or the
    // word SEND.
    if (!p.equalsAt) {
      auto word = TrimBlanks(text);
      if (word.empty()) continue;
      if (!SameLetters(word, "SEND")) throw RequestError("unknown parameter " + std::string(word));
      if (sendSeen) throw RequestError("SEND given twice");
      sendSeen = request.send = true;
      continue;
    }
    auto name = TrimBlanks(text.substr(0, *p.equalsAt));
    // Only the name is trimmed; the value keeps its blanks, except that each recipient is trimmed
    // by SplitRecipients.
    auto value = text.substr(*p.equalsAt + 1);
    auto field = FieldNamed(name);
    if (!field) throw RequestError("unknown parameter " + std::string(name));
    if (seen[static_cast<int>(*field)]) throw RequestError(std::string(name) + " given twice");
    seen[static_cast<int>(*field)] = true;
    switch (*field) {
      case Field::Account:
        request.account = value;
        break;
      case Field::Recipients:
        request.recipients = SplitRecipients(value);
        break;
      case Field::Subject:
        request.subject = value;
        break;
      case Field::Attachment:
        request.attachment = value;
        break;
    }
  }
  if (request.attachment.empty()) throw RequestError("no file to attach");
  return request;
}

}  // namespace quorvel::standin
