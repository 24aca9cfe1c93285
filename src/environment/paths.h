#pragma once
// The paths the whole program shares.
#include <string>

namespace quorvel {

// The executable's full path up to and including its last backslash.
std::string ProgramDir(const std::string& exePath);
// The data folder (see data_folder.h) + "Sent\": the shortened copies.
std::string SentDir(const std::string& dataDir);
// The data folder + "Quorvel.ini".
std::string SettingsFile(const std::string& dataDir);
// The data folder + "Quorvel.run": the record a run keeps of itself.
std::string RunFile(const std::string& dataDir);
// The data folder + "Письма\": the messages the SMTP route only creates.
std::string LettersDir(const std::string& dataDir);

}  // namespace quorvel
