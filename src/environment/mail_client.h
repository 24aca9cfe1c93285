#pragma once
// Where The Bat! lives, from the current user's registry.
#include <string>

#include "platform/platform.h"

namespace quorvel {

struct MailClientInfo {
  std::string workingDirectory;  // only finds the account file; expected to end in "\"
  std::string exePath;
};

inline constexpr const char* kMailClientKey = "Software\\RIT\\The Bat!";

// Fills info from "Working Directory" and "EXE path", lower-cased in A to Z
// only. A missing key or value leaves the text empty. A value that is not
// text, or whose data can't be read, raises quorvel::Error; what was read
// before it stays set.
void ReadMailClientInfo(platform::Registry& registry, MailClientInfo& info);

}  // namespace quorvel
