/*
 * Parses the output of WriteMessage back with small helpers. DecodeBase64 undoes base64, skipping
 * anything outside the alphabet; HeaderText unfolds a header and decodes UTF-8 B encoded words;
 * Split cuts the header block into name-to-raw-value pairs plus the body. The checks cover CR LF
 * line ends and line length, header round trips including display-name quoting, attachment round
 * trips around the 57 bytes that fill one base64 line, RFC 2231 file names and padding.
 */
#include "message_writer.h"

#include <gtest/gtest.h>

#include <map>

namespace quorvel::standin {
namespace {

std::string DecodeBase64(std::string_view text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // bits gains 6 per letter. Once 8 or more are held, the top 8 form a byte and count keeps the
  // rest. For example "Zg" is 25 and 32, which makes 12 bits; (1632 >> 4) & 0xFF is 102, 'f', and
  // the 4 leftover bits are dropped.
  unsigned bits = 0, count = 0;
  for (char c : text) {
    auto v = alphabet.find(c);
    if (v == std::string::npos) continue;  // padding and line ends
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// A header's value unfolded, its encoded words decoded (adjacent words join
// without the folding blank, as RFC 2047 asks).
std::string HeaderText(std::string_view value) {
  std::string out;
  std::size_t i = 0;
  while (i < value.size()) {
    if (value.substr(i, 10) == "=?UTF-8?B?") {
      // Every encoded word in the input must be closed by "?=".
      auto end = value.find("?=", i + 10);
      out += DecodeBase64(value.substr(i + 10, end - i - 10));
      i = end + 2;
      // A fold between two encoded words is dropped whole. A fold before plain text reaches the CR
      // LF branch, which removes only the CR LF and keeps the blank.
      if (value.substr(i, 3) == "\r\n " && value.substr(i + 3, 2) == "=?") i += 3;
    } else if (value.substr(i, 2) == "\r\n") {
      i += 2;
    } else {
      out += value[i++];
    }
  }
  return out;
}

struct Parsed {
  std::map<std::string, std::string> headers;  // raw values, folding kept
  std::string body;
};

// Reads lines up to the first empty one. A line starting with a blank continues the previous
// header with its CR LF kept; any other line splits at the first ": ". A repeated header name
// keeps only the later value.
Parsed Split(const std::string& message) {
  Parsed p;
  std::size_t pos = 0;
  std::string last;
  while (true) {
    auto end = message.find("\r\n", pos);
    std::string line = message.substr(pos, end - pos);
    pos = end + 2;
    if (line.empty()) break;
    if (line[0] == ' ') {
      p.headers[last] += "\r\n" + line;
    } else {
      auto colon = line.find(": ");
      last = line.substr(0, colon);
      p.headers[last] = line.substr(colon + 2);
    }
  }
  p.body = message.substr(pos);
  return p;
}

Message Sample() {
  Message m;
  m.account = "Storage";
  m.recipients = {"archive"};
  m.subject = "GMAILFS: /backup/report.zip [48213;a;1]";
  // Going by the Date header expected below, the fields run year, month, day, weekday (3 for
  // Wednesday), hour, minute, second.
  m.date = {2024, 5, 1, 3, 9, 5, 7};
  m.uniqueId = "20240501-090507-123-42";
  m.attachmentName = "report.zip";
  return m;
}

TEST(MessageWriter, EveryLineEndsInCrlfAndStaysShort) {
  std::string bytes(1000, '\0');
  // 7 shares no factor with 256, so 1000 steps cover every byte value in the attachment.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  Message m = Sample();
  m.account = "Почтовый ящик для хранения файлов";
  m.subject = "GMAILFS: /Архив/" + std::string(60, 'x') + "Отчёт за май.zip [48213;a;1]";
  m.attachmentName = "Очень длинное имя вложения, которое не поместится в одну строку.zip";
  m.attachmentBytes = bytes;
  std::string text = WriteMessage(m);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    // Each LF must follow a CR. Each line, without its CR LF, may hold at most 78 characters, the
    // RFC 5322 limit.
    EXPECT_EQ(text[i - 1], '\r') << "bare line feed at " << i;
    EXPECT_LE(i - 1 - start, 78u) << text.substr(start, i - start);
    start = i + 1;
  }
}

TEST(MessageWriter, HeadersReadBack) {
  struct Case {
    const char* account;
    const char* subject;
    const char* fromText;
  };
  // A plain ASCII name is quoted, a non-ASCII one goes as an encoded word without quotes, and an
  // empty one leaves only the address. Inner quotes are backslash-escaped. The mailbox is the
  // name's ASCII letters lower-cased, or "account" when none are left. The literal "=?UTF-8?B?x?="
  // and the leading blanks must read back as written, so that subject cannot go out unencoded.
  const Case cases[] = {
      {"Storage", "GMAILFS: /backup/report.zip [48213;a;1]", "\"Storage\" <storage@standin.invalid>"},
      {"Почта", "Отчёт за май", "Почта <account@standin.invalid>"},
      {"", "  leading blanks and =?UTF-8?B?x?= kept ", "<account@standin.invalid>"},
      {"My \"Box\"", "", "\"My \\\"Box\\\"\" <mybox@standin.invalid>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    Message m = Sample();
    m.account = c.account;
    m.subject = c.subject;
    m.recipients = {"a@x.org", "Иван <i@y.org>"};
    Parsed p = Split(WriteMessage(m));
    EXPECT_EQ(HeaderText(p.headers["Subject"]), c.subject);
    EXPECT_EQ(HeaderText(p.headers["From"]), c.fromText);
    EXPECT_EQ(HeaderText(p.headers["To"]), "a@x.org, Иван <i@y.org>");
    // Date and Message-ID are compared raw, so they must not be folded.
    EXPECT_EQ(p.headers["Date"], "Wed, 01 May 2024 09:05:07 +0000");
    EXPECT_EQ(p.headers["Message-ID"], "<20240501-090507-123-42@standin.invalid>");
  }
}

TEST(MessageWriter, AttachmentRoundTripsWithItsName) {
  // Size 0 gives an empty part, and 57 bytes fill exactly one 76-character base64 line, with 56
  // and 58 on either side.
  for (std::size_t size : {0u, 1u, 2u, 3u, 56u, 57u, 58u, 4000u}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    Message m = Sample();
    m.attachmentBytes = bytes;
    Parsed p = Split(WriteMessage(m));
    // The boundary comes from uniqueId and contains '_', which no base64 line can contain.
    const std::string boundary = "--=_standin_20240501-090507-123-42";
    EXPECT_EQ(p.headers["Content-Type"],
              "multipart/mixed;\r\n boundary=\"=_standin_20240501-090507-123-42\"");
    auto partStart = p.body.find(boundary + "\r\n");
    auto partEnd = p.body.find("\r\n" + boundary + "--\r\n");
    ASSERT_NE(partStart, std::string::npos);
    ASSERT_NE(partEnd, std::string::npos);
    Parsed part =
        Split(p.body.substr(partStart + boundary.size() + 2, partEnd - partStart - boundary.size()));
    EXPECT_EQ(part.headers["Content-Transfer-Encoding"], "base64");
    EXPECT_EQ(part.headers["Content-Disposition"], "attachment;\r\n filename=\"report.zip\"");
    EXPECT_EQ(DecodeBase64(part.body), bytes);
  }
}

TEST(MessageWriter, NonAsciiFileNameUsesPercentEncodedSections) {
  Message m = Sample();
  m.attachmentName = "Отчёт за май.zip";
  std::string text = WriteMessage(m);
  // A non-ASCII name goes out as RFC 2231 sections, UTF-8 percent-encoded with blanks as %20. Only
  // the first section carries the charset, every section but the last ends in ';', and each sits
  // on its own short line.
  EXPECT_NE(text.find("attachment;\r\n filename*0*=UTF-8''%D0%9E%D1%82%D1%87%D1%91%D1%82%20%D0%B7;\r\n"
                      " filename*1*=%D0%B0%20%D0%BC%D0%B0%D0%B9.zip\r\n"),
            std::string::npos)
      << text;
}

TEST(MessageWriter, Base64Padding) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  // Four bytes leave one byte over, which gives two '=' of padding.
  EXPECT_EQ(Base64("\xff\xfe\xfd\xfc"), "//79/A==");
}

}  // namespace
}  // namespace quorvel::standin
