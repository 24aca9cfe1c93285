#pragma once
// A message sent through an SMTP server for one file: RFC 5322 headers with
// MIME (RFC 2045-2047, 2231), the file as the one base64 attachment and no
// text body. The file is read in blocks as the message goes, so its size
// costs no memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "making/mail_address.h"
#include "platform/platform.h"
#include "platform/smtp.h"
#include "platform/text.h"  // Base64

namespace quorvel {

// An unstructured header value (the subject): as it stands when plain ASCII
// that a reader takes back unchanged and that fits the line, else RFC 2047
// encoded words of UTF-8 (base64), one to a folded line, each line shorter
// than 76 characters, no character split across two words. headerName
// counts for the first line.
std::string EncodeUnstructured(std::string_view headerName, std::string_view text);

// A mailbox for From and To: "\"Name\" <a@b>", the name in encoded words
// when beyond plain ASCII, or the bare "<a@b>".
std::string FormatMailbox(const MailAddress& mailbox);

// The file name parameters of the attachment's part, each starting on a
// line of its own: for Content-Type the name in RFC 2047 words inside
// quotes (read by older mail programs), for Content-Disposition RFC 2231
// (filename*0*=UTF-8''…, in sections where long). A short plain ASCII name
// stays a plain quoted string in both.
std::string NameParameter(std::string_view name);
std::string FilenameParameter(std::string_view name);

// By the name's extension for the common types, else application/octet-stream.
std::string ContentTypeFor(std::string_view fileName);

// "Sun, 13 Dec 2026 09:08:42 +0300": local time and its offset from UTC.
std::string FormatMailDate(const platform::DateTime& local, int utcOffsetMinutes);

// Time and 64 random bits from the system's source: "20261213090842.1f3a…".
// Unique among messages of this and any other run: two messages share it
// only if their random bits collide within the same second.
std::string NewMessageToken(const platform::DateTime& now);

struct MailMessage {
  MailAddress from;
  std::vector<MailAddress> to;
  std::string subject;
  platform::DateTime date;  // local time
  int utcOffsetMinutes = 0;
  std::string token;  // from NewMessageToken: the Message-ID's left part and the boundary
  std::string attachmentName;
};

// Everything before the file's base64 lines, and everything after them.
std::string MessageHead(const MailMessage& message);
std::string MessageTail(const MailMessage& message, std::uint64_t fileSize);

// The number of bytes of fileSize bytes in base64 lines of 76 characters and CR LF.
std::uint64_t Base64LinesSize(std::uint64_t fileSize);

// The text given when the file's size differs from the one announced.
extern const char* const kFileChangedWhileRead;

// The whole message, the file read from file in blocks. Its Size is known
// from fileSize before anything is read; a file that turns out shorter or
// longer, or a read that fails, makes Read fail (and every Read after it),
// so no torn message passes as whole.
class AttachmentMessage : public platform::MessageSource {
 public:
  AttachmentMessage(const MailMessage& message, std::unique_ptr<platform::InputFile> file, std::uint64_t fileSize);

  std::uint64_t Size() const override;
  std::optional<std::size_t> Read(char* buffer, std::size_t size, std::string* whyNot) override;

 private:
  bool Refill(std::string* whyNot);
  bool ReadBlock(std::string* whyNot);

  enum class Stage { Head, Body, Tail, Done, Failed };
  Stage stage_ = Stage::Head;
  std::string head_, tail_;
  std::unique_ptr<platform::InputFile> file_;
  std::uint64_t fileSize_ = 0;
  std::uint64_t fileRead_ = 0;
  std::uint64_t size_ = 0;
  std::string raw_;      // one block of the file
  std::string pending_;  // what Read hands out next
  std::size_t pendingAt_ = 0;
  std::string failure_;
};

// Hands a whole message to write in blocks of about a megabyte; false when
// the message can't be read (whyNot: why) or write refuses a block.
bool CopyMessage(platform::MessageSource& message, const std::function<bool(std::string_view)>& write,
                 std::string* whyNot);

// Writes the message to path (an .eml file) under a temporary name first,
// renamed into place only when whole; on a failure nothing stays.
bool WriteMessageFile(platform::FileSystem& files, const std::string& path, platform::MessageSource& message,
                      std::string* whyNot);

// A file name for the message of an attachment: the name with what Windows
// can't have in a name replaced by "_", at most 120 characters, never a
// device name, plus ".eml"; number > 1 adds " (number)" before the extension.
std::string MessageFileName(std::string_view attachmentName, int number = 1);

}  // namespace quorvel
