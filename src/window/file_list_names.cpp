#include "window/file_list_names.h"

#include <windows.h>

#include <algorithm>

#include "window/file_lists.h"

namespace quorvel::window {
namespace {

constexpr DWORD kLeftOut = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() == L'\\') return folder + name;
  return folder + L'\\' + name;
}

// Calls take(data) for each entry matching pattern; the large fetch and the basic
// information level keep a folder of 100,000 files cheap to walk.
template <typename Take>
void Enumerate(const std::wstring& pattern, FINDEX_SEARCH_OPS search, Take take) {
  WIN32_FIND_DATAW data;
  HANDLE find =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, search, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    take(data);
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

}  // namespace

std::vector<std::wstring> SplitMask(const std::wstring& mask) {
  std::vector<std::wstring> patterns;
  std::size_t start = 0;
  while (start <= mask.size()) {
    std::size_t end = mask.find(L';', start);
    if (end == std::wstring::npos) end = mask.size();
    if (end > start) patterns.push_back(mask.substr(start, end - start));
    start = end + 1;
  }
  return patterns;
}

void SortLikeListBox(std::vector<std::wstring>& names) {
  // Stable, so a name listed twice keeps its patterns' order.
  std::stable_sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                          b.c_str(), static_cast<int>(b.size())) == CSTR_LESS_THAN;
  });
}

std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& mask) {
  std::vector<std::wstring> names;
  for (const std::wstring& pattern : SplitMask(mask)) {
    // A pattern naming another folder would list names that don't resolve against this one.
    if (pattern.find_first_of(L"\\/:") != std::wstring::npos) continue;
    Enumerate(Joined(folder, pattern), FindExSearchNameMatch, [&](const WIN32_FIND_DATAW& data) {
      if (data.dwFileAttributes & (kLeftOut | FILE_ATTRIBUTE_DIRECTORY)) return;
      names.emplace_back(data.cFileName);
    });
  }
  return names;
}

std::vector<std::wstring> ListSubfolders(const std::wstring& folder) {
  std::vector<std::wstring> names;
  Enumerate(Joined(folder, L"*"), FindExSearchLimitToDirectories, [&](const WIN32_FIND_DATAW& data) {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (data.dwFileAttributes & kLeftOut)) return;
    std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") return;
    names.push_back(std::move(name));
  });
  return names;
}

}  // namespace quorvel::window
