#pragma once
#include <string>

#include "platform/platform.h"

namespace quorvel {

// Deletes every file directly in sentDir (hidden, system and read-only ones
// are tried too); sub-folders and their contents stay. A missing folder and
// failed deletions are ignored: this never reports anything.
void EmptySentFolder(platform::FileSystem& files, const std::string& sentDir);

}  // namespace quorvel
