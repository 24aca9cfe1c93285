#pragma once
// The making run: one message per selected file, in list order.
#include <string>

#include "making/journal.h"
#include "making/making_window.h"
#include "making/message_route.h"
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
  MessageRoute* route = nullptr;  // none: The Bat!
};

// The body of TForm1::MakeClick.
void MakeClick(MakingWindow& window, MakingContext& context);

}  // namespace quorvel
