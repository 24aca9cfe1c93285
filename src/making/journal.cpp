#include "making/journal.h"

#include "making/time_text.h"

namespace quorvel {
namespace {

// A field never breaks its line or its columns: each run of tabs and line
// breaks (an error text's blank line) becomes one blank.
std::string Field(const std::string& text) {
  std::string out;
  bool control = false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      if (!control) out += ' ';
      control = true;
    } else {
      out += c;
      control = false;
    }
  }
  return out;
}

std::string Mode(const WindowInputs& in) {
  if (!in.RB_MSentPeriod) return "make";
  return "send every " + std::to_string(in.RxSpin_MSentPeriod) + (in.RB_MMin ? " min" : " s");
}

}  // namespace

void Journal::PlaceBeside(const std::string& settingsFile) {
  auto slash = settingsFile.find_last_of('\\');
  path_ = (slash == std::string::npos ? std::string() : settingsFile.substr(0, slash + 1)) + "Quorvel.log";
  hasLines_ = false;
}

void Journal::Rotate() {
  if (path_.empty()) return;
  if (files_.FileSize(path_).value_or(0) > kRotateAbove) files_.Rename(path_, path_ + ".1");
  hasLines_ = false;
}

void Journal::Wait(int hour, int minute) { Write("wait", TwoDigits(hour) + ":" + TwoDigits(minute)); }

void Journal::Start(const WindowInputs& in, int files) {
  Write("start", Mode(in) + "\t" + Field(in.CB_Acc) + "\t" + Field(in.Edit_To) + "\t" + std::to_string(files));
}

void Journal::Message(const std::string& path, std::uint64_t size, const std::string& subject, bool sent,
                      const std::string& serverReply) {
  std::string details = Field(path) + "\t" + std::to_string(size) + "\t" + Field(subject) + "\t" + (sent ? "sent" : "made");
  if (sent && !serverReply.empty()) details += "\t" + Field(serverReply);
  Write("message", details);
}

void Journal::Stop() { Write("stop"); }

void Journal::End(int started, const std::string& how) { Write("end", std::to_string(started) + "\t" + how); }

void Journal::Error(const std::string& text) { Write("error", Field(text)); }

void Journal::FileError(const std::string& path, const std::string& reason) {
  Write("error", Field(path) + "\t" + Field(reason));
}

void Journal::Resume(const std::string& folder, int files) {
  Write("resume", Field(folder) + "\t" + std::to_string(files));
}

void Journal::ResumeDeclined(const std::string& path) {
  Write("discard", Field(path));
}

void Journal::RunFileSetAside(const std::string& path, const std::string& why) {
  Write("set aside", Field(path) + "\t" + Field(why));
}

void Journal::Write(const std::string& event, const std::string& details) {
  if (path_.empty()) return;
  std::string line = Stamp(clock_.Now()) + "\t" + event + (details.empty() ? "" : "\t" + details) + "\r\n";
  // A new journal starts with the byte-order mark, so that Notepad of every
  // Windows reads it as UTF-8.
  // Asked until a line has gone in: a run writes a line a message, and each
  // question opens the file.
  if (!hasLines_ && files_.FileSize(path_).value_or(0) == 0) line = "\xEF\xBB\xBF" + line;
  if (files_.AppendToFile(path_, line)) hasLines_ = true;  // a failure is ignored
}

}  // namespace quorvel
