#include "making/making_run.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>

#include "making/mail_command.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorvel {
namespace {

SubjectChoice ChosenSubject(const WindowInputs& in) {
  if (in.RB_SForGmailDrive) return SubjectChoice::GmailDrive;
  if (in.RB_SFileNameAttach) return SubjectChoice::FileName;
  return SubjectChoice::Other;
}

// The name of the copy in Sent. A one-character name keeps its character, so
// the message never attaches the Sent folder itself.
std::string ShortName(const std::string& name) {
  std::string shortName = DropLastCharacter(name);
  return shortName.empty() ? name : shortName;
}

// Names of the copies made in Sent during one run. The Bat! reads an
// attachment only after it was started, so a copy must never overwrite an
// earlier copy of the same run: a repeated name becomes "data (2).tx".
// Names are compared as the file system compares them: every letter without
// regard to case (by the system's own table), trailing dots and blanks
// dropped, so "файл.tx" and "ФАЙЛ.tx", or "abc." and "abc", are one name.
class CopyNames {
 public:
  explicit CopyNames(platform::FileSystem& files) : files_(files) {}

  std::string Claim(const std::string& shortName) {
    std::string candidate = shortName;
    for (int n = 2; !taken_.insert(Key(candidate)).second; ++n) candidate = Numbered(shortName, n);
    return candidate;
  }

 private:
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
  std::set<std::string> taken_;
};

constexpr std::uint32_t kDay = 24u * 3600 * 1000;

// The program to start for The Bat!'s stored path: without one pair of
// enclosing quotes, and with ".exe" added when only that name exists (older
// ways of starting it found such paths). Nowhere else is searched.
std::string ClientProgram(platform::FileSystem& files, const std::string& clientPath) {
  std::string path = clientPath;
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  if (!path.empty() && !files.IsFile(path) && files.IsFile(path + ".exe")) path += ".exe";
  return path;
}

struct RunState {
  explicit RunState(platform::FileSystem& files) : copies(files) {}
  std::string processedNames;  // ProcessedNames
  int processedCount = 0;      // ProcessedCount
  int total = 0;               // files selected for the run
  int started = 0;             // messages handed to the mail client
  CopyNames copies;
  std::optional<std::string> program;  // what is started, found at the first start
};

// One selected file; false when the mail client could not be started, which
// ends the run.
bool MakeOne(MakingWindow& window, MakingContext& context, const std::string& listedName, RunState& run) {
  std::string name = listedName;
  std::string full = context.files.FullPath(name);
  run.processedNames += name;
  ++run.processedCount;
  window.ShowProgress({RunProgress::Phase::Starting, run.processedCount, run.total, 0});
  // By the full path: a bare name whose full path is long fails on Windows
  // without long-path support, the full one goes in its extended form. A file
  // gone since it was listed still gets its message; its size is 0, never a
  // number left from another file.
  std::uint64_t size = context.files.FileSize(full).value_or(0);

  WindowInputs in = window.ReadInputs();
  std::string attachment = full;
  if (in.CBox_Ren) {
    // The copy is what the message names, renumbered or not.
    name = run.copies.Claim(ShortName(name));
    std::string copy = context.sentDir + name;
    // A listed file in Sent can be its own copy (a name of one character):
    // it is attached as it is, and never deleted.
    if (!context.files.SameFile(full, copy)) {
      attachment = copy;
      // Nothing is reported when the copy fails, but a copy left from an
      // earlier run must not be attached in this file's place.
      if (!context.files.CopyFile(full, copy)) context.files.DeleteFile(copy);
    }
  }

  MailCommandInputs mail;
  mail.clientPath = context.clientPath;
  mail.account = in.CB_Acc;
  mail.recipients = in.Edit_To;
  mail.subject = ChosenSubject(in);
  mail.receivingFolder = in.Edit_Folder;
  mail.otherSubject = in.Edit_SOther;
  mail.fileName = name;
  mail.fileSize = size;
  mail.attachmentPath = attachment;
  mail.send = in.RB_MSentPeriod;
  if (!run.program) run.program = ClientProgram(context.files, context.clientPath);
  std::string whyNot;
  if (!context.processes.Start(*run.program, BuildMailCommand(mail), &whyNot)) {
    // Every later start would fail the same way: one box, and the run ends.
    std::string box = ErrorBoxText(run.program->empty() ? whyNot : *run.program + "\n\n" + whyNot);
    if (context.journal) context.journal->Error(box);
    context.dialogs.ShowError(box);
    return false;
  }
  ++run.started;
  if (context.journal) context.journal->Message(full, size, MailSubject(mail), mail.send);

  if (in.RB_MSentPeriod && run.processedCount < window.SelectedCount()) {
    std::uint64_t period = static_cast<std::uint64_t>(std::max(0, in.RxSpin_MSentPeriod));
    std::uint64_t milliseconds = period * (in.RB_MMin ? 60000 : 1000);
    if (milliseconds > 0 && window.StopAsked() == StopRequest::None) {
      auto next = static_cast<std::uint32_t>((context.clock.MillisecondsOfDay() + milliseconds) % kDay);
      window.ShowProgress({RunProgress::Phase::Pausing, run.processedCount, run.total, next});
      context.waiter.Pause(milliseconds);  // a stop ends it early
    }
    // Even without a wait; once a stop is asked the run ends instead.
    if (window.StopAsked() == StopRequest::None) window.HandlePendingEvents();
  }
  return true;
}

void RestoreSelection(MakingWindow& window, const std::string& processedNames) {
  int count = window.ItemCount();
  for (int i = 0; i < count; ++i)
    if (processedNames.find(window.ItemName(i)) != std::string::npos) window.SelectItem(i);
}

}  // namespace

void MakeClick(MakingWindow& window, MakingContext& context) {
  window.LockWindow();
  window.ClearStop();
  Journal* journal = context.journal;
  RunState run(context.files);
  // However the run ends, the window is usable again and shows no progress.
  auto finish = [&window] {
    window.UnlockWindow();
    window.ShowProgress({});
  };
  try {
    run.total = window.SelectedCount();
    if (journal) journal->Start(window.ReadInputs(), run.total);
    int count = window.ItemCount();
    for (int i = 0; i < count; ++i) {
      if (!window.ItemSelected(i)) continue;
      // A stop takes effect between two files: the message under way is
      // never cut off.
      if (window.StopAsked() != StopRequest::None) break;
      if (!MakeOne(window, context, window.ItemName(i), run)) break;
    }
    StopRequest stop = window.StopAsked();
    if (journal && stop == StopRequest::Stop) journal->Stop();
    if (journal) journal->End(run.started);
    if (stop == StopRequest::EndProgram) return;  // the program ends: nothing more to do
    // When the folder is gone the window has shown the error; the old list
    // stays, but the window must not stay locked for good.
    if (window.Reread()) RestoreSelection(window, run.processedNames);
  } catch (const std::exception& e) {
    // The window shows the error once the run has let it go.
    if (journal) {
      journal->Error(ErrorBoxText(e.what()));
      journal->End(run.started);
    }
    finish();
    throw;
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace quorvel
