// The recipients' text read as a list of addresses, for any text at all:
// what it takes is plain ASCII that reads back the same, and a header built
// from it carries no line break but its folds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "making/mail_address.h"
#include "making/mail_message.h"

namespace {

// Stands in for the system's IDNA: refuses some domains, converts the rest.
std::optional<std::string> SomeToAscii(const std::string& domain) {
  if (static_cast<unsigned char>(domain.front()) % 2) return std::nullopt;
  std::string ascii = "xn--";
  for (unsigned char c : domain) ascii += static_cast<char>('a' + c % 26);
  return ascii.substr(0, 30) + ".example";
}

bool IsPlainAscii(const std::string& s) {
  for (char c : s)
    if (c <= 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  quorvel::AddressList list = quorvel::ParseAddressList(text, SomeToAscii);
  FUZZ_CHECK(!list.addresses.empty() || list.firstBad);
  FUZZ_CHECK(quorvel::RecipientsMistake(text, SomeToAscii).has_value() == list.firstBad.has_value());
  for (const quorvel::MailAddress& mailbox : list.addresses) {
    FUZZ_CHECK(IsPlainAscii(mailbox.address) && mailbox.address.size() <= 254);
    FUZZ_CHECK(mailbox.address.find('@') == mailbox.address.rfind('@'));
    std::optional<quorvel::MailAddress> again = quorvel::ParseMailbox(mailbox.address, SomeToAscii);
    FUZZ_CHECK(again && again->address == mailbox.address);
    std::string header = quorvel::FormatMailbox(mailbox);
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == '\r') FUZZ_CHECK(header.compare(i, 3, "\r\n ") == 0);
      if (header[i] == '\n') FUZZ_CHECK(i > 0 && header[i - 1] == '\r');
    }
  }
  return 0;
}
