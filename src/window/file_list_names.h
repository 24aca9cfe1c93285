#pragma once
// Reading a folder's file names for the file list, apart from the list box.
#include <string>
#include <vector>

namespace quorvel::window {

// The names of the folder's files matching each pattern of the mask in turn (a name
// matching two patterns comes twice), leaving out folders, hidden and system files.
// Unsorted. folder is a full path; the names are bare.
std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& mask);

// The names of the folder's sub-folders that are neither hidden nor system, unsorted.
std::vector<std::wstring> ListSubfolders(const std::wstring& folder);

}  // namespace quorvel::window
