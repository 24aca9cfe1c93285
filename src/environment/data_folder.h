#pragma once
// Where the settings file and the Sent folder live, decided once at start-up.
#include <string>

#include "platform/platform.h"

namespace quorvel {

struct DataFolder {
  std::string path;      // ends with a backslash
  bool perUser = false;  // the user's own folder, not the program's
};

// The user's own folder for one program folder, without a trailing
// backslash: %LOCALAPPDATA%\Quorvel\<name>-<digest>. The program folder is
// taken by its final path (FileSystem::FinalPath), so every spelling of it
// (short names, letter case, another drive letter for it) gives one folder;
// <digest> is the first 8 hex digits of the SHA-256 of that path's UTF-8
// bytes upper-cased as the file system compares names, with no \\?\ prefix
// and no trailing backslash except a drive root's ("C:\"). <name> is the
// folder's last component, at most 64 characters; a drive root's is its
// letter. Empty without a local application data folder.
std::string PerUserDataFolder(platform::FileSystem& files, const std::string& programDir);

// The program folder's own per-user folder once it exists, at every start,
// whether or not the program's folder can be written now: one place for the
// settings however the program is started. Otherwise the program's folder
// when a file can be created and written there. Otherwise (Program Files for
// a standard user) the per-user folder, created now and given starting
// settings: the Quorvel.ini that earlier versions kept in %LOCALAPPDATA%\Quorvel
// itself for every such copy (the settings this user last had), else the one
// beside the program; either is copied, never moved, and the program's folder
// is never written. Without a local application data folder the program's
// folder stays.
DataFolder ChooseDataFolder(platform::FileSystem& files, const std::string& programDir);

}  // namespace quorvel
