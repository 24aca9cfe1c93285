#include "environment/data_folder.h"

#include "environment/paths.h"

namespace quorvel {

DataFolder ChooseDataFolder(platform::FileSystem& files, const std::string& programDir) {
  if (files.CanWriteIn(programDir)) return {programDir, false};
  const std::string local = files.LocalAppDataFolder();
  if (local.empty()) return {programDir, false};

  const std::string folder = local + (local.back() == '\\' ? "" : "\\") + "Quorvel";
  files.CreateFolder(folder);  // fails when it exists
  DataFolder data{folder + "\\", true};
  // Earlier settings, or ones an administrator put beside the program.
  const std::string settings = SettingsFile(data.path), earlier = SettingsFile(programDir);
  if (!files.IsFile(settings) && files.IsFile(earlier)) files.CopyToNewFile(earlier, settings);
  return data;
}

}  // namespace quorvel
