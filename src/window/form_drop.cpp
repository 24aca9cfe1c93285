// TForm1: files dropped from Explorer are selected in the lists.
#include <algorithm>
#include <exception>
#include <utility>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/win32/encoding.h"
#include "window/unit1.h"  // windows.h and shellapi.h

namespace quorvel::window {
namespace {

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

// The folder of a full path, as the lists show it: "C:\" for a drive's root.
std::wstring FolderOf(const std::wstring& path) {
  std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L"";
  if (slash == 2 && path[1] == L':') return path.substr(0, 3);
  return path.substr(0, slash);
}

bool IsFolderPath(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// The first dropped item decides: a folder is entered; a file's folder is
// entered and exactly the dropped files of that folder are selected, with
// the mask "*.*" when the current one would hide one of them.
void TForm1::OnDropFiles(HDROP drop) {
  std::vector<std::wstring> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(std::move(path));
  }
  DragFinish(drop);
  if (locked_ || paths.empty()) return;

  try {
    if (IsFolderPath(paths[0])) {
      lists_.SetFolder(win32::Narrow(paths[0]));
      return;
    }
    const std::wstring folder = FolderOf(paths[0]);
    std::vector<std::wstring> names;
    for (const std::wstring& path : paths) {
      if (SameName(FolderOf(path), folder) && !IsFolderPath(path))
        names.push_back(path.substr(path.find_last_of(L"\\/") + 1));
    }
    lists_.SetFolder(win32::Narrow(folder));
    // The items that are dropped files, in one walk of a list that may be long.
    auto droppedItems = [&] {
      std::vector<int> items;
      std::vector<bool> found(names.size(), false);
      for (int i = 0; i < lists_.ItemCount(); ++i) {
        const std::wstring item = win32::Widen(lists_.ItemName(i));
        for (std::size_t n = 0; n < names.size(); ++n) {
          if (!found[n] && SameName(item, names[n])) {
            found[n] = true;
            items.push_back(i);
          }
        }
      }
      return std::make_pair(items, std::find(found.begin(), found.end(), false) == found.end());
    };
    auto [items, allListed] = droppedItems();
    if (!allListed) {
      SetWindowTextW(Edit_Type, L"*.*");  // its change handler re-reads the list
      items = droppedItems().first;
    }
    lists_.SelectAll(false);
    for (int index : items) lists_.SetSelected(index, true);
  } catch (const std::exception& e) {
    services_.dialogs.ShowError(ErrorBoxText(e.what()));
  }
}

}  // namespace quorvel::window
