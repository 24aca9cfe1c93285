#pragma once
// The recipients of a message sent through an SMTP server: the text of
// "Получатель" read as a list of addresses, and the check made at start.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct MailAddress {
  std::string name;     // the display name as typed, may be empty
  std::string address;  // plain ASCII: the domain already in its ASCII (punycode) form
};

// Turns a domain beyond ASCII into its ASCII form (IDNA, "xn--" labels), or
// nothing when it is no valid name. The system does this on Windows
// (IdnToAscii); tests pass a table.
using DomainToAscii = std::function<std::optional<std::string>(const std::string& domain)>;

// One entry: "a@b.ru" or "Имя <a@b.ru>" (the name may stand in double
// quotes). Nothing when it is no address: the local part must be a plain
// ASCII dot-atom, since a local part beyond ASCII needs SMTPUTF8, which
// servers need not offer; the domain must have at least two labels.
std::optional<MailAddress> ParseMailbox(std::string_view entry, const DomainToAscii& toAscii);

struct AddressList {
  std::vector<MailAddress> addresses;
  // The first entry that is no address, trimmed, as typed.
  std::optional<std::string> firstBad;
};

// Entries are separated by commas or semicolons outside double quotes;
// empty entries are skipped. A text without any entry is itself the bad one.
AddressList ParseAddressList(std::string_view text, const DomainToAscii& toAscii);

// "Неверный адрес получателя: «…»." for the first entry that is no address;
// nothing when every entry is one.
std::optional<std::string> RecipientsMistake(std::string_view text, const DomainToAscii& toAscii);

}  // namespace quorvel
