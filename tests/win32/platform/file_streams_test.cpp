/*
 * Checks the Windows file-stream layer and the system's domain-to-ASCII conversion against real
 * files in a scratch folder. Each test writes its input with WriteBytes and opens it through
 * Win32FileStreams::OpenForReading, whose InputFile reports how many bytes each Read delivered and
 * fills whyNot with the system's error text on failure. One test hands such a file to
 * AttachmentMessage and WriteMessageFile and checks the written message against the size the
 * caller declared. The last test runs SystemDomainToAscii alone and as the converter ParseMailbox
 * is given.
 */
#include <gtest/gtest.h>

#include "making/mail_message.h"
#include "platform/win32/win32_platform.h"
#include "support/win32_scratch.h"

namespace quorvel::win32 {
namespace {

using testing::ScratchFolder;
using testing::WriteBytes;

// Byte i is the low 8 bits of i*31 + i/256, so i=1 gives 31 and i=2 gives 62; the i/256 term makes
// bytes 256 apart differ by one instead of repeating.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 256);
  return bytes;
}

TEST(Win32FileStreamsTest, ReadsAFileInBlocksToItsEnd) {
  ScratchFolder dir;
  Win32FileStreams streams;
  const std::string path = dir / "отчёт за год.bin";
  // 300001 is 4*65536 + 37857, not a whole number of blocks, so the loop must handle a short count
  // before the 0 that ends it.
  const std::string bytes = Pattern(300001);
  ASSERT_TRUE(WriteBytes(path, bytes));

  std::string whyNot;
  std::unique_ptr<platform::InputFile> file = streams.OpenForReading(path, &whyNot);
  ASSERT_NE(file, nullptr) << whyNot;
  std::string read;
  char block[65536];
  for (;;) {
    std::optional<std::size_t> got = file->Read(block, sizeof block, &whyNot);
    ASSERT_TRUE(got) << whyNot;
    if (*got == 0) break;
    read.append(block, *got);
  }
  EXPECT_TRUE(read == bytes);
  // A Read past the end still succeeds and keeps returning 0 instead of failing.
  EXPECT_EQ(file->Read(block, sizeof block, &whyNot), std::optional<std::size_t>(0));
}

TEST(Win32FileStreamsTest, OthersMayReadButNotChangeTheFileMeanwhile) {
  ScratchFolder dir;
  Win32FileStreams streams;
  const std::string path = dir / "a.bin";
  ASSERT_TRUE(WriteBytes(path, "abc"));
  std::string whyNot;
  std::unique_ptr<platform::InputFile> file = streams.OpenForReading(path, &whyNot);
  ASSERT_NE(file, nullptr) << whyNot;

  // A new opener that shares only reading is refused if any handle already has write access, so
  // this success shows the stream's handle reads without writing and shares reading.
  HANDLE reader = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  // The writer offers to share both ways and is still refused, so the stream's handle does not
  // grant write sharing while it is open.
  HANDLE writer = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
}

TEST(Win32FileStreamsTest, AMessageOfARealFileWrittenToAnEmlFile) {
  ScratchFolder dir;
  Win32FileStreams streams;
  Win32FileSystem files;
  const std::string path = dir / "отчёт.pdf";
  const std::string bytes = Pattern(200000);
  ASSERT_TRUE(WriteBytes(path, bytes));
  MailMessage message;
  message.from = {"", "box@mail.ru"};
  message.to = {{"", "a@b.ru"}};
  message.subject = "отчёт.pdf";
  message.token = "t1";
  message.attachmentName = "отчёт.pdf";

  std::string whyNot;
  // The message gets the opened file and a declared byte count; the wrong-size case below shows
  // the write checks the bytes it reads against that count.
  AttachmentMessage fromDisk(message, streams.OpenForReading(path, &whyNot), bytes.size());
  ASSERT_TRUE(WriteMessageFile(files, dir / "отчёт.pdf.eml", fromDisk, &whyNot)) << whyNot;
  std::string eml = testing::ReadBytes(dir / "отчёт.pdf.eml");
  EXPECT_EQ(eml.size(), fromDisk.Size());
  EXPECT_EQ(eml.substr(0, MessageHead(message).size()), MessageHead(message));
  // 57 source bytes encode to 76 Base64 characters, and the CRLF makes the 78 bytes compared
  // directly after the head.
  EXPECT_EQ(eml.substr(MessageHead(message).size(), 78), Base64(bytes.substr(0, 57)) + "\r\n");
  EXPECT_FALSE(testing::Exists(dir / "отчёт.pdf.eml.part"));

  // A size that is not the file's: no message file.
  AttachmentMessage wrongSize(message, streams.OpenForReading(path, &whyNot), bytes.size() - 1);
  // The file holds one byte more than declared, so the write fails with kFileChangedWhileRead and
  // leaves neither the message nor its ".part" file.
  EXPECT_FALSE(WriteMessageFile(files, dir / "wrong.eml", wrongSize, &whyNot));
  EXPECT_EQ(whyNot, kFileChangedWhileRead);
  EXPECT_FALSE(testing::Exists(dir / "wrong.eml"));
  EXPECT_FALSE(testing::Exists(dir / "wrong.eml.part"));
}

TEST(Win32FileStreamsTest, AFileThatCannotBeOpenedSaysWhy) {
  ScratchFolder dir;
  Win32FileStreams streams;
  std::string whyNot;
  EXPECT_EQ(streams.OpenForReading(dir / "missing.bin", &whyNot), nullptr);
  EXPECT_FALSE(whyNot.empty());
  EXPECT_EQ(whyNot, WindowsErrorText(ERROR_FILE_NOT_FOUND));
}

TEST(Win32SystemDomainToAsciiTest, TheSystemsAsciiFormOfADomain) {
  // Labels with non-ASCII letters come back in the system's ASCII form and an all-ASCII name
  // unchanged; a blank, a slash or an empty name gives no value.
  EXPECT_EQ(SystemDomainToAscii("пример.рф").value_or("none"), "xn--e1afmkfd.xn--p1ai");
  EXPECT_EQ(SystemDomainToAscii("Почта.example").value_or("none"), "xn--80a1acny.example");
  EXPECT_EQ(SystemDomainToAscii("mail.ru").value_or("none"), "mail.ru");
  EXPECT_FALSE(SystemDomainToAscii("при мер.рф")) << "a blank is no part of a host name";
  EXPECT_FALSE(SystemDomainToAscii("пример/.рф"));
  EXPECT_FALSE(SystemDomainToAscii(""));
  // As the recipients' list uses it.
  EXPECT_EQ(ParseMailbox("Иван <ivan@пример.рф>", SystemDomainToAscii).value_or(MailAddress{}).address,
            "ivan@xn--e1afmkfd.xn--p1ai");
}

}  // namespace
}  // namespace quorvel::win32
