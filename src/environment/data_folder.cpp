/*
 * Decides where the settings live. PerUserDataFolder names a per-user folder after the program
 * folder's resolved path. ChooseDataFolder then picks either that folder or the program folder,
 * creating the per-user one and seeding its settings file only when the program folder can't be
 * written.
 */
#include "environment/data_folder.h"

#include "environment/paths.h"
#include "platform/text.h"

namespace quorvel {
namespace {

constexpr char kProgramName[] = "Quorvel";
// Room for the digest and for the paths inside, within a component's 255.
constexpr std::size_t kNameCharacters = 64;

bool IsDriveRoot(const std::string& path) { return path.size() == 3 && path[1] == ':' && path[2] == '\\'; }

std::string WithoutTrailingBackslash(std::string path) {
  while (path.size() > 1 && path.back() == '\\' && !IsDriveRoot(path)) path.pop_back();
  return path;
}

std::string LastComponent(const std::string& path) {
  if (IsDriveRoot(path)) return std::string(1, path[0]);
  auto slash = path.find_last_of('\\');
  return FirstCharacters(slash == std::string::npos ? path : path.substr(slash + 1), kNameCharacters);
}

std::string AppFolder(const std::string& local) {
  // local must not be empty, since back() is read; a separator is added only when local lacks one.
  return local + (local.back() == '\\' ? "" : "\\") + kProgramName;
}

}  // namespace

std::string PerUserDataFolder(platform::FileSystem& files, const std::string& programDir) {
  const std::string local = files.LocalAppDataFolder();
  if (local.empty()) return {};
  std::string final = files.FinalPath(programDir);
  if (final.empty()) final = files.FullPath(programDir);  // can't be opened: as spelled
  final = WithoutTrailingBackslash(final);
  std::string name = LastComponent(final);
  if (IsDriveRoot(final)) name = files.UpperCaseName(name);
  // The digest covers the whole upper-cased path, so two program folders with the same last
  // component still get different folders.
  return AppFolder(local) + "\\" + name + "-" + files.Sha256(files.UpperCaseName(final)).substr(0, 8);
}

DataFolder ChooseDataFolder(platform::FileSystem& files, const std::string& programDir) {
  const std::string own = PerUserDataFolder(files, programDir);
  if (own.empty()) return {programDir, false};
  const DataFolder data{own + "\\", true};
  if (files.IsFolder(own)) return data;
  if (files.CanWriteIn(programDir)) return {programDir, false};

  const std::string earlier = AppFolder(files.LocalAppDataFolder());
  files.CreateFolder(earlier);  // fails when it exists
  files.CreateFolder(own);
  const std::string settings = SettingsFile(data.path);
  // The settings file in the shared program folder is tried before the one beside the program;
  // break copies only the first that exists.
  for (const std::string& from : {SettingsFile(earlier + "\\"), SettingsFile(programDir)}) {
    if (files.IsFile(from)) {
      files.CopyToNewFile(from, settings);
      break;
    }
  }
  return data;
}

}  // namespace quorvel
