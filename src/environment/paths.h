#pragma once
// The three paths the whole program shares, all beside the executable.
#include <string>

namespace quorvel {

// The executable's full path up to and including its last backslash.
std::string ProgramDir(const std::string& exePath);
// ProgramDir + "Sent\": the shortened copies.
std::string SentDir(const std::string& programDir);
// ProgramDir + "Quorvel.ini".
std::string SettingsFile(const std::string& programDir);

}  // namespace quorvel
