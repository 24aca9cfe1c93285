#pragma once
// Quorvel.run: a run remembers itself, so that one cut short (a stop, a
// crash, a power cut) can be taken up again at the next start.
//
// At the start of a deferred wait RunFileWriter::Begin writes the run's
// record (kind Wait): its inputs, its folder and the full list of its files;
// when the wait fires, and at an immediate run's start, Begin writes it anew
// (kind Run). Before each message the run calls Started(i), after it Done(i):
// through The Bat! once the client has been started with it, through SMTP
// once the server has accepted the message. A file that gave no message (a
// failed copy, its data refused) gets Failed(i, reason); a refusal that every
// file would meet (a quota) fails the file it came with and ends the run, the
// rest staying not done. At the run's end, reached or cut short, Finish()
// removes the file when every file is done and keeps it otherwise; a deferred
// wait stopped by the user calls Discard(). A writer that goes out of scope
// keeps the file as it stands. After Finish the file is closed, so the
// question of resume.h can be asked at once. Writing never holds up a run: a
// failure stops the writing and the run goes on.
//
// The format: UTF-8 text, CR LF lines, a byte-order mark and a first line
// "Quorvel.run<TAB>1" naming the format and its version. Each line is
// tab-separated fields and ends with a last field of eight lower-case hex
// digits, the CRC-32 of the bytes before that field's tab. A CRC rather than a
// length prefix: a power cut can leave a cut line, but also a tail of zeros or
// stale sectors, which a length alone would take for ours. Fields are
// percent-escaped (%XX for bytes below 0x20, DEL and "%"), so a tab or a line
// break in a name or a text can't break a line. The record's lines come in a
// fixed order, the list announced by its count; then one line per event:
// "start<TAB>i", "done<TAB>i", "failed<TAB>i<TAB>reason" (i counts from 0).
//
// Reading is strict: any whole line that is not exactly one of ours makes the
// file bad. The one exception is the last line when it lacks its line end:
// that is the line being written when the run was cut, and it is dropped, so a
// power cut costs at most that line. Dropping it never loses a file: a file
// whose "done" went is offered again.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "making/window_inputs.h"
#include "platform/platform.h"
#include "platform/run_files.h"

namespace quorvel {

struct RunRecord {
  enum class Kind {
    Run,   // the run has started sending
    Wait,  // a deferred start waits for waitHour:waitMinute
  };
  enum class Route { TheBat, Smtp };

  platform::DateTime started;  // when the run, or the wait, began (local time)
  Kind kind = Kind::Run;
  int waitHour = 0, waitMinute = 0;  // for Wait
  Route route = Route::TheBat;
  // The window's inputs of the run. inputs.DLBox is the folder the files are
  // in; inputs.FLBox is not kept (files is the run's list).
  WindowInputs inputs;
  std::vector<std::string> files;  // bare names, in the order of the run

  const std::string& Folder() const { return inputs.DLBox; }
};

struct FileMark {
  enum class State { NotStarted, Started, Done, Failed };
  State state = State::NotStarted;
  std::string reason;  // for Failed
};

// A run file as read back: the record and where each file got to (the last
// line about a file counts).
struct RunState {
  RunRecord record;
  std::vector<FileMark> marks;  // one per record.files
};

// The file's bytes as Begin writes them.
std::string FormatRunRecord(const RunRecord& record);

// Nothing when the bytes are not a whole run file of ours; why then says what
// is wrong (for the journal).
std::optional<RunState> ParseRunFile(std::string_view bytes, std::string* why = nullptr);

class RunFileWriter {
 public:
  RunFileWriter(platform::RunFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
  ~RunFileWriter() = default;  // a file still held is closed and kept

  // Writes the record as a new run file (replacing one), held until Finish or
  // Discard. InUse: another copy of the program is running it; then, as on any
  // failure, nothing is written and the other calls do nothing.
  platform::FileAccess Begin(const RunRecord& record);
  // Index i into record.files.
  void Started(std::size_t i);
  void Done(std::size_t i);
  void Failed(std::size_t i, const std::string& reason);
  // The run has ended (reached its end or was cut short): the file is removed
  // when every file is done, else kept. True when removed.
  bool Finish();
  // A deferred wait was stopped: the file is removed whatever it holds.
  void Discard();
  bool Writing() const { return file_ != nullptr; }

 private:
  void Append(const std::string& line);

  platform::RunFiles& files_;
  std::string path_;
  std::unique_ptr<platform::HeldFile> file_;
  bool ours_ = false;  // Begin created the file (another copy's is never touched)
  std::vector<bool> done_;
};

}  // namespace quorvel
