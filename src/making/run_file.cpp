/*
 * Keeps the record of a run in a file and reads it back. FormatRunRecord writes kMark, then a
 * fixed sequence of checked lines with the run's inputs and file names. RunFileWriter creates the
 * file at Begin and appends a start, done or failed event per file index as the run goes. It
 * removes the file at Finish once every file is done, or at Discard. ParseRunFile accepts only
 * that exact sequence, then replays the events into one mark per file, so the last event for a
 * file wins.
 */
#include "making/run_file.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "making/time_text.h"

namespace quorvel {
namespace {

// The parser rejects any file that does not begin with these bytes.
constexpr std::string_view kMark = "\xEF\xBB\xBF";
constexpr std::string_view kFormat = "Quorvel.run";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kLineEnd = "\r\n";

// CRC-32 as in zlib and PNG (reflected, polynomial 0xEDB88320): twenty lines
// here spare the exe a library for one function.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
// Built at compile time, so Crc32 costs one table lookup per byte.
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Writes lower-case digits only, and Fields accepts only lower-case, so each check has a single
// accepted spelling.
std::string Hex8(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(value));
  return buffer;
}

// Tab, CR and LF are control bytes, so an escaped field can never hold a field or line separator.
// '%' is escaped so that every '%' in a file starts an escape.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

// A tab becomes "%09" and '%' becomes "%25". Bytes of 0x80 and up pass unchanged, so UTF-8 names
// stay as they are.
std::string Escape(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Upper case only, matching kDigits in Escape; "%0a" is refused.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whole, shortest-form UTF-8 without surrogates: what the program writes.
bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 4, cp = c & 0x07;
    } else {
      return false;
    }
    // A lead byte whose sequence runs past the end of the string is refused.
    if (i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Each length has a least code point it may encode: C0 80 decodes to 0, which is below 0x80,
    // so it is refused as overlong.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// Only the form Escape gives is taken: upper-case digits, and only for the
// bytes it escapes.
std::optional<std::string> Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    auto c = static_cast<unsigned char>(field[i]);
    if (c == '%') {
      // The escape needs two more characters after '%' within the field.
      if (i + 2 >= field.size()) return std::nullopt;
      int high = HexDigit(field[i + 1]), low = HexDigit(field[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      auto byte = static_cast<unsigned char>(high * 16 + low);
      // "%41" is refused because that byte would have been written as itself; each byte has only
      // one written form.
      if (!NeedsEscape(byte)) return std::nullopt;
      out += static_cast<char>(byte);
      i += 2;
    } else if (NeedsEscape(c)) {
      return std::nullopt;
    } else {
      out += static_cast<char>(c);
    }
  }
  // UTF-8 is checked after unescaping, on the bytes as they will be used.
  if (!ValidUtf8(out)) return std::nullopt;
  return out;
}

// Fields are escaped and joined by tabs; the CRC of that escaped body is appended, then CRLF.
// {"files", "3"} becomes "files", tab, "3", tab, eight hex digits, CR, LF.
std::string Line(std::initializer_list<std::string_view> fields) {
  std::string body;
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) body += '\t';
    body += Escape(field);
    first = false;
  }
  return body + '\t' + Hex8(Crc32(body)) + std::string(kLineEnd);
}

const char* Flag(bool on) { return on ? "1" : "0"; }

// Written within the ranges the reader takes, so that no value can make the
// whole file unreadable.
int Within(int value, int most) { return value < 0 ? 0 : value > most ? most : value; }

// Canonical decimal: digits only, no leading zero, at most nine digits.
std::optional<int> Number(std::string_view s, int least, int most) {
  // "07" and "-1" are refused. Ten or more digits are refused before from_chars runs, so the value
  // fits an int.
  if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (value < least || value > most) return std::nullopt;
  return value;
}

// Exactly two digits each, as TwoDigits writes them.
std::optional<int> ReadTwoDigits(std::string_view s, int most) {
  // "7" and "007" are refused; only the zero-padded two-digit form is taken.
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return std::nullopt;
  int value = (s[0] - '0') * 10 + (s[1] - '0');
  if (value > most) return std::nullopt;
  return value;
}

std::optional<std::pair<int, int>> HourMinute(std::string_view s) {
  // "09:05" gives (9, 5); "9:05" is refused.
  if (s.size() != 5 || s[2] != ':') return std::nullopt;
  auto hour = ReadTwoDigits(s.substr(0, 2), 23), minute = ReadTwoDigits(s.substr(3, 2), 59);
  if (!hour || !minute) return std::nullopt;
  return std::pair{*hour, *minute};
}

// Any four digits are taken as the year. The day is checked only against 31, not against its
// month.
std::optional<platform::DateTime> ParseStamp(std::string_view s) {
  // YYYY-MM-DD HH:MM:SS
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  platform::DateTime t;
  for (std::size_t k = 0; k < 4; ++k) {
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
    t.year = t.year * 10 + (s[k] - '0');
  }
  auto month = ReadTwoDigits(s.substr(5, 2), 12), day = ReadTwoDigits(s.substr(8, 2), 31);
  auto hour = ReadTwoDigits(s.substr(11, 2), 23), minute = ReadTwoDigits(s.substr(14, 2), 59);
  auto second = ReadTwoDigits(s.substr(17, 2), 59);
  if (!month || !day || !hour || !minute || !second || *month == 0 || *day == 0) return std::nullopt;
  t.month = *month, t.day = *day, t.hour = *hour, t.minute = *minute, t.second = *second;
  return t;
}

// One whole line checked and split into its decoded fields (the check
// dropped); nothing when it isn't one of ours.
std::optional<std::vector<std::string>> Fields(std::string_view line) {
  // The check is the last tab-separated field and must be eight characters long. Field text itself
  // holds no raw tab, so the last tab is the one before the check.
  std::size_t tab = line.rfind('\t');
  if (tab == std::string_view::npos || line.size() - tab - 1 != 8) return std::nullopt;
  std::string_view body = line.substr(0, tab), check = line.substr(tab + 1);
  for (char c : check)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  // The CRC is taken over the escaped body exactly as written and compared as text.
  if (Hex8(Crc32(body)) != check) return std::nullopt;
  std::vector<std::string> fields;
  // An empty body still yields one empty field. Each field is unescaped separately, and a single
  // bad field rejects the whole line.
  for (std::size_t from = 0;;) {
    std::size_t end = body.find('\t', from);
    auto field = Unescape(body.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (!field) return std::nullopt;
    fields.push_back(std::move(*field));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  return fields;
}

// A last line without its line end is taken for the one being written when
// the run was cut only when it could be the start of an event line.
bool CutEventLine(std::string_view tail) {
  // The run may have been cut between CR and LF, so a trailing CR is allowed.
  if (!tail.empty() && tail.back() == '\r') tail.remove_suffix(1);
  // Control bytes other than tab rule the tail out; '%' of an escape may appear.
  for (char c : tail)
    if (c != '\t' && NeedsEscape(static_cast<unsigned char>(c)) && c != '%') return false;
  std::string_view word = tail.substr(0, tail.find('\t'));
  // With no tab yet, a prefix such as "don" is enough. Once a tab appears, the first word must be
  // a whole event name, so "done\t1" passes and "dome\t1" does not.
  for (std::string_view event : {"start", "done", "failed"}) {
    if (tail.find('\t') == std::string_view::npos ? event.starts_with(word) : event == word) return true;
  }
  return false;
}

// Refuses empty names, "." and "..", anything containing a backslash, slash or colon, and embedded
// NULs, so every name is a plain file name within the run's folder.
bool BareName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

// The lines are written in the order that ParseRunFile expects them, one after another; adding,
// dropping or reordering a line here needs the same change in the parser.
std::string FormatRunRecord(const RunRecord& r) {
  const WindowInputs& in = r.inputs;
  std::string out(kMark);
  out += Line({kFormat, kVersion});
  out += Line({"started", Stamp(r.started)});
  if (r.kind == RunRecord::Kind::Wait) {
    // Out-of-range times are clamped, so that HourMinute will accept what is written.
    out +=
        Line({"kind", "wait", TwoDigits(Within(r.waitHour, 23)) + ":" + TwoDigits(Within(r.waitMinute, 59))});
  } else {
    out += Line({"kind", "run"});
  }
  out += Line({"route", r.route == RunRecord::Route::Smtp ? "smtp" : "thebat"});
  out += Line({"CB_Acc", in.CB_Acc});
  out += Line({"Edit_To", in.Edit_To});
  out += Line({"Edit_Folder", in.Edit_Folder});
  out += Line({"subject", in.RB_SForGmailDrive ? "gmaildrive" : in.RB_SFileNameAttach ? "filename" : "other"});
  out += Line({"Edit_SOther", in.Edit_SOther});
  out += Line({"CBox_Ren", Flag(in.CBox_Ren)});
  out += Line({"mode", in.RB_MSentPeriod ? "send" : "make"});
  out += Line({"RxSpin_MSentPeriod", std::to_string(Within(in.RxSpin_MSentPeriod, 9999))});
  out += Line({"unit", in.RB_MMin ? "min" : "sec"});
  out += Line({"time", in.RB_TAfterMake ? "aftermake" : "wait"});
  out += Line({"RxSpin_THour", std::to_string(Within(in.RxSpin_THour, 23))});
  out += Line({"RxSpin_TMin", std::to_string(Within(in.RxSpin_TMin, 59))});
  out += Line({"DLBox", in.DLBox});
  out += Line({"Edit_Type", in.Edit_Type});
  // The count comes before the names, so the parser knows where the file lines end and the events
  // begin.
  out += Line({"files", std::to_string(r.files.size())});
  for (const std::string& name : r.files) out += Line({"file", name});
  return out;
}

std::optional<RunState> ParseRunFile(std::string_view bytes, std::string* why) {
  std::string scratch;
  // Every message goes into reason; when the caller gave no why, it lands in scratch and is
  // dropped.
  std::string& reason = why ? *why : scratch;
  auto bad = [&](std::string text) -> std::optional<RunState> {
    reason = std::move(text);
    return std::nullopt;
  };
  if (!bytes.starts_with(kMark)) return bad("no byte-order mark");
  bytes.remove_prefix(kMark.size());

  std::vector<std::string_view> lines;
  std::string_view tail;
  // Splits on CRLF. tail holds whatever follows the last CRLF, and it is empty when the file ends
  // with one.
  for (std::size_t from = 0;;) {
    std::size_t end = bytes.find(kLineEnd, from);
    if (end == std::string_view::npos) {
      tail = bytes.substr(from);
      break;
    }
    lines.push_back(bytes.substr(from, end - from));
    from = end + kLineEnd.size();
  }

  std::size_t next = 0;
  std::vector<std::string> f;
  // The next line, checked, with the given first field and, unless 0, this
  // many fields.
  auto expect = [&](std::string_view key, std::size_t count) -> bool {
    if (next >= lines.size()) {
      reason = "cut short before \"" + std::string(key) + "\"";
      return false;
    }
    auto fields = Fields(lines[next]);
    if (!fields) {
      reason = "line " + std::to_string(next + 1) + " is not whole";
      return false;
    }
    if ((count != 0 && fields->size() != count) || (*fields)[0] != key) {
      reason = "line " + std::to_string(next + 1) + ": \"" + std::string(key) + "\" expected";
      return false;
    }
    f = std::move(*fields);
    ++next;
    return true;
  };
  auto wrong = [&](std::string_view what) {
    return bad("line " + std::to_string(next) + ": a wrong " + std::string(what));
  };

  RunState state;
  RunRecord& r = state.record;
  WindowInputs& in = r.inputs;
  if (!expect(kFormat, 2)) return bad(reason);
  if (f[1] != kVersion) return bad("version " + f[1] + " unknown");

  if (!expect("started", 2)) return bad(reason);
  auto started = ParseStamp(f[1]);
  if (!started) return wrong("time");
  r.started = *started;

  if (!expect("kind", 0)) return bad(reason);
  // The field count decides the kind: three fields with "wait" carry a time; two fields must be
  // "run".
  if (f.size() == 3 && f[1] == "wait") {
    auto at = HourMinute(f[2]);
    if (!at) return wrong("time of day");
    r.kind = RunRecord::Kind::Wait;
    r.waitHour = at->first, r.waitMinute = at->second;
  } else if (f.size() != 2 || f[1] != "run") {
    return wrong("kind");
  }

  if (!expect("route", 2)) return bad(reason);
  if (f[1] == "thebat") {
    r.route = RunRecord::Route::TheBat;
  } else if (f[1] == "smtp") {
    r.route = RunRecord::Route::Smtp;
  } else {
    return wrong("route");
  }

  auto text = [&](std::string_view key, std::string& to) {
    if (!expect(key, 2)) return false;
    to = f[1];
    return true;
  };
  // One of two words sets a pair of flags.
  auto choice = [&](std::string_view key, std::string_view on, std::string_view off, bool& first, bool& second) {
    if (!expect(key, 2)) return false;
    if (f[1] != on && f[1] != off) {
      reason = "line " + std::to_string(next) + ": a wrong " + std::string(key);
      return false;
    }
    first = f[1] == on;
    second = !first;
    return true;
  };
  auto number = [&](std::string_view key, int most, int& to) {
    if (!expect(key, 2)) return false;
    auto value = Number(f[1], 0, most);
    if (!value) {
      reason = "line " + std::to_string(next) + ": a wrong " + std::string(key);
      return false;
    }
    to = *value;
    return true;
  };

  if (!text("CB_Acc", in.CB_Acc) || !text("Edit_To", in.Edit_To) || !text("Edit_Folder", in.Edit_Folder))
    return bad(reason);
  if (!expect("subject", 2)) return bad(reason);
  // Exactly one of the three flags is set, or none for an unknown word, which the following check
  // refuses.
  in.RB_SForGmailDrive = f[1] == "gmaildrive";
  in.RB_SFileNameAttach = f[1] == "filename";
  in.RB_SOther = f[1] == "other";
  if (!in.RB_SForGmailDrive && !in.RB_SFileNameAttach && !in.RB_SOther) return wrong("subject");
  if (!text("Edit_SOther", in.Edit_SOther)) return bad(reason);
  // choice always sets two flags; the checkbox has only one, so the second is dropped.
  bool renOff = false;
  if (!choice("CBox_Ren", "1", "0", in.CBox_Ren, renOff)) return bad(reason);
  if (!choice("mode", "send", "make", in.RB_MSentPeriod, in.RB_MOnlyMake) ||
      !number("RxSpin_MSentPeriod", 9999, in.RxSpin_MSentPeriod) ||
      !choice("unit", "min", "sec", in.RB_MMin, in.RB_MSec) ||
      !choice("time", "aftermake", "wait", in.RB_TAfterMake, in.RB_TWait) ||
      !number("RxSpin_THour", 23, in.RxSpin_THour) || !number("RxSpin_TMin", 59, in.RxSpin_TMin) ||
      !text("DLBox", in.DLBox) || !text("Edit_Type", in.Edit_Type))
    return bad(reason);

  int count = 0;
  if (!number("files", 999999999, count)) return bad(reason);
  // Each name takes a line: a count beyond the lines there are is torn.
  if (static_cast<std::size_t>(count) > lines.size() - next) return bad("cut short in the list of files");
  // The reserve comes after the check above, so it never exceeds the number of lines present.
  r.files.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    if (!expect("file", 2)) return bad(reason);
    if (!BareName(f[1])) return wrong("file name");
    r.files.push_back(f[1]);
  }

  // One mark per file; a file without events keeps its default mark.
  state.marks.resize(r.files.size());
  for (; next < lines.size(); ++next) {
    auto fields = Fields(lines[next]);
    if (!fields || fields->empty()) return bad("line " + std::to_string(next + 1) + " is not whole");
    const std::string& event = (*fields)[0];
    // failed carries the reason as a third field; start and done carry only the index.
    std::size_t want = event == "failed" ? 3 : 2;
    if ((event != "start" && event != "done" && event != "failed") || fields->size() != want)
      return bad("line " + std::to_string(next + 1) + ": an unknown event");
    // The index must name a recorded file. With zero files the range is empty, so any event line
    // is refused.
    auto index = Number((*fields)[1], 0, count - 1);
    if (!index) return bad("line " + std::to_string(next + 1) + ": no such file");
    FileMark& mark = state.marks[static_cast<std::size_t>(*index)];
    // A later event replaces an earlier one: failed followed by start leaves Started with no
    // reason.
    mark.reason.clear();
    if (event == "start") {
      mark.state = FileMark::State::Started;
    } else if (event == "done") {
      mark.state = FileMark::State::Done;
    } else {
      mark.state = FileMark::State::Failed;
      mark.reason = (*fields)[2];
    }
  }
  // A partial last line that could not have begun an event makes the whole file bad.
  if (!tail.empty() && !CutEventLine(tail)) return bad("the last line is not ours");
  return state;
}

// State is reset before Create, so a writer that failed to create never touches an existing file.
// ours_ marks that this writer created the file.
platform::FileAccess RunFileWriter::Begin(const RunRecord& record) {
  file_.reset();
  ours_ = false;
  // done_ is sized to the record's files; event calls with an index outside it are ignored.
  done_.assign(record.files.size(), false);
  platform::RunFiles::Created created = files_.Create(path_);
  if (created.status != platform::FileAccess::Ok || !created.file) return created.status;
  file_ = std::move(created.file);
  ours_ = true;
  // The full record is written in a single Append.
  if (!file_->Append(FormatRunRecord(record))) {
    // A record cut short would be set aside at the next start; better none.
    file_->Remove();
    file_.reset();
    ours_ = false;
    return platform::FileAccess::Failed;
  }
  return platform::FileAccess::Ok;
}

// Each line goes out in a single Append; after the first failure, file_ is dropped and all later
// events are silently skipped.
void RunFileWriter::Append(const std::string& line) {
  // After a failed write the file may end in part of a line: nothing more may
  // follow it, or that part would stand in the middle and spoil the file.
  if (file_ && !file_->Append(line)) file_.reset();
}

// A start does not change done_, so a file that was started but not done keeps the run file at
// Finish.
void RunFileWriter::Started(std::size_t i) {
  if (i < done_.size()) Append(Line({"start", std::to_string(i)}));
}

void RunFileWriter::Done(std::size_t i) {
  if (i >= done_.size()) return;
  done_[i] = true;
  Append(Line({"done", std::to_string(i)}));
}

void RunFileWriter::Failed(std::size_t i, const std::string& reason) {
  if (i >= done_.size()) return;
  // A failure clears an earlier done, so the file keeps the run file and is offered again.
  done_[i] = false;
  Append(Line({"failed", std::to_string(i), reason}));
}

// The file is removed only when every index is done. With 3 files, done 0 and 2 and failed 1, it
// stays for the resume offer. With zero files, allDone stays true.
bool RunFileWriter::Finish() {
  bool allDone = true;
  for (bool d : done_) allDone = allDone && d;
  bool removed = false;
  if (allDone && ours_) {
    // A write that failed closed the file early: it may still stand.
    removed = file_ ? file_->Remove() : files_.Remove(path_);
  }
  file_.reset();
  ours_ = false;
  return removed;
}

// Removes the run file whatever the progress, through the open file or by path if a failed write
// has already closed it.
void RunFileWriter::Discard() {
  if (file_) {
    file_->Remove();
  } else if (ours_) {
    files_.Remove(path_);
  }
  file_.reset();
  ours_ = false;
}

}  // namespace quorvel
