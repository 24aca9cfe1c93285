#pragma once
// Taking up a run that was cut short: what start-up finds in Quorvel.run, and
// the one question it asks about it.
//
// At start-up (and when a stopped run has unlocked the window):
//   StoredRun stored = LoadRun(runFiles, path);
//     None: nothing to do. InUse: another copy is running it; nothing to do.
//     SetAside: the file was bad and is now Quorvel.run.bad; journal `why`.
//     Found: go on with stored.state.
//   ResumeOffer offer = MakeResumeOffer(stored.state, CheckFolder(files, stored.state));
//     None: every file was done; remove the run file, ask nothing.
//     Ask: a box with offer.text under the application title and Да, Нет,
//       Отмена. Да: restore offer.inputs (and offer.route), enter
//       offer.inputs.DLBox, select exactly offer.select, journal `resume`;
//       nothing is sent before "Запуск". Нет: remove the run file, journal it.
//       Отмена, Esc, the close box: nothing changes.
//     NothingLeft: a box with offer.text and OK; the run file is then removed
//       (nothing of it can ever be taken up).
//     FolderUnreachable: a box with offer.text and OK; the run file is kept
//       for a later start.
#include <string>
#include <vector>

#include "making/run_file.h"
#include "making/window_inputs.h"
#include "platform/platform.h"
#include "platform/run_files.h"

namespace quorvel {

struct StoredRun {
  enum class Status { None, InUse, SetAside, Found };
  Status status = Status::None;
  RunState state;   // for Found
  std::string why;  // for SetAside: what was wrong with the file
};

// Reads the run file; one that can't be read or isn't whole is renamed to
// <path>.bad (replacing an older one).
StoredRun LoadRun(platform::RunFiles& files, const std::string& path);

// Which of the run's files are still in its folder.
struct FolderCheck {
  bool reachable = false;     // the folder can be entered
  std::vector<bool> present;  // one per record.files: still there as a file
};

// Looks at the folder once, listing it (a folder may hold 100,000 files);
// names compare as the file system compares them.
FolderCheck CheckFolder(platform::FileSystem& files, const RunRecord& record);

struct ResumeOffer {
  enum class Kind { None, Ask, NothingLeft, FolderUnreachable };
  Kind kind = Kind::None;
  std::string text;                 // the box's exact text
  std::vector<std::string> select;  // for Ask: the names to select, in the run's order
  // For Ask: the window's inputs to restore (FLBox empty). A run that had
  // started comes back as "После создания"; a wait that never fired keeps its
  // time.
  WindowInputs inputs;
  RunRecord::Route route = RunRecord::Route::TheBat;
};

// Pure: what to offer, given the state read back and the folder's check.
ResumeOffer MakeResumeOffer(const RunState& state, const FolderCheck& folder);

// "файла" after "из 1", "из 21"; "файлов" after "из 2", "из 5", "из 11".
std::string FilesGenitive(int n);
// "оставшийся 1", "оставшийся 21"; "оставшиеся 2", "оставшиеся 11".
std::string Remaining(int n);

}  // namespace quorvel
