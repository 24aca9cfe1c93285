#pragma once
// Where the settings file and the Sent folder live, decided once at start-up.
#include <string>

#include "platform/platform.h"

namespace quorvel {

struct DataFolder {
  std::string path;      // ends with a backslash
  bool perUser = false;  // the user's own folder, not the program's
};

// The program's folder when a file can be created and written there.
// Otherwise (Program Files for a standard user) the user's
// %LOCALAPPDATA%\Quorvel\, created when missing; a Quorvel.ini beside the
// program is copied there first when that folder has none, and the program's
// folder is never written. Without a local application data folder the
// program's folder stays.
DataFolder ChooseDataFolder(platform::FileSystem& files, const std::string& programDir);

}  // namespace quorvel
