#pragma once
// Writes a request as an RFC 5322 message with MIME: the file as a base64
// attachment, the sender and subject encoded beyond plain ASCII (RFC 2047),
// the file name by RFC 2231, CRLF line ends, headers folded, so any mail
// library can read it. Recipients are written as typed, one to a line, a
// name before "<address>" encoded when beyond ASCII.
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::standin {

struct UtcTime {
  int year = 1970, month = 1, day = 1;  // month 1..12
  int dayOfWeek = 4;                    // 0 = Sunday
  int hour = 0, minute = 0, second = 0;
};

struct Message {
  std::string account;  // names the sender; may be empty
  std::vector<std::string> recipients;
  std::string subject;
  UtcTime date;
  std::string uniqueId;  // letters, digits, dots and hyphens; makes Message-ID and boundary
  std::string attachmentName;
  std::string_view attachmentBytes;
};

std::string WriteMessage(const Message& m);

// "Wed, 01 May 2024 12:34:56 +0000"
std::string FormatDate(const UtcTime& t);

std::string Base64(std::string_view bytes);

// The bare name after the last backslash or slash of a path.
std::string BareName(std::string_view path);

}  // namespace quorvel::standin
