#pragma once
// The making run: one message per selected file, in list order.
#include <string>

#include "making/journal.h"
#include "making/making_window.h"
#include "making/message_route.h"
#include "making/run_file.h"
#include "platform/platform.h"

namespace quorvel {

// What the run and the start command use besides the window.
struct MakingContext {
  platform::FileSystem& files;
  platform::Processes& processes;
  platform::Waiter& waiter;
  platform::Clock& clock;
  platform::Dialogs& dialogs;
  std::string clientPath;  // The Bat!'s executable, from MailClientInfo
  std::string sentDir;     // ends with a backslash
  Journal* journal = nullptr;  // none: nothing is written
  std::string clientFolder;    // The Bat!'s "Working Directory"; may be empty
  MessageRoute* route = nullptr;     // none: The Bat!
  RunFileWriter* runFile = nullptr;  // Quorvel.run; none: runs are not remembered
};

// What Quorvel.run keeps of the run about to start (or wait): the window's
// inputs, its folder and its selected files in list order.
RunRecord RecordOfRun(MakingWindow& window, MakingContext& context, RunRecord::Kind kind);

// The body of TForm1::MakeClick.
void MakeClick(MakingWindow& window, MakingContext& context);

}  // namespace quorvel
