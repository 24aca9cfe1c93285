/*
 * Builds a mail message with one base64 attachment and no text body, then streams or saves it. The
 * helpers compose the header values: encoded words, RFC 2231 filename sections, content type, date
 * and token. MessageHead and MessageTail give the text around the file's base64 lines.
 * AttachmentMessage hands out head, body blocks and tail through Read, with Refill moving from
 * stage to stage and ReadBlock reading and encoding one block of the file, while Size is known
 * before any read. CopyMessage and WriteMessageFile pull a MessageSource into a ".part" file that
 * is renamed only when whole, and MessageFileName names that file.
 */
#include "making/mail_message.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/text.h"

namespace quorvel {
namespace {

constexpr std::string_view kCrlf = "\r\n";
// 39 bytes make 52 base64 characters: a word of 64, so "Subject: " and a
// word stay below 76 characters.
constexpr std::size_t kBytesPerWord = 39;
// 57 is a multiple of 3, so no line but the file's last needs base64 padding. kBlockBytes is 2048
// such lines, so a block always ends at a line's end.
constexpr std::size_t kBytesPerLine = 57;  // 76 base64 characters
// About 160 KB of base64 a block, whatever the file's size.
constexpr std::size_t kBlockBytes = kBytesPerLine * 2048;

bool IsPrintableAscii(std::string_view s) {
  // A byte with the high bit set fails one of the two tests whether char is signed or not, so any
  // non-ASCII text counts as not printable.
  for (char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Encoded words of at most kBytesPerWord bytes, one to a line; a reader
// joins adjacent words without the folding blank between them. A name
// (atBlanks) is cut after a blank where it has one: some readers, Python's
// email among them, put a blank between the words of a name.
std::string EncodedWords(std::string_view text, bool atBlanks = false) {
  // Empty text still gives one encoded word, with nothing inside it.
  if (text.empty()) return "=?UTF-8?B?" "?=";
  std::string out;
  while (!text.empty()) {
    std::size_t n = std::min(kBytesPerWord, text.size());
    while (n > 0 && n < text.size() && IsContinuation(text[n])) --n;
    if (n == 0) n = std::min(kBytesPerWord, text.size());  // not UTF-8: any cut will do
    if (atBlanks && n < text.size()) {
      std::size_t blank = text.substr(0, n).rfind(' ');
      // The blank must be past position 0, so a word is never just the leading blank.
      if (blank != std::string_view::npos && blank > 0) n = blank + 1;
    }
    // CR LF plus a blank starts a folded continuation line.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(text.substr(0, n)) + "?=";
    text.remove_prefix(n);
  }
  return out;
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// RFC 2231 attribute-char: what may stand unencoded in an extended value.
bool IsAttributeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos;
}

// A name that stays a quoted string in both parameters.
bool IsSimpleName(std::string_view name) {
  // A name containing "=?" could be read as an encoded word. Names with a quote or backslash, or
  // longer than 60 characters, take the encoded forms instead.
  return !name.empty() && name.size() <= 60 && IsPrintableAscii(name) && name.find("=?") == std::string_view::npos &&
         name.find_first_of("\"\\") == std::string_view::npos;
}

}  // namespace

const char* const kFileChangedWhileRead = "Файл изменился во время чтения.";

std::string EncodeUnstructured(std::string_view headerName, std::string_view text) {
  // With "Subject", 7 + 2 + text must be at most 76, so plain text stays unencoded only up to 67
  // characters. Double blanks and blanks at either end force encoding.
  bool plain = IsPrintableAscii(text) && text.find("=?") == std::string_view::npos &&
               text.find("  ") == std::string_view::npos && headerName.size() + 2 + text.size() <= 76 &&
               (text.empty() || (text.front() != ' ' && text.back() != ' '));
  return plain ? std::string(text) : EncodedWords(text);
}

std::string FormatMailbox(const MailAddress& mailbox) {
  if (mailbox.name.empty()) return mailbox.address;
  if (mailbox.name.size() <= 60 && IsPrintableAscii(mailbox.name) &&
      mailbox.name.find("=?") == std::string::npos) {
    // One line when name and address fit it beside "From: ".
    std::string name = Quoted(mailbox.name);
    // The 6 counts "From: " and the 3 counts " <" and ">". A quoted name of 20 and an address of
    // 30 give 59, so both stay on one line.
    bool fits = 6 + name.size() + 3 + mailbox.address.size() <= 76;
    return name + (fits ? " <" : "\r\n <") + mailbox.address + ">";
  }
  // The encoded name may span several folded lines, and the address goes on a line of its own
  // after them.
  return EncodedWords(mailbox.name, true) + "\r\n <" + mailbox.address + ">";
}

std::string NameParameter(std::string_view name) {
  if (IsSimpleName(name)) return "name=" + Quoted(name);
  return "name=\"" + EncodedWords(name) + "\"";
}

std::string FilenameParameter(std::string_view name) {
  if (IsSimpleName(name)) return "filename=" + Quoted(name);
  // Sections of at most 60 characters, a character's escapes never split
  // (some readers decode each section on its own).
  std::vector<std::string> sections(1, "UTF-8''");
  std::string character;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (IsAttributeChar(c)) {
      character += c;
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
      character += escape;
    }
    // When the next byte continues a character, the escapes keep gathering. A two-byte letter adds
    // its 6 characters ("%XX%XX") to one section together.
    if (i + 1 < name.size() && IsContinuation(name[i + 1])) continue;
    if (sections.back().size() + character.size() > 60) sections.emplace_back();
    sections.back() += character;
    character.clear();
  }
  std::string out;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) out += ";\r\n ";
    out += "filename*" + std::to_string(i) + "*=" + sections[i];
  }
  return out;
}

std::string ContentTypeFor(std::string_view fileName) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"7z", "application/x-7z-compressed"},
      {"avi", "video/x-msvideo"},
      {"bmp", "image/bmp"},
      {"csv", "text/csv"},
      {"doc", "application/msword"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"gif", "image/gif"},
      {"gz", "application/gzip"},
      {"htm", "text/html"},
      {"html", "text/html"},
      {"jpeg", "image/jpeg"},
      {"jpg", "image/jpeg"},
      {"json", "application/json"},
      {"mp3", "audio/mpeg"},
      {"mp4", "video/mp4"},
      {"odp", "application/vnd.oasis.opendocument.presentation"},
      {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
      {"odt", "application/vnd.oasis.opendocument.text"},
      {"pdf", "application/pdf"},
      {"png", "image/png"},
      {"ppt", "application/vnd.ms-powerpoint"},
      {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      {"rar", "application/vnd.rar"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"tif", "image/tiff"},
      {"tiff", "image/tiff"},
      {"txt", "text/plain"},
      {"wav", "audio/wav"},
      {"webp", "image/webp"},
      {"xls", "application/vnd.ms-excel"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"xml", "application/xml"},
      {"zip", "application/zip"},
  };
  // The extension is whatever follows the last dot, compared in lower case. "Report.PDF" gives
  // application/pdf, "a.tar.gz" gives application/gzip, and a name with no dot gets
  // application/octet-stream.
  std::size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos) {
    std::string extension = LowerAsciiLetters(fileName.substr(dot + 1));
    for (const auto& [ext, type] : kTypes)
      if (ext == extension) return std::string(type);
  }
  return "application/octet-stream";
}

std::string FormatMailDate(const platform::DateTime& t, int utcOffsetMinutes) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The day of the week of a Gregorian date (Sakamoto).
  static constexpr int kMonthShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  int month = std::clamp(t.month, 1, 12);
  int year = t.year - (month < 3 ? 1 : 0);
  // For 13 Dec 2026: 2026 + 506 - 20 + 5 + 4 + 13 = 2534, and 2534 % 7 = 0, which is "Sun". The
  // clamp keeps both table lookups in range.
  int weekDay = (year + year / 4 - year / 100 + year / 400 + kMonthShift[month - 1] + t.day) % 7;
  // The sign is printed on its own from the absolute value, so -180 gives "-0300".
  int offset = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
  char out[48];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", kDays[weekDay], t.day,
                kMonths[month - 1], t.year, t.hour, t.minute, t.second, utcOffsetMinutes < 0 ? '-' : '+',
                offset / 60 % 100, offset % 60);
  return out;
}

std::string NewMessageToken(const platform::DateTime& now) {
  std::uint64_t bits = 0;
  try {
    std::random_device source;
    // Two 32-bit draws fill the 64 bits. If constructing the device throws, the fallback below is
    // used.
    bits = (static_cast<std::uint64_t>(source()) << 32) ^ source();
  } catch (const std::exception&) {
    // No system source: a fresh engine seeded from the clock still differs between calls.
    static std::mt19937_64 engine(std::random_device::result_type(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    // The engine is static, so later calls continue its sequence instead of seeding it again.
    bits = engine();
  }
  char out[48];
  // 14 digits of time, a dot and 16 hex digits need 32 bytes with the terminator, well within out.
  std::snprintf(out, sizeof out, "%04d%02d%02d%02d%02d%02d.%016llx", now.year, now.month, now.day, now.hour,
                now.minute, now.second, static_cast<unsigned long long>(bits));
  return out;
}

namespace {

std::string Boundary(const MailMessage& message) {
  // "_" is not in the base64 alphabet, so no body line can contain the boundary.
  return "=_quorvel_" + message.token;
}

}  // namespace

std::string MessageHead(const MailMessage& message) {
  std::string out;
  auto header = [&](std::string_view name, const std::string& value) {
    out.append(name).append(": ").append(value).append(kCrlf);
  };
  std::string to;
  for (const MailAddress& mailbox : message.to) {
    if (!to.empty()) to += ",\r\n ";
    to += FormatMailbox(mailbox);
  }
  std::size_t at = message.from.address.rfind('@');
  // The Message-ID's domain is what follows the From address's last "@", or "localhost" when the
  // address has none.
  std::string domain = at == std::string::npos ? "localhost" : message.from.address.substr(at + 1);
  header("From", FormatMailbox(message.from));
  // An empty recipient list becomes an empty group, so the To header still carries a value.
  header("To", to.empty() ? "undisclosed-recipients:;" : to);
  header("Subject", EncodeUnstructured("Subject", message.subject));
  header("Date", FormatMailDate(message.date, message.utcOffsetMinutes));
  header("Message-ID", "<" + message.token + "@" + domain + ">");
  header("MIME-Version", "1.0");
  header("Content-Type", "multipart/mixed;\r\n boundary=\"" + Boundary(message) + "\"");
  // The blank line ends the message headers. The one part's opening boundary follows at once, with
  // no preamble.
  out.append(kCrlf);
  out.append("--").append(Boundary(message)).append(kCrlf);
  // A long type goes to a line of its own, so no line passes 76 characters.
  std::string type = ContentTypeFor(message.attachmentName);
  // A type of over 60 characters, such as the 71 of the docx type, starts on a folded line of its
  // own.
  header("Content-Type", (type.size() > 60 ? "\r\n " : "") + type + ";\r\n " + NameParameter(message.attachmentName));
  header("Content-Disposition", "attachment;\r\n " + FilenameParameter(message.attachmentName));
  header("Content-Transfer-Encoding", "base64");
  // The blank line ends the part headers, and the base64 lines follow from Read.
  out.append(kCrlf);
  return out;
}

std::string MessageTail(const MailMessage& message, std::uint64_t fileSize) {
  // The line break before a boundary belongs to it: an empty part still needs one.
  return std::string(fileSize == 0 ? "\r\n" : "") + "--" + Boundary(message) + "--\r\n";
}

std::uint64_t Base64LinesSize(std::uint64_t fileSize) {
  // For 100 bytes: (102) / 3 * 4 = 136 characters on 2 lines, plus 4 bytes of CR LF, gives 140.
  // Zero bytes give 0.
  return (fileSize + 2) / 3 * 4 + (fileSize + kBytesPerLine - 1) / kBytesPerLine * 2;
}

// size_ uses head_ and tail_, which are declared before it and so are initialized first.
AttachmentMessage::AttachmentMessage(const MailMessage& message, std::unique_ptr<platform::InputFile> file,
                                     std::uint64_t fileSize)
    : head_(MessageHead(message)),
      tail_(MessageTail(message, fileSize)),
      file_(std::move(file)),
      fileSize_(fileSize),
      size_(head_.size() + Base64LinesSize(fileSize) + tail_.size()) {}

std::uint64_t AttachmentMessage::Size() const {
  return size_;
}

std::optional<std::size_t> AttachmentMessage::Read(char* buffer, std::size_t size, std::string* whyNot) {
  std::size_t filled = 0;
  // A call returns fewer bytes than asked only at the end, and 0 once everything was handed out.
  while (filled < size && stage_ != Stage::Failed) {
    if (pendingAt_ == pending_.size()) {
      if (stage_ == Stage::Done) break;
      // The failure text is kept in failure_, so every later call returns nothing with the same
      // text.
      if (!Refill(&failure_)) stage_ = Stage::Failed;
      continue;
    }
    std::size_t n = std::min(size - filled, pending_.size() - pendingAt_);
    std::copy_n(pending_.data() + pendingAt_, n, buffer + filled);
    pendingAt_ += n;
    filled += n;
  }
  if (stage_ == Stage::Failed) {
    if (whyNot) *whyNot = failure_;
    return std::nullopt;
  }
  return filled;
}

bool AttachmentMessage::Refill(std::string* whyNot) {
  pending_.clear();
  pendingAt_ = 0;
  switch (stage_) {
    case Stage::Head:
      // Swapping hands the head out once and leaves head_ empty.
      pending_.swap(head_);
      stage_ = Stage::Body;
      return true;
    case Stage::Body:
      if (!ReadBlock(whyNot)) return false;
      // An empty file passes through Body once with nothing to read, and only the growth check
      // runs before Tail.
      if (fileRead_ == fileSize_) stage_ = Stage::Tail;
      return true;
    case Stage::Tail:
      pending_.swap(tail_);
      stage_ = Stage::Done;
      return true;
    case Stage::Done:
    case Stage::Failed:
      break;
  }
  return true;
}

bool AttachmentMessage::ReadBlock(std::string* whyNot) {
  if (!file_) {
    *whyNot = kFileChangedWhileRead;
    return false;
  }
  std::uint64_t left = fileSize_ - fileRead_;
  // A 200000-byte file is read as one block of 116736 bytes and then one of 83264.
  std::size_t want = left < kBlockBytes ? static_cast<std::size_t>(left) : kBlockBytes;
  raw_.resize(kBlockBytes);
  std::size_t have = 0;
  while (have < want) {
    std::optional<std::size_t> got = file_->Read(raw_.data() + have, want - have, whyNot);
    if (!got) return false;
    // A zero read before the block is full means the file is shorter than announced. A count
    // larger than asked is refused the same way.
    if (*got == 0 || *got > want - have) {
      *whyNot = kFileChangedWhileRead;
      return false;
    }
    have += *got;
  }
  fileRead_ += have;
  if (fileRead_ == fileSize_) {
    // The announced size must be the whole file: one more byte means it grew.
    char extra = 0;
    std::optional<std::size_t> got = file_->Read(&extra, 1, whyNot);
    if (!got) return false;
    if (*got != 0) {
      *whyNot = kFileChangedWhileRead;
      return false;
    }
  }
  // Room for a full block's lines: 155648 base64 characters plus 4096 bytes of CR LF.
  pending_.reserve(Base64LinesSize(kBlockBytes));
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw_.data());
  // Lines are 57 bytes except the last of the file, so each block's lines continue the previous
  // block's without a gap.
  for (std::size_t i = 0; i < have; i += kBytesPerLine) {
    AppendBase64(pending_, bytes + i, std::min(kBytesPerLine, have - i));
    pending_.append(kCrlf);
  }
  return true;
}

bool CopyMessage(platform::MessageSource& message, const std::function<bool(std::string_view)>& write,
                 std::string* whyNot) {
  // One 1 MiB buffer is reused for every block.
  std::string block(1 << 20, '\0');
  for (;;) {
    std::optional<std::size_t> got = message.Read(block.data(), block.size(), whyNot);
    if (!got) return false;
    if (*got == 0) return true;
    if (!write(std::string_view(block.data(), *got))) {
      if (whyNot) *whyNot = "Не удалось записать файл.";
      return false;
    }
  }
}

bool WriteMessageFile(platform::FileSystem& files, const std::string& path, platform::MessageSource& message,
                      std::string* whyNot) {
  const std::string part = path + ".part";
  files.DeleteFile(part);  // a remnant of an earlier attempt
  // The leftover could not be removed, and appending would add to its old content.
  if (files.IsFile(part)) {
    if (whyNot) *whyNot = "Не удалось записать файл.";
    return false;
  }
  bool ok = CopyMessage(
      message, [&](std::string_view block) { return files.AppendToFile(part, std::string(block)); }, whyNot);
  if (ok && !files.Rename(part, path)) {
    if (whyNot) *whyNot = "Не удалось записать файл.";
    ok = false;
  }
  // Whatever failed, the partial file is removed, so only a finished path remains.
  if (!ok) files.DeleteFile(part);
  return ok;
}

std::string MessageFileName(std::string_view attachmentName, int number) {
  std::string name;
  for (char c : attachmentName) {
    // Control bytes and the characters Windows refuses in names become "_".
    bool forbidden = static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
    name += forbidden ? '_' : c;
  }
  auto trim = [](std::string& s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
  };
  trim(name);
  name = FirstCharacters(name, 120);
  // Trimming runs again because the cut to 120 can leave a blank or dot at the end.
  trim(name);
  if (name.empty()) name = "message";
  static constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul"};
  // The stem is the text before the first dot, in lower case and without trailing blanks.
  // "CON.txt" gives "con", so the name becomes "_CON.txt", and "com1.log" becomes "_com1.log".
  std::string stem = LowerAsciiLetters(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  bool device = std::find(std::begin(kDevices), std::end(kDevices), stem) != std::end(kDevices) ||
                (stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) && stem[3] >= '0' &&
                 stem[3] <= '9');
  if (device) name = "_" + name;
  // The number goes after the whole attachment name, so "report.zip" with 2 gives "report.zip
  // (2).eml".
  if (number > 1) name += " (" + std::to_string(number) + ")";
  return name + ".eml";
}

}  // namespace quorvel
