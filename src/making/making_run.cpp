#include "making/making_run.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "making/not_made.h"
#include "making/time_text.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorvel {
namespace {

// Names of the copies made in Sent. The Bat! reads an attachment only after
// it was started, so a copy must never overwrite an earlier copy, of this run
// or of an earlier one: a name taken, or standing in Sent, becomes
// "data (2).tx".
// Names are compared as the file system compares them: every letter without
// regard to case (by the system's own table), trailing dots and blanks
// dropped, so "файл.tx" and "ФАЙЛ.tx", or "abc." and "abc", are one name.
class CopyNames {
 public:
  CopyNames(platform::FileSystem& files, std::string sentDir) : files_(files), sentDir_(std::move(sentDir)) {}

  std::string Claim(const std::string& shortName) {
    std::string candidate = shortName;
    for (int n = 2; Taken(candidate); ++n) candidate = Numbered(shortName, n);
    return Reserve(candidate);
  }

  // A name used as it is.
  std::string Reserve(const std::string& name) {
    taken_.insert(Key(name));
    return name;
  }

 private:
  bool Taken(const std::string& name) {
    if (taken_.count(Key(name))) return true;
    std::string path = sentDir_ + name;
    return files_.IsFile(path) || files_.IsFolder(path);
  }

  std::string Key(const std::string& name) {
    std::size_t end = name.find_last_not_of(". ");
    return files_.UpperCaseName(end == std::string::npos ? std::string() : name.substr(0, end + 1));
  }

  static std::string Numbered(const std::string& name, int n) {
    std::string mark = " (" + std::to_string(n) + ")";
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return name + mark;
    return name.substr(0, dot) + mark + name.substr(dot);
  }

  platform::FileSystem& files_;
  std::string sentDir_;
  std::set<std::string> taken_;
};

// Whether a shortened name would name no file: Windows drops trailing dots
// and blanks, so "." or " " is the Sent folder itself.
bool OnlyDotsAndBlanks(const std::string& name) {
  return name.find_first_not_of(". ") == std::string::npos;
}

struct WalkState {
  explicit WalkState(platform::FileSystem& files, const std::string& sentDir) : copies(files, sentDir) {}
  std::string processedNames;  // ProcessedNames: the files whose message was made
  int processedCount = 0;      // ProcessedCount
  int total = 0;               // files selected for the run
  int started = 0;             // messages handed on
  int lastMade = 0;            // ProcessedCount of the last message handed on; 0: none yet
  CopyNames copies;
  std::vector<NotMadeFile> notMade;
  std::string ending;  // why the run ended early, for the box
};

// The listed file's message, its attachment ready; nothing when it can't be
// attached (whyNot says why).
std::optional<FileMessage> Prepare(MakingWindow& window, MakingContext& context, const MessageRoute& route,
                                   const std::string& listedName, WalkState& run, std::string* whyNot) {
  FileMessage file;
  file.name = listedName;
  // By the full path: a bare name whose full path is long fails on Windows
  // without long-path support, the full one goes in its extended form.
  file.listedPath = context.files.FullPath(listedName);
  file.attachment = file.listedPath;
  file.inputs = window.ReadInputs();
  // Gone since it was listed, or held by a program that lets nobody read it:
  // a message would go out without its attachment.
  if (!context.files.CanRead(file.listedPath, whyNot)) return std::nullopt;
  file.size = context.files.FileSize(file.listedPath).value_or(0);

  const std::string shortName = DropLastCharacter(listedName);
  if (file.inputs.CBox_Ren && !(!shortName.empty() && OnlyDotsAndBlanks(shortName))) {
    // The copy is what the message names, renumbered or not. A name of one
    // character keeps it.
    const std::string base = shortName.empty() ? listedName : shortName;
    if (!route.CopiesInSent()) {
      file.name = base;
    } else if (context.files.SameFile(file.listedPath, context.sentDir + base)) {
      // A listed file in Sent can be its own copy: it is attached as it is,
      // and never deleted.
      file.name = run.copies.Reserve(base);
    } else {
      file.name = run.copies.Claim(base);
      file.attachment = context.sentDir + file.name;
      if (!context.files.CopyFile(file.listedPath, file.attachment, whyNot)) return std::nullopt;
    }
  }
  return file;
}

// Waits out the period before the next message; false when a stop came.
bool PauseBefore(MakingWindow& window, MakingContext& context, const WindowInputs& in, WalkState& run) {
  std::uint64_t period = static_cast<std::uint64_t>(std::max(0, in.RxSpin_MSentPeriod));
  std::uint64_t milliseconds = period * (in.RB_MMin ? 60000 : 1000);
  if (milliseconds > 0 && window.StopAsked() == StopRequest::None) {
    const std::uint64_t ahead = context.clock.MillisecondsOfDay() + milliseconds;
    RunProgress progress{RunProgress::Phase::Pausing, run.lastMade, run.total,
                         static_cast<std::uint32_t>(ahead % kDayMilliseconds)};
    if (ahead >= kDayMilliseconds) {
      // The longest pause is about a week: the time of day alone would mislead.
      const platform::DateTime today = context.clock.Now();
      const std::chrono::year_month_day next{
          std::chrono::sys_days{std::chrono::year{today.year} / today.month / today.day} +
          std::chrono::days{static_cast<int>(ahead / kDayMilliseconds)}};
      progress.day = static_cast<int>(static_cast<unsigned>(next.day()));
      progress.month = static_cast<int>(static_cast<unsigned>(next.month()));
    }
    window.ShowProgress(progress);
    context.waiter.Pause(milliseconds);  // a stop ends it early
  }
  return window.StopAsked() == StopRequest::None;
}

// Between two files: what the user did meanwhile (stop, log-off, hide, Exit)
// takes effect. False when the run is to end.
bool BetweenFiles(MakingWindow& window) {
  if (window.StopAsked() == StopRequest::None) window.HandlePendingEvents();
  return window.StopAsked() == StopRequest::None;
}

void RestoreSelection(MakingWindow& window, const std::string& processedNames) {
  int count = window.ItemCount();
  for (int i = 0; i < count; ++i)
    if (processedNames.find(window.ItemName(i)) != std::string::npos) window.SelectItem(i);
}

// Walks the selected files; the journal's word for how the walk ended.
std::string WalkFiles(MakingWindow& window, MakingContext& context, MessageRoute& route, WalkState& run) {
  Journal* journal = context.journal;
  int count = window.ItemCount();
  bool first = true;
  for (int i = 0; i < count; ++i) {
    if (!window.ItemSelected(i)) continue;
    // A stop takes effect between two files: a message under way is never
    // cut off.
    if (window.StopAsked() != StopRequest::None) break;
    const std::string listed = window.ItemName(i);
    ++run.processedCount;
    const auto fileIndex = static_cast<std::size_t>(run.processedCount - 1);  // in the run file's list
    const bool later = !first;
    first = false;

    std::string whyNot;
    std::optional<FileMessage> file = Prepare(window, context, route, listed, run, &whyNot);
    if (!file) {
      window.ShowProgress({RunProgress::Phase::Starting, run.processedCount, run.total, 0});
      run.notMade.push_back({listed, whyNot});
      if (context.runFile) context.runFile->Failed(fileIndex, whyNot);
      if (journal) journal->FileError(context.files.FullPath(listed), ErrorBoxText(whyNot));
      if (run.processedCount < run.total && !BetweenFiles(window)) break;
      continue;
    }
    // The pause lies between two messages: none after a file without one,
    // none after the last message.
    if (file->inputs.RB_MSentPeriod && run.lastMade > 0 && !PauseBefore(window, context, file->inputs, run)) break;
    if (later && !BetweenFiles(window)) break;
    file->inputs = window.ReadInputs();  // afresh, as every step reads them
    file->number = run.processedCount;
    file->total = run.total;

    window.ShowProgress({RunProgress::Phase::Starting, run.processedCount, run.total, 0});
    // Marked before it is handed on: a run cut meanwhile offers it again, as
    // a message that may have gone (a duplicate rather than a loss).
    if (context.runFile) context.runFile->Started(fileIndex);
    FileOutcome outcome = route.Hand(*file);
    if (context.runFile) {
      if (outcome.kind == FileOutcome::Kind::Made || outcome.kind == FileOutcome::Kind::Sent) {
        context.runFile->Done(fileIndex);
      } else {
        context.runFile->Failed(fileIndex, outcome.reason);  // EndRun leaves the rest not done
      }
    }
    switch (outcome.kind) {
      case FileOutcome::Kind::Made:
      case FileOutcome::Kind::Sent:
        run.processedNames += listed;
        ++run.started;
        run.lastMade = run.processedCount;
        if (journal)
          journal->Message(file->listedPath, file->size, outcome.subject, outcome.kind == FileOutcome::Kind::Sent,
                           outcome.serverReply);
        break;
      case FileOutcome::Kind::FileFailed:
        run.notMade.push_back({listed, outcome.reason});
        if (journal) journal->FileError(file->listedPath, ErrorBoxText(outcome.reason));
        break;
      case FileOutcome::Kind::EndRun:
        run.ending = outcome.reason;
        if (journal) journal->Error(ErrorBoxText(outcome.reason));
        return "error";
    }
  }
  switch (window.StopAsked()) {
    case StopRequest::Stop:
      return "stop";
    case StopRequest::EndProgram:
      return "logoff";
    case StopRequest::None:
      break;
  }
  return "done";
}

}  // namespace

void MakeClick(MakingWindow& window, MakingContext& context) {
  window.LockWindow();
  window.ClearStop();
  Journal* journal = context.journal;
  // One run writes a line a message: a long one must not grow the journal
  // past its bound while the program stays open.
  if (journal) journal->Rotate();
  BatRoute bat(context.files, context.processes, context.clientPath, context.clientFolder);
  MessageRoute& route = context.route ? *context.route : bat;
  WalkState run(context.files, context.sentDir);
  // However the run ends, the window is usable again and shows no progress,
  // and Quorvel.run is closed: removed when every file was done, else kept.
  auto finish = [&window, &context] {
    if (context.runFile) context.runFile->Finish();
    window.UnlockWindow();
    window.ShowProgress({});
  };
  try {
    run.total = window.SelectedCount();
    if (context.runFile) context.runFile->Begin(RecordOfRun(window, context, RunRecord::Kind::Run));
    if (journal) journal->Start(window.ReadInputs(), run.total);
    std::string how = WalkFiles(window, context, route, run);
    if (context.runFile) context.runFile->Finish();
    if (how == "stop" && journal) journal->Stop();
    if (how == "logoff") {
      // The program ends: nothing more is shown or done.
      if (journal) journal->End(run.started, how);
      return;
    }
    std::string box = NotMadeBoxText(run.ending, run.notMade);
    if (!box.empty()) context.dialogs.ShowError(box);
    // When the folder is gone the window has shown the error; the old list
    // stays, but the window must not stay locked for good.
    std::string rereadError;
    if (window.Reread(&rereadError)) {
      RestoreSelection(window, run.processedNames);
    } else {
      if (journal) journal->Error(rereadError);
      if (how == "done") how = "error";
    }
    if (journal) journal->End(run.started, how);
  } catch (const std::exception& e) {
    // The window shows the error once the run has let it go.
    if (journal) {
      journal->Error(ErrorBoxText(e.what()));
      journal->End(run.started, "error");
    }
    finish();
    throw;
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

RunRecord RecordOfRun(MakingWindow& window, MakingContext& context, RunRecord::Kind kind) {
  RunRecord record;
  record.started = context.clock.Now();
  record.kind = kind;
  record.inputs = window.ReadInputs();
  record.inputs.FLBox = {};
  record.waitHour = record.inputs.RxSpin_THour;
  record.waitMinute = record.inputs.RxSpin_TMin;
  // The run decides its route once: the window's route when it gives one.
  record.route = context.route ? RunRecord::Route::Smtp : RunRecord::Route::TheBat;
  const int count = window.ItemCount();
  for (int i = 0; i < count; ++i)
    if (window.ItemSelected(i)) record.files.push_back(window.ItemName(i));
  return record;
}

}  // namespace quorvel
