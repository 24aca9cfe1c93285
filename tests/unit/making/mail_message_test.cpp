/*
 * Exercises the mail message building blocks: encoded words for subjects and names, folding of
 * mailbox headers, filename parameters, content types, dates and tokens, and the fixed message
 * head. AttachmentMessage streams that head, the file in base64 and a tail, announcing its Size in
 * advance; the tests read it back through Read and check the size, line lengths and decoded body.
 * Local helpers decode base64, split on CR LF and check encoded words by property, so long or
 * non-ASCII texts need no fixed expected strings. WriteMessageFile and MessageFileName cover how
 * the message lands on disk.
 */
#include "making/mail_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "support/fake_streams.h"
#include "support/fakes.h"

namespace quorvel {
namespace {

using testing::FakeFileContent;
using testing::FakeInputFile;

// Collects 6 bits per alphabet character and emits a byte whenever 8 are available, skipping
// padding, CR LF and anything outside the alphabet, so folded multi-word text decodes as one run.
// Bits shifted out of the top are unused.
std::string Unbase64(std::string_view text) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    const char* p = std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", c);
    // strchr matches the terminator for '\0', so that character is excluded explicitly.
    if (c == '=' || c == 0 || p == nullptr) continue;
    bits = (bits << 6) | static_cast<unsigned>(p - "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// The piece after the last CR LF is always added, so text ending in CR LF yields a trailing empty
// string.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// Every word a whole UTF-8 text, the words together the text, every line short.
void ExpectWellEncoded(const std::string& firstLinePrefix, const std::string& encoded, const std::string& text) {
  std::string joined;
  std::vector<std::string> lines = Lines(firstLinePrefix + encoded);
  for (const std::string& line : lines) {
    EXPECT_LT(line.size(), 76u) << line;
    std::smatch word;
    ASSERT_TRUE(std::regex_search(line, word, std::regex(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"))) << line;
    std::string piece = Unbase64(word[1].str());
    ASSERT_FALSE(piece.empty());
    EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80u) << "a word starts inside a character";
    joined += piece;
  }
  EXPECT_EQ(joined, text);
}

TEST(MailMessageTest, SubjectsPlainOrInEncodedWords) {
  // Plain ASCII that reads back as it stands is passed through unencoded.
  EXPECT_EQ(EncodeUnstructured("Subject", "GMAILFS: /backup/report.zip [48213;a;1]"),
            "GMAILFS: /backup/report.zip [48213;a;1]");
  EXPECT_EQ(EncodeUnstructured("Subject", "Отчёт"), "=?UTF-8?B?0J7RgtGH0ZHRgg==?=");
  // What a reader would not take back as it stands goes encoded.
  for (std::string text : {"a =?UTF-8?B?QQ==?= b", "two  blanks", " leading", "tab\there"})
    ExpectWellEncoded("Subject: ", EncodeUnstructured("Subject", text), text);
  // 200 characters can't fit one line, so even pure ASCII is split across several encoded words.
  std::string longAscii(200, 'x');
  ExpectWellEncoded("Subject: ", EncodeUnstructured("Subject", longAscii), longAscii);
  // Two-, three- and four-byte characters at every offset against the word's end.
  for (std::string unit : {"ж", "中", "😀"}) {
    // Leading 0 to 3 ASCII characters shift where the multi-byte characters fall against each
    // word's end.
    for (int lead = 0; lead < 4; ++lead) {
      std::string text = std::string(lead, 'a');
      for (int i = 0; i < 40; ++i) text += unit;
      ExpectWellEncoded("Subject: ", EncodeUnstructured("Subject", text), text);
    }
  }
}

TEST(MailMessageTest, Mailboxes) {
  EXPECT_EQ(FormatMailbox({"", "a@b.ru"}), "a@b.ru");
  EXPECT_EQ(FormatMailbox({"Ivan \"Iv\" Petrov", "ivan@mail.ru"}), "\"Ivan \\\"Iv\\\" Petrov\" <ivan@mail.ru>");
  // A non-ASCII name becomes an encoded word, and the address moves to a folded continuation line.
  EXPECT_EQ(FormatMailbox({"Иван", "ivan@mail.ru"}), "=?UTF-8?B?0JjQstCw0L0=?=\r\n <ivan@mail.ru>");
  // A long name in words cut after its blanks.
  std::string longName = "Иванов Иван Иванович из отдела снабжения";
  std::string header = FormatMailbox({longName, "x@y.org"});
  ASSERT_EQ(header.substr(header.size() - 12), "\r\n <x@y.org>");
  std::string words = header.substr(0, header.size() - 12);
  ExpectWellEncoded("To: ", words, longName);
  // Offset 10 skips the "=?UTF-8?B?" opener; the first word ends right after the third blank, so
  // words are cut after blanks.
  EXPECT_EQ(Unbase64(words.substr(10, words.find("?=") - 10)), "Иванов Иван Иванович ");
  // Too long for one line: the address goes to the next.
  std::string name(40, 'n'), address = std::string(30, 'a') + "@mail.ru";
  // The quoted name fits, but together with the address it exceeds a line, so the address folds to
  // the next one.
  EXPECT_EQ(FormatMailbox({name, address}), "\"" + name + "\"\r\n <" + address + ">");
}

TEST(MailMessageTest, FileNameParameters) {
  EXPECT_EQ(FilenameParameter("report.zip"), "filename=\"report.zip\"");
  EXPECT_EQ(NameParameter("my report.zip"), "name=\"my report.zip\"");
  // A non-ASCII name or a quote switches to the percent-encoded extended form, while NameParameter
  // uses a quoted encoded word instead.
  EXPECT_EQ(FilenameParameter("отчёт 1.zip"), "filename*0*=UTF-8''%D0%BE%D1%82%D1%87%D1%91%D1%82%201.zip");
  EXPECT_EQ(FilenameParameter("a\"b.txt"), "filename*0*=UTF-8''a%22b.txt");
  EXPECT_EQ(NameParameter("отчёт.zip"), "name=\"=?UTF-8?B?0L7RgtGH0ZHRgi56aXA=?=\"");

  // Long names: numbered sections, a line each, no escape split across two.
  std::string name;
  // Thirty repeats of mixed two- and three-byte text force many numbered sections. Each line must
  // start with its section header, the first with the charset prefix, and a trailing ';' is
  // stripped before decoding.
  for (int i = 0; i < 30; ++i) name += "Съёмка 中 ";
  name += ".jpg";
  std::string parameter = FilenameParameter(name);
  std::vector<std::string> lines = Lines(" " + parameter);
  ASSERT_GT(lines.size(), 5u);
  std::string decoded;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LT(lines[i].size(), 76u);
    std::string head = " filename*" + std::to_string(i) + "*=" + (i == 0 ? "UTF-8''" : "");
    ASSERT_EQ(lines[i].rfind(head, 0), 0u) << lines[i];
    std::string value = lines[i].substr(head.size());
    if (!value.empty() && value.back() == ';') value.pop_back();
    for (std::size_t k = 0; k < value.size(); ++k) {
      if (value[k] == '%') {
        ASSERT_LE(k + 3, value.size()) << "an escape split: " << lines[i];
        decoded += static_cast<char>(std::stoi(value.substr(k + 1, 2), nullptr, 16));
        k += 2;
      } else {
        decoded += value[k];
      }
    }
  }
  EXPECT_EQ(decoded, name);
  std::string nameParameter = NameParameter(name);
  ASSERT_EQ(nameParameter.rfind("name=\"", 0), 0u);
  ASSERT_EQ(nameParameter.back(), '"');
  // Offsets drop the six characters of `name="` and the closing quote, leaving only the encoded
  // words.
  ExpectWellEncoded(" name=\"", nameParameter.substr(6, nameParameter.size() - 7), name);
}

TEST(MailMessageTest, ContentTypeByExtension) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"report.pdf", "application/pdf"},   {"REPORT.PDF", "application/pdf"},
      {"photo.Jpeg", "image/jpeg"},        {"backup.tar.gz", "application/gzip"},
      {"notes.txt", "text/plain"},         {"archive.zip", "application/zip"},
      {"table.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"data.bin", "application/octet-stream"}, {"README", "application/octet-stream"},
      {"trailing.", "application/octet-stream"}, {"zip", "application/octet-stream"},
  };
  // Only the last extension counts, in any case. A name with no extension, a trailing dot or just
  // "zip" falls back to octet-stream.
  for (const Case& c : cases) EXPECT_EQ(ContentTypeFor(c.name), c.type) << c.name;
}

TEST(MailMessageTest, DatesWithTheirOffset) {
  // The offset in minutes becomes a signed HHMM: 180 gives +0300, -330 gives -0530 and 345 gives
  // +0545.
  EXPECT_EQ(FormatMailDate({2026, 12, 13, 9, 8, 42}, 180), "Sun, 13 Dec 2026 09:08:42 +0300");
  EXPECT_EQ(FormatMailDate({2024, 2, 29, 23, 59, 59}, -330), "Thu, 29 Feb 2024 23:59:59 -0530");
  EXPECT_EQ(FormatMailDate({2000, 1, 1, 0, 0, 0}, 0), "Sat, 01 Jan 2000 00:00:00 +0000");
  EXPECT_EQ(FormatMailDate({2027, 3, 1, 12, 0, 5}, 345), "Mon, 01 Mar 2027 12:00:05 +0545");
}

TEST(MailMessageTest, TokensDifferAndFitAMessageId) {
  platform::DateTime now{2026, 12, 13, 9, 8, 42};
  std::string a = NewMessageToken(now), b = NewMessageToken(now);
  EXPECT_NE(a, b);
  // A token is the 14-digit time, a dot and 16 hex digits; two taken at the same time still
  // differ.
  EXPECT_TRUE(std::regex_match(a, std::regex(R"(20261213090842\.[0-9a-f]{16})"))) << a;
}

// The default token is fixed so the head can be compared against an exact string.
MailMessage Sample(std::string token = "20261213090842.00000000000000aa") {
  MailMessage m;
  m.from = {"Архив", "box@xn--e1afmkfd.xn--p1ai"};
  m.to = {{"", "a@b.ru"}, {"Иван Петров", "ivan@mail.ru"}};
  m.subject = "GMAILFS: /backup/report.zip [48213;a;1]";
  m.date = {2026, 12, 13, 9, 8, 42};
  m.utcOffsetMinutes = 180;
  m.token = std::move(token);
  m.attachmentName = "report.zip";
  return m;
}

TEST(MailMessageTest, HeadNamesSenderRecipientsAndTheOneAttachment) {
  // The boundary is built from the token, and the head ends after the attachment part's headers
  // and a blank line, where the base64 body begins.
  std::string head = MessageHead(Sample());
  EXPECT_EQ(head,
            "From: =?UTF-8?B?0JDRgNGF0LjQsg==?=\r\n <box@xn--e1afmkfd.xn--p1ai>\r\n"
            "To: a@b.ru,\r\n =?UTF-8?B?0JjQstCw0L0g0J/QtdGC0YDQvtCy?=\r\n <ivan@mail.ru>\r\n"
            "Subject: GMAILFS: /backup/report.zip [48213;a;1]\r\n"
            "Date: Sun, 13 Dec 2026 09:08:42 +0300\r\n"
            "Message-ID: <20261213090842.00000000000000aa@xn--e1afmkfd.xn--p1ai>\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed;\r\n boundary=\"=_quorvel_20261213090842.00000000000000aa\"\r\n"
            "\r\n"
            "--=_quorvel_20261213090842.00000000000000aa\r\n"
            "Content-Type: application/zip;\r\n name=\"report.zip\"\r\n"
            "Content-Disposition: attachment;\r\n filename=\"report.zip\"\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "\r\n");
}

// Bytes change with position, and the i/251 term shifts the sequence, so a dropped, repeated or
// misplaced byte changes the decoded body.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

struct ReadAll {
  std::optional<std::string> bytes;
  std::string whyNot;
  std::vector<std::size_t> sizes;  // what each Read gave
};

ReadAll ReadWhole(platform::MessageSource& source, std::size_t bufferSize) {
  ReadAll result;
  std::string buffer(bufferSize, '\0');
  std::string all;
  for (;;) {
    std::optional<std::size_t> got = source.Read(buffer.data(), buffer.size(), &result.whyNot);
    if (!got) return result;
    result.sizes.push_back(*got);
    if (*got == 0) break;
    all.append(buffer.data(), *got);
  }
  result.bytes = all;
  return result;
}

TEST(MailMessageTest, SizeIsExactAndTheBodyIsTheFile) {
  // 57 input bytes make one 76-character base64 line, so sizes around 57, 114 and this block probe
  // line and block edges; each runs with two per-read limits of the fake file.
  const std::size_t kBlock = 57 * 2048;
  for (std::size_t size : std::vector<std::size_t>{0, 1, 2, 3, 56, 57, 58, 114, 115, kBlock - 1, kBlock, kBlock + 1,
                                                  std::size_t{1} << 20 | 1}) {
    for (std::size_t mostPerRead : {std::size_t{0}, std::size_t{1000}}) {
      FakeFileContent content{Pattern(size), mostPerRead};
      AttachmentMessage message(Sample(), std::make_unique<FakeInputFile>(content), size);
      std::uint64_t announced = message.Size();
      // An odd buffer size keeps reads from lining up with base64 lines or blocks.
      ReadAll read = ReadWhole(message, 4093);
      ASSERT_TRUE(read.bytes) << size << ": " << read.whyNot;
      ASSERT_EQ(read.bytes->size(), announced) << size;
      EXPECT_EQ(message.Size(), announced) << "the same before and after";

      std::string head = MessageHead(Sample()), tail = MessageTail(Sample(), size);
      ASSERT_EQ(read.bytes->compare(0, head.size(), head), 0);
      ASSERT_EQ(read.bytes->compare(read.bytes->size() - tail.size(), tail.size(), tail), 0);
      std::string body = read.bytes->substr(head.size(), read.bytes->size() - head.size() - tail.size());
      std::vector<std::string> lines = Lines(body);
      EXPECT_EQ(lines.back(), "") << "every line ends with CR LF";
      lines.pop_back();
      for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].size(), i + 1 < lines.size() ? 76u : (size % 57 == 0 ? 76u : (size % 57 + 2) / 3 * 4));
      EXPECT_TRUE(Unbase64(body) == content.bytes) << size;
      // Every Read but the last two (the rest, then 0) fills the whole buffer.
      for (std::size_t i = 0; i + 2 < read.sizes.size(); ++i) ASSERT_EQ(read.sizes[i], 4093u) << size;
    }
  }
}

TEST(MailMessageTest, AFileThatChangesOrFailsEndsTheMessageWithAFailure) {
  struct Case {
    const char* what;
    std::size_t announced;
    FakeFileContent content;
    std::string whyNot;
  } cases[] = {
      {"shorter", 200000, {Pattern(199999)}, kFileChangedWhileRead},
      {"longer", 200000, {Pattern(200001)}, kFileChangedWhileRead},
      {"empty no more", 0, {Pattern(1)}, kFileChangedWhileRead},
      {"a read error", 200000, {Pattern(200000), 0, 150000}, "The device is not ready"},
  };
  for (const Case& c : cases) {
    AttachmentMessage message(Sample(), std::make_unique<FakeInputFile>(c.content), c.announced);
    ReadAll read = ReadWhole(message, 65536);
    EXPECT_FALSE(read.bytes) << c.what;
    EXPECT_EQ(read.whyNot, c.whyNot) << c.what;
    std::string again;
    char buffer[16];
    // After a failure, any further Read keeps failing with the same reason.
    EXPECT_FALSE(message.Read(buffer, sizeof buffer, &again)) << c.what << ": failed stays failed";
    EXPECT_EQ(again, c.whyNot);
  }
}

TEST(MailMessageTest, MessageFilesAreWholeOrAbsent) {
  testing::FakeFileSystem files("C:\\data");
  files.AddFolder("C:\\data\\Письма");
  const std::string path = "C:\\data\\Письма\\report.zip.eml";

  AttachmentMessage good(Sample(), std::make_unique<FakeInputFile>(FakeFileContent{Pattern(3 << 20)}), 3 << 20);
  std::string whyNot;
  // The file's content must equal what a fresh message of the same input reads, and the folder
  // holds only that one file.
  ASSERT_TRUE(WriteMessageFile(files, path, good, &whyNot)) << whyNot;
  AttachmentMessage again(Sample(), std::make_unique<FakeInputFile>(FakeFileContent{Pattern(3 << 20)}), 3 << 20);
  ASSERT_NE(files.Find(path), nullptr);
  EXPECT_TRUE(files.Find(path)->content == ReadWhole(again, 1 << 16).bytes.value());
  EXPECT_EQ(files.FilesIn("C:\\data\\Письма"), std::vector<std::string>{"report.zip.eml"});

  const std::string torn = "C:\\data\\Письма\\torn.eml";
  AttachmentMessage bad(Sample(), std::make_unique<FakeInputFile>(FakeFileContent{Pattern(3 << 20), 0, 2 << 20}),
                        3 << 20);
  // A write that fails part-way leaves no file behind, not even a partial one, and returns the
  // read's reason.
  EXPECT_FALSE(WriteMessageFile(files, torn, bad, &whyNot));
  EXPECT_EQ(whyNot, "The device is not ready");
  EXPECT_EQ(files.FilesIn("C:\\data\\Письма"), std::vector<std::string>{"report.zip.eml"});
}

TEST(MailMessageTest, MessageFileNames) {
  struct Case {
    std::string name;
    int number;
    std::string file;
  } cases[] = {
      {"report.zip", 1, "report.zip.eml"},
      {"report.zip", 3, "report.zip (3).eml"},
      {"отчёт за год.pdf", 1, "отчёт за год.pdf.eml"},
      {"a<b>c:d\"e/f\\g|h?i*j\tk", 1, "a_b_c_d_e_f_g_h_i_j_k.eml"},
      {"  name. . ", 1, "name.eml"},
      {"", 1, "message.eml"},
      {"...", 1, "message.eml"},
      {"CON", 1, "_CON.eml"},
      {"nul.txt", 1, "_nul.txt.eml"},
      {"com1.zip", 1, "_com1.zip.eml"},
      {"console.txt", 1, "console.txt.eml"},
      {std::string(100, 'x') + std::string(50, 'y'), 1, std::string(100, 'x') + std::string(20, 'y') + ".eml"},
  };
  // The cases show the rules: ".eml" appended, " (N)" for numbers above 1, forbidden characters
  // turned into '_', blanks and trailing dots trimmed, "message" when nothing is left, '_' before
  // reserved device stems in any case, and names cut to 120 characters.
  for (const Case& c : cases) EXPECT_EQ(MessageFileName(c.name, c.number), c.file) << c.name;
  // Cut by whole characters, never inside one.
  std::string cyrillic;
  for (int i = 0; i < 130; ++i) cyrillic += "ж";
  std::string file;
  for (int i = 0; i < 120; ++i) file += "ж";
  // 130 two-byte characters come back as 120, the same cap the 150-character ASCII case shows, so
  // the limit counts characters rather than bytes.
  EXPECT_EQ(MessageFileName(cyrillic), file + ".eml");
}

}  // namespace
}  // namespace quorvel
