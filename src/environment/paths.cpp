/*
 * Builds the shared paths by plain concatenation: the data folder passed in must already end in a
 * backslash, and the folder helpers return paths ending in one.
 */
#include "environment/paths.h"

namespace quorvel {

std::string ProgramDir(const std::string& exePath) {
  auto slash = exePath.find_last_of('\\');
  return slash == std::string::npos ? std::string() : exePath.substr(0, slash + 1);
}

std::string SentDir(const std::string& dataDir) {
  return dataDir + "Sent\\";
}

std::string SettingsFile(const std::string& dataDir) {
  return dataDir + "Quorvel.ini";
}

std::string RunFile(const std::string& dataDir) {
  return dataDir + "Quorvel.run";
}

std::string LettersDir(const std::string& dataDir) {
  return dataDir + "Письма\\";
}

}  // namespace quorvel
