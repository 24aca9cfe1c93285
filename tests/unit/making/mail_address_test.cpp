/*
 * Checks ParseMailbox, ParseAddressList and RecipientsMistake against a small fixed domain
 * converter. The cases cover which entries are accepted, with display name and address split apart
 * and non-ASCII domains converted, and which are refused. They also cover how a list splits and
 * which message names the first bad entry, quoted as typed.
 */
#include "making/mail_address.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The system's IDNA conversion for the few domains the tests use.
std::optional<std::string> TableToAscii(const std::string& domain) {
  // Every other domain gets nullopt, which the parser treats as a domain it can't convert, so one
  // entry in the refused list fails for that reason.
  if (domain == "пример.рф") return "xn--e1afmkfd.xn--p1ai";
  if (domain == "почта.example") return "xn--80a1acny.example";
  return std::nullopt;
}

TEST(MailAddressTest, EntriesThatAreAddresses) {
  struct Case {
    const char* entry;
    const char* name;
    const char* address;
  } cases[] = {
      {"a@b.ru", "", "a@b.ru"},
      {"  first.last+tag@mail.example.com\t", "", "first.last+tag@mail.example.com"},
      {"Иван Петров <ivan@mail.ru>", "Иван Петров", "ivan@mail.ru"},
      {"\"Петров, Иван \\\"Ив\\\"\" <ivan@mail.ru>", "Петров, Иван \"Ив\"", "ivan@mail.ru"},
      {"<ivan@mail.ru>", "", "ivan@mail.ru"},
      {"Ivan< ivan@mail.ru >", "Ivan", "ivan@mail.ru"},
      {"ivan@пример.рф", "", "ivan@xn--e1afmkfd.xn--p1ai"},
      {"Почта <box@почта.example>", "Почта", "box@xn--80a1acny.example"},
      {"o'brien!#$%&*/=?^_`{|}~-@x-1.example", "", "o'brien!#$%&*/=?^_`{|}~-@x-1.example"},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa@b.ru", "",  // 64
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa@b.ru"},
  };
  // Accepted cases include a quoted name whose escaped quotes are unescaped, blanks inside the
  // angle brackets dropped, and a local part of exactly 64 characters; 65 is refused below.
  for (const Case& c : cases) {
    std::optional<MailAddress> parsed = ParseMailbox(c.entry, TableToAscii);
    ASSERT_TRUE(parsed) << c.entry;
    EXPECT_EQ(parsed->name, c.name) << c.entry;
    EXPECT_EQ(parsed->address, c.address) << c.entry;
  }
}

TEST(MailAddressTest, EntriesThatAreNoAddress) {
  const char* cases[] = {
      "",
      "ivan",
      "ivan@",
      "@mail.ru",
      "ivan@mail",             // one label
      "a..b@mail.ru",
      ".a@mail.ru",
      "a.@mail.ru",
      "a b@mail.ru",
      "a@b@mail.ru",
      "иван@mail.ru",          // beyond ASCII before "@": only with SMTPUTF8
      "ivan@неизвестно.рф",    // the system can't convert it
      "ivan@-mail.ru",
      "ivan@mail-.ru",
      "ivan@mail..ru",
      "ivan@mail_box.ru",
      "ivan@[192.168.0.1]",
      "Ivan <ivan@mail.ru",
      "Ivan ivan@mail.ru>",
      "\"Ivan <ivan@mail.ru>",
      "Iv\"an <ivan@mail.ru>",
      "ivan@mail.ru\r\nBcc: x@y.ru",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa@b.ru",  // 65
      "a@bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.ru",   // a label of 64
  };
  for (const char* entry : cases) EXPECT_FALSE(ParseMailbox(entry, TableToAscii)) << entry;
  // With no converter at all, a domain beyond ASCII is refused instead of passed through.
  EXPECT_FALSE(ParseMailbox("ivan@пример.рф", nullptr)) << "no converter: no domain beyond ASCII";
}

TEST(MailAddressTest, ListSplitsAtCommasAndSemicolonsOutsideQuotes) {
  // Empty pieces between separators and trailing separators are skipped, and the comma inside the
  // quoted name doesn't split it.
  AddressList list =
      ParseAddressList(" a@b.ru;\"Петров, Иван\" <ivan@mail.ru> ,, ; c@пример.рф; ", TableToAscii);
  EXPECT_FALSE(list.firstBad);
  ASSERT_EQ(list.addresses.size(), 3u);
  EXPECT_EQ(list.addresses[0].address, "a@b.ru");
  EXPECT_EQ(list.addresses[1].name, "Петров, Иван");
  EXPECT_EQ(list.addresses[1].address, "ivan@mail.ru");
  EXPECT_EQ(list.addresses[2].address, "c@xn--e1afmkfd.xn--p1ai");
}

TEST(MailAddressTest, TheFirstBadEntryIsNamedAsTyped) {
  struct Case {
    const char* text;
    const char* mistake;  // nullptr: none
  } cases[] = {
      {"a@b.ru, c@d.ru", nullptr},
      {"a@b.ru, плохой адрес ; x@y ; c@d.ru", "Неверный адрес получателя: «плохой адрес»."},
      {"Иван <ivan@mail.ru", "Неверный адрес получателя: «Иван <ivan@mail.ru»."},
      {" , ;", "Неверный адрес получателя: «, ;»."},
      {"\"a@b.ru, c@d.ru", "Неверный адрес получателя: «\"a@b.ru, c@d.ru»."},
      {"archive", "Неверный адрес получателя: «archive»."},
  };
  // The mistake names only the first bad entry, trimmed: "x@y" after it goes unmentioned. An
  // unclosed quote runs to the end, so its comma never splits the text.
  for (const Case& c : cases) {
    std::optional<std::string> mistake = RecipientsMistake(c.text, TableToAscii);
    if (c.mistake == nullptr) {
      EXPECT_FALSE(mistake) << c.text;
    } else {
      EXPECT_EQ(mistake.value_or("none"), c.mistake) << c.text;
    }
  }
}

}  // namespace
}  // namespace quorvel
