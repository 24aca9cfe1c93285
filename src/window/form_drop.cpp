// TForm1: files dropped from Explorer are selected in the lists.
#include <algorithm>
#include <exception>
#include <utility>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/error.h"
#include "platform/win32/encoding.h"
#include "window/unit1.h"  // windows.h and shellapi.h
// clang-format off
#include <shlobj.h>
// clang-format on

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

// A case-blind key for a file name, as the file system compares names.
std::wstring NameKey(const std::wstring& name) {
  std::wstring key(name.size(), L'\0');
  if (name.empty()) return key;
  const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()),
                              key.data(), static_cast<int>(key.size()), nullptr, nullptr, 0);
  key.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return n > 0 ? key : name;
}

// The names of a drop. DragQueryFileW walks the list from its start for every
// name (under Wine: 10,000 names take seconds), so a drop in the shell's own
// form, a DROPFILES block of wide names, is read in one walk, checked against
// its size and against the count DragQueryFileW gives; anything else is asked
// of DragQueryFileW name by name.
std::vector<std::wstring> DroppedPaths(HDROP drop) {
  std::vector<std::wstring> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  const auto memory = reinterpret_cast<HGLOBAL>(drop);
  const SIZE_T size = GlobalSize(memory);
  if (const auto* block = static_cast<const char*>(size >= sizeof(DROPFILES) ? GlobalLock(memory) : nullptr)) {
    const auto* header = reinterpret_cast<const DROPFILES*>(block);
    if (header->fWide && header->pFiles >= sizeof(DROPFILES) && header->pFiles < size) {
      const auto* at = reinterpret_cast<const wchar_t*>(block + header->pFiles);
      const auto* end = reinterpret_cast<const wchar_t*>(block + header->pFiles +
                                                         (size - header->pFiles) / sizeof(wchar_t) * sizeof(wchar_t));
      while (at < end && *at) {
        const wchar_t* name = std::find(at, end, L'\0');
        if (name == end) break;  // not ended within the block
        paths.emplace_back(at, name);
        at = name + 1;
      }
    }
    GlobalUnlock(memory);
  }
  if (paths.size() == count) return paths;
  paths.clear();
  paths.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(std::move(path));
  }
  return paths;
}

// The wait cursor while a long drop is matched; the arrow comes back with
// the next mouse move.
class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR old_;
};

}  // namespace

// The first dropped item decides: a folder is entered; a file's folder is
// entered and read again (a file saved after it was listed is there too), and
// exactly the dropped files of that folder are selected, with the mask "*.*"
// when the current one would hide one of them. Hidden and system files are
// never listed, whatever the mask: they leave it alone. Files of other
// folders are left out, and the user is told how many.
void TForm1::OnDropFiles(HDROP drop) {
  std::vector<std::wstring> paths = DroppedPaths(drop);
  DragFinish(drop);
  if (locked_ || paths.empty()) return;

  int elsewhere = 0;
  try {
    WaitCursor wait;
    if (IsFolderPath(paths[0])) {
      lists_.SetFolder(win32::Narrow(paths[0]));
      return;
    }
    const std::wstring folder = FolderOf(paths[0]);
    // Dropped name by its key; a folder among them is found by being no item.
    std::unordered_map<std::wstring, std::wstring> names;
    for (const std::wstring& path : paths) {
      if (!SameName(FolderOf(path), folder)) {
        ++elsewhere;
        continue;
      }
      std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
      std::wstring key = NameKey(name);
      names.emplace(std::move(key), std::move(name));
    }
    if (!lists_.SetFolder(win32::Narrow(folder)) && !lists_.Reread()) return;
    // The items that are dropped files, in one walk of a list that may be long.
    std::unordered_set<std::wstring> listed;
    auto droppedItems = [&] {
      std::vector<int> items;
      listed.clear();
      for (int i = 0; i < lists_.ItemCount(); ++i) {
        std::wstring key = NameKey(win32::Widen(lists_.ItemName(i)));
        if (names.count(key)) {
          items.push_back(i);
          listed.insert(std::move(key));
        }
      }
      return items;
    };
    std::vector<int> items = droppedItems();
    // Those not listed: under another mask, or never (folders, hidden and system files).
    bool masked = false;
    for (const auto& [key, name] : names) {
      if (masked || listed.count(key)) continue;
      const DWORD attributes = GetFileAttributesW((folder + L"\\" + name).c_str());
      const DWORD never = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
      masked = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & never);
    }
    if (masked) {
      SetWindowTextW(Edit_Type, L"*.*");  // its change handler re-reads the list
      items = droppedItems();
    }
    lists_.SelectAll(false);
    for (int index : items) lists_.SetSelected(index, true);
  } catch (const std::exception& e) {
    services_.dialogs.ShowError(ErrorBoxText(e.what()));
    return;
  }
  if (elsewhere > 0)
    services_.dialogs.ShowMessage("Файлы из другой папки не выбраны: " + std::to_string(elsewhere) +
                                  ". Выбрать можно файлы только одной папки.");
}

}  // namespace quorvel::window
