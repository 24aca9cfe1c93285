// Writes messages as the SMTP route builds them into a folder, each file's
// bytes beside its message, and what a reader must find in each into
// expected.json, for check_messages.py to read back with Python's email.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "making/mail_command.h"
#include "making/mail_message.h"
#include "support/fake_streams.h"

namespace {

using quorvel::MailAddress;

// Resolver passed to ParseAddressList. It knows only the one non-ASCII domain used in the samples;
// any other domain gives nullopt.
std::optional<std::string> TableToAscii(const std::string& domain) {
  if (domain == "пример.рф") return "xn--e1afmkfd.xn--p1ai";
  return std::nullopt;
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

struct Sample {
  std::string recipients;  // as typed into "Получатель"
  quorvel::SubjectChoice choice;
  std::string folder, otherSubject, fileName;
  // The attachment's length in bytes; main generates that many bytes for the sample.
  std::size_t size;
};

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means wrong usage. Every other failure returns 1 and names the sample on stderr.
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_messages <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  std::string longName;
  // Repetition makes a file name and a subject each several hundred bytes long, far longer than
  // one header line.
  for (int i = 0; i < 12; ++i) longName += "Очень длинное имя файла 中文 ";
  longName += "конец.pdf";
  std::string longSubject;
  for (int i = 0; i < 20; ++i) longSubject += "Тема письма " + std::to_string(i) + " 한국어, ";
  const std::vector<Sample> samples = {
      {"a@b.ru", quorvel::SubjectChoice::GmailDrive, "backup", "", "report.zip", 48213},
      {"Иван Петров <ivan@mail.ru>; box@пример.рф", quorvel::SubjectChoice::GmailDrive, "Архив 2026",
       "", "отчёт за год.xlsx", 1},
      {"\"Petrov, Ivan\" <ivan@mail.ru>, Иванов Иван Иванович из отдела снабжения <x@y.org>", quorvel::SubjectChoice::FileName, "", "",
       "日本語のファイル名 with blanks.txt", 0},
      {"a@b.ru", quorvel::SubjectChoice::Other, "", longSubject, longName, 100001},
      {"a@b.ru", quorvel::SubjectChoice::Other, "", "  two  blanks =?x?= and \"quotes\"  ",
       "a \"quoted\"  name;x=1.bin", 58},
      {"Ivan Petrovich Sidorov-Zadunaisky <ivan.petrovich.sidorov-zadunaisky@mail.example.com>",
       quorvel::SubjectChoice::FileName, "", "", std::string(150, 'n') + ".jpg", 57},
  };

  std::ofstream expected(folder + "/expected.json", std::ios::binary);
  expected << "[\n";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    std::string bytes(s.size, '\0');
    // The sample index offsets the pattern so no two attachments are equal. Sample index 1 begins
    // 1, 8, 15. Each file is saved as N.bin, numbered from 1, beside N.eml.
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 7 + i) & 0xFF);
    std::string base = folder + "/" + std::to_string(i + 1);
    std::ofstream(base + ".bin", std::ios::binary) << bytes;

    quorvel::MailCommandInputs in;
    in.subject = s.choice;
    in.receivingFolder = s.folder;
    in.otherSubject = s.otherSubject;
    in.fileName = s.fileName;
    in.fileSize = s.size;
    quorvel::MailMessage message;
    message.from = {"Архив Quorvel", "sender@xn--e1afmkfd.xn--p1ai"};
    quorvel::AddressList list = quorvel::ParseAddressList(s.recipients, TableToAscii);
    // A recipient text that does not parse stops the whole run, since its expected entry could not
    // be written.
    if (list.firstBad) {
      std::fprintf(stderr, "not an address: %s\n", list.firstBad->c_str());
      return 1;
    }
    message.to = list.addresses;
    message.subject = quorvel::MailSubject(in);
    // The last date field is the sample index, so each message's date differs, and the token is
    // made from that date.
    message.date = {2026, 12, 13, 9, 8, static_cast<int>(i)};
    message.utcOffsetMinutes = 180;
    message.token = quorvel::NewMessageToken(message.date);
    message.attachmentName = s.fileName;

    quorvel::AttachmentMessage source(
        message, std::make_unique<quorvel::testing::FakeInputFile>(quorvel::testing::FakeFileContent{bytes, 4000}),
        bytes.size());
    std::ofstream eml(base + ".eml", std::ios::binary);
    std::string whyNot;
    // Every block goes straight into the .eml file; the lambda turns a failed stream write into
    // false.
    if (!quorvel::CopyMessage(
            source, [&](std::string_view block) { return static_cast<bool>(eml.write(block.data(), block.size())); },
            &whyNot)) {
      std::fprintf(stderr, "%s: %s\n", base.c_str(), whyNot.c_str());
      return 1;
    }
    eml.close();
    // Opening at the end makes tellg the file's length. It must equal the size that source
    // announced before writing.
    std::ifstream written(base + ".eml", std::ios::binary | std::ios::ate);
    if (static_cast<std::uint64_t>(written.tellg()) != source.Size()) {
      std::fprintf(stderr, "%s: size announced %llu, written %lld\n", base.c_str(),
                   static_cast<unsigned long long>(source.Size()), static_cast<long long>(written.tellg()));
      return 1;
    }

    // One JSON object per sample. It gives both file names, the subject as MailSubject built it,
    // the attachment name, the content type chosen for that name, and each recipient as a [name,
    // address] pair.
    expected << " {\"eml\": " << Json(std::to_string(i + 1) + ".eml") << ", \"bin\": "
             << Json(std::to_string(i + 1) + ".bin") << ", \"subject\": " << Json(message.subject)
             << ", \"name\": " << Json(s.fileName) << ", \"type\": " << Json(quorvel::ContentTypeFor(s.fileName))
             << ", \"to\": [";
    for (std::size_t k = 0; k < list.addresses.size(); ++k)
      expected << (k ? ", " : "") << "[" << Json(list.addresses[k].name) << ", " << Json(list.addresses[k].address)
               << "]";
    // A comma is written between objects but not after the last one, so the array stays valid
    // JSON.
    expected << "]}" << (i + 1 < samples.size() ? "," : "") << "\n";
  }
  expected << "]\n";
  // Returns 1 if any write to expected.json failed along the way.
  return expected ? 0 : 1;
}
