#include "making/making_run.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "making/mail_command.h"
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
class CopyNames {
 public:
  std::string Claim(const std::string& shortName) {
    std::string candidate = shortName;
    for (int n = 2; !taken_.insert(LowerAsciiLetters(candidate)).second; ++n)
      candidate = Numbered(shortName, n);
    return candidate;
  }

 private:
  static std::string Numbered(const std::string& name, int n) {
    std::string mark = " (" + std::to_string(n) + ")";
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return name + mark;
    return name.substr(0, dot) + mark + name.substr(dot);
  }

  std::set<std::string> taken_;  // lower-cased: the file system ignores case
};

constexpr std::uint32_t kDay = 24u * 3600 * 1000;

struct RunState {
  std::string processedNames;  // ProcessedNames
  int processedCount = 0;      // ProcessedCount
  int total = 0;               // files selected for the run
  CopyNames copies;
};

void MakeOne(MakingWindow& window, MakingContext& context, const std::string& listedName, RunState& run) {
  std::string name = listedName;
  std::string full = context.files.FullPath(name);
  run.processedNames += name;
  ++run.processedCount;
  window.ShowProgress({RunProgress::Phase::Starting, run.processedCount, run.total, 0});
  // A file gone since it was listed still gets its message; its size is 0,
  // never a number left from another file.
  std::uint64_t size = context.files.FileSize(name).value_or(0);

  WindowInputs in = window.ReadInputs();
  std::string attachment = full;
  if (in.CBox_Ren) {
    name = ShortName(name);
    attachment = context.sentDir + run.copies.Claim(name);
    // Nothing is reported when the copy fails, but a copy left from an earlier
    // run must not be attached in this file's place.
    if (!context.files.CopyFile(full, attachment)) context.files.DeleteFile(attachment);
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
  context.processes.Start(context.clientPath, BuildMailCommand(mail));  // outcome not examined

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
  try {
    RunState run;
    run.total = window.SelectedCount();
    int count = window.ItemCount();
    for (int i = 0; i < count; ++i) {
      if (!window.ItemSelected(i)) continue;
      // A stop takes effect between two files: the message under way is
      // never cut off.
      StopRequest stop = window.StopAsked();
      if (stop == StopRequest::EndProgram) return;  // the program ends: nothing more to do
      if (stop == StopRequest::Stop) break;
      MakeOne(window, context, window.ItemName(i), run);
    }
    if (window.StopAsked() == StopRequest::EndProgram) return;
    // When the folder is gone the window has shown the error; the old list
    // stays, but the window must not stay locked for good.
    if (window.Reread()) RestoreSelection(window, run.processedNames);
  } catch (...) {
    window.UnlockWindow();
    window.ShowProgress({});
    throw;
  }
  window.UnlockWindow();
  window.ShowProgress({});
}

}  // namespace quorvel
