#include "environment/sent_folder.h"

namespace quorvel {

void EmptySentFolder(platform::FileSystem& files, const std::string& sentDir) {
  if (!files.IsFolder(sentDir)) return;
  for (const platform::DirEntry& entry : files.List(sentDir + "*.*")) {
    if (entry.folder) continue;
    files.DeleteFile(sentDir + entry.name);  // a file that can't go stays, unreported
  }
}

}  // namespace quorvel
