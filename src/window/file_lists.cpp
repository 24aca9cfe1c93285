#include "window/file_lists.h"

#include <commctrl.h>

#include "platform/error.h"
#include "platform/win32/encoding.h"
#include "window/combo_height.h"
#include "window/file_list_names.h"
#include "window/folder_list_picture.h"
#include "window/window_proc.h"

namespace quorvel::window {
namespace {

using win32::Narrow;
using win32::Widen;

constexpr int kFolderItemHeight = 16;  // at 96 DPI
constexpr int kFileItemHeight = 13;
constexpr int kDriveDropDown = 200;  // room for the drive box's list below its field
constexpr int kDriveHeight = 21;     // closed, as tall as the window's edit boxes
constexpr UINT_PTR kSubclassId = 1;

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

bool HasDriveLetter(const std::wstring& path) {
  return path.size() >= 2 && path[1] == L':';
}

wchar_t UpperAscii(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

wchar_t LowerAscii(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring CurrentDirectory() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring path(n, L'\0');
  n = GetCurrentDirectoryW(n, path.data());
  path.resize(n);
  return path;
}

std::wstring FullPath(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  full.resize(n);
  bool root = full.size() == 3 && HasDriveLetter(full);
  if (!root && full.size() > 1 && full.back() == L'\\') full.pop_back();
  return full;
}

// The length of the root part of a path: "C:\" or "\\server\share".
std::size_t RootLength(const std::wstring& path) {
  if (HasDriveLetter(path)) return path.size() >= 3 ? 3 : 2;
  if (path.rfind(L"\\\\", 0) == 0) {
    std::size_t server = path.find(L'\\', 2);
    if (server == std::wstring::npos) return path.size();
    std::size_t share = path.find(L'\\', server + 1);
    return share == std::wstring::npos ? path.size() : share;
  }
  return 0;
}

// Keeps "no disk in drive" system boxes away; the lists report the failure themselves.
class QuietErrors {
 public:
  QuietErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_); }
  ~QuietErrors() { SetThreadErrorMode(old_, nullptr); }

 private:
  DWORD old_ = 0;
};

// Kept the way the C runtime keeps it, so the drive box can come back to a drive's folder.
void RememberDriveFolder(const std::wstring& folder) {
  if (!HasDriveLetter(folder)) return;
  const wchar_t name[] = {L'=', UpperAscii(folder[0]), L':', 0};
  SetEnvironmentVariableW(name, folder.c_str());
}

int Scaled(int value, int dpi) {
  return MulDiv(value, dpi, 96);
}

}  // namespace

FileLists::FileLists(platform::Dialogs& dialogs) : dialogs_(dialogs) {}

void FileLists::Create(HWND parent, int dpi, HFONT font, int driveId, int folderId, int fileId,
                       RECT driveAt96, RECT folderAt96, RECT fileAt96) {
  parent_ = parent;
  dpi_ = dpi;
  font_ = font;
  driveId_ = driveId;
  folderId_ = folderId;
  fileId_ = fileId;
  driveAt96_ = driveAt96;
  folderAt96_ = folderAt96;
  fileAt96_ = fileAt96;
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  // Made in their places and fonts, and with their item heights, before anything is listed;
  // clipped against their siblings, so they never paint over the help panel.
  auto make = [&](DWORD exStyle, const wchar_t* cls, DWORD style, int id, const RECT& at, int extraHeight) {
    HWND hwnd =
        CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | style,
                        Scaled(at.left, dpi_), Scaled(at.top, dpi_), Scaled(at.right, dpi_),
                        Scaled(at.bottom + extraHeight, dpi_), parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (hwnd) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return hwnd;
  };
  drive_ = make(0, WC_COMBOBOXW, WS_VSCROLL | CBS_DROPDOWNLIST, driveId, driveAt96, kDriveDropDown);
  folder_ = make(WS_EX_CLIENTEDGE, WC_LISTBOXW,
                 WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                 folderId, folderAt96, 0);
  file_ = make(WS_EX_CLIENTEDGE, WC_LISTBOXW,
               WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT, fileId, fileAt96, 0);
  if (!drive_ || !folder_ || !file_) throw Error(IoErrorText(GetLastError()));
  SetItemHeights();
  folderProc_ = PutProcInFront(folder_, &FileLists::FolderBoxProc, reinterpret_cast<LONG_PTR>(this));

  folderPath_ = CurrentDirectory();
  RememberDriveFolder(folderPath_);
  FillDrives();
  ShowDrive();
  ReadFolder();
}

HWND FileLists::DriveBox() const {
  return drive_;
}
HWND FileLists::FolderBox() const {
  return folder_;
}
HWND FileLists::FileBox() const {
  return file_;
}

void FileLists::Rescale(int dpi, HFONT font) {
  dpi_ = dpi;
  font_ = font;
  Place();
}

void FileLists::Place() {
  auto put = [&](HWND hwnd, const RECT& at, int extraHeight) {
    SetWindowPos(hwnd, nullptr, Scaled(at.left, dpi_), Scaled(at.top, dpi_), Scaled(at.right, dpi_),
                 Scaled(at.bottom + extraHeight, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  };
  put(drive_, driveAt96_, kDriveDropDown);
  put(folder_, folderAt96_, 0);
  put(file_, fileAt96_, 0);
  SetItemHeights();
  InvalidateRect(folder_, nullptr, TRUE);
  InvalidateRect(file_, nullptr, TRUE);
}

// A new font resets a plain list box's item height, so the heights come after it.
void FileLists::SetItemHeights() {
  SendMessageW(folder_, LB_SETITEMHEIGHT, 0, Scaled(kFolderItemHeight, dpi_));
  SendMessageW(file_, LB_SETITEMHEIGHT, 0, Scaled(kFileItemHeight, dpi_));
  SetComboHeight(drive_, Scaled(kDriveHeight, dpi_));
}

std::string FileLists::Folder() const {
  return Narrow(folderPath_);
}

bool FileLists::SetFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::wstring wide = Widen(folder);
  if (SameText(FullPath(wide), folderPath_)) return false;
  Enter(wide);
  return true;
}

void FileLists::Enter(const std::wstring& path) {
  {
    QuietErrors quiet;
    if (!SetCurrentDirectoryW(path.c_str())) throw Error(IoErrorText(GetLastError()));
  }
  folderPath_ = CurrentDirectory();
  RememberDriveFolder(folderPath_);
  ShowDrive();
  ReadFolder();
}

void FileLists::SetMask(const std::string& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  Reread();
}

const std::string& FileLists::Mask() const {
  return mask_;
}

bool FileLists::Reread(std::string* errorShown) {
  if (!SetCurrentDirectoryW(folderPath_.c_str())) {
    const std::string text = ErrorBoxText(IoErrorText(GetLastError()));
    dialogs_.ShowError(text);
    if (errorShown) *errorShown = text;
    return false;
  }
  FillFiles();
  return true;
}

void FileLists::FillFiles() {
  ClearFiles();
  FillFiles(ListFiles(folderPath_, Widen(mask_)));
}

// The old items go first, so they are not held while the new ones are read.
void FileLists::ClearFiles() {
  EndDeferredSelection();
  SendMessageW(file_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(file_, LB_RESETCONTENT, 0, 0);
}

// After ClearFiles, whose drawing is still off.
void FileLists::FillFiles(NameList names) {
  names.SortLikeListBox();
  // One sort and appends in order with drawing off: a folder of 100,000 files fills
  // in about the time its enumeration takes.
  SendMessageW(file_, LB_INITSTORAGE, names.Size(), names.Chars() * sizeof(wchar_t));
  for (std::size_t i = 0; i < names.Size(); ++i) {
    SendMessageW(file_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
  }
  SendMessageW(file_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(file_, nullptr, TRUE);
}

// Both lists of a folder just entered. Each reading of a folder walks all of
// it, whatever the pattern: with the usual mask one reading serves both.
void FileLists::ReadFolder() {
  ClearFiles();
  std::vector<std::wstring> subfolders;
  NameList files = ListFolder(folderPath_, Widen(mask_), subfolders);
  FillFolders(std::move(subfolders));
  FillFiles(std::move(files));
}

void FileLists::FillFolders(std::vector<std::wstring> subfolders) {
  folderEntries_.clear();
  std::size_t rootLength = RootLength(folderPath_);
  std::wstring root = folderPath_.substr(0, rootLength);
  folderEntries_.push_back({root, root, 0, true});
  // Each part of the path below the root, one level deeper each.
  std::size_t start = rootLength;
  int level = 1;
  while (start < folderPath_.size()) {
    if (folderPath_[start] == L'\\') {
      ++start;
      continue;
    }
    std::size_t end = folderPath_.find(L'\\', start);
    if (end == std::wstring::npos) end = folderPath_.size();
    folderEntries_.push_back(
        {folderPath_.substr(start, end - start), folderPath_.substr(0, end), level++, true});
    start = end;
  }
  int current = static_cast<int>(folderEntries_.size()) - 1;

  SortLikeListBox(subfolders);
  std::wstring prefix = folderPath_.back() == L'\\' ? folderPath_ : folderPath_ + L'\\';
  for (std::wstring& name : subfolders) {
    folderEntries_.push_back({name, prefix + name, level, false});
  }

  SendMessageW(folder_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(folder_, LB_RESETCONTENT, 0, 0);
  for (const FolderEntry& entry : folderEntries_) {
    SendMessageW(folder_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
  }
  SendMessageW(folder_, LB_SETCURSEL, current, 0);
  SendMessageW(folder_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(folder_, nullptr, TRUE);
}

void FileLists::FillDrives() {
  drives_.clear();
  SendMessageW(drive_, CB_RESETCONTENT, 0, 0);
  wchar_t buffer[512] = {};
  DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(buffer) - 1), buffer);
  if (n == 0 || n >= std::size(buffer)) return;
  QuietErrors quiet;
  for (const wchar_t* root = buffer; *root; root += wcslen(root) + 1) {
    std::wstring text{LowerAscii(root[0]), L':'};
    UINT type = GetDriveTypeW(root);
    // Removable and network drives may answer slowly or not at all: no label for them.
    if (type == DRIVE_FIXED || type == DRIVE_CDROM || type == DRIVE_RAMDISK) {
      wchar_t label[MAX_PATH + 1] = {};
      if (GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0) && *label) {
        text += L" [";
        text += label;
        text += L']';
      }
    }
    drives_.push_back(root);
    SendMessageW(drive_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void FileLists::ShowDrive() {
  auto find = [&]() -> int {
    if (!HasDriveLetter(folderPath_)) return -1;
    for (std::size_t i = 0; i < drives_.size(); ++i) {
      if (UpperAscii(drives_[i][0]) == UpperAscii(folderPath_[0])) return static_cast<int>(i);
    }
    return -1;
  };
  int index = find();
  if (index < 0 && HasDriveLetter(folderPath_)) {  // a drive that came after the list was made
    FillDrives();
    index = find();
  }
  SendMessageW(drive_, CB_SETCURSEL, index, 0);
}

void FileLists::DriveChosen() {
  int index = static_cast<int>(SendMessageW(drive_, CB_GETCURSEL, 0, 0));
  if (index < 0 || index >= static_cast<int>(drives_.size())) return;
  const std::wstring root = drives_[static_cast<std::size_t>(index)];
  if (HasDriveLetter(folderPath_) && UpperAscii(root[0]) == UpperAscii(folderPath_[0])) return;
  try {
    // The drive's own current folder; its root when that folder has gone.
    std::wstring target = FullPath(root.substr(0, 2));
    try {
      Enter(target);
    } catch (const Error&) {
      if (SameText(target, root)) throw;
      Enter(root);
    }
  } catch (const Error& e) {
    dialogs_.ShowError(ErrorBoxText(e.what()));
    ShowDrive();
  }
}

void FileLists::OpenFolderEntry(int index) {
  if (index < 0 || index >= static_cast<int>(folderEntries_.size())) return;
  const std::wstring path = folderEntries_[static_cast<std::size_t>(index)].path;
  if (SameText(FullPath(path), folderPath_)) return;
  try {
    Enter(path);
  } catch (const Error& e) {
    dialogs_.ShowError(ErrorBoxText(e.what()));
  }
}

int FileLists::ItemCount() const {
  return static_cast<int>(SendMessageW(file_, LB_GETCOUNT, 0, 0));
}

std::string FileLists::ItemName(int index) const {
  LRESULT length = SendMessageW(file_, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  length = SendMessageW(file_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length == LB_ERR ? 0 : static_cast<std::size_t>(length));
  return Narrow(text);
}

bool FileLists::ItemSelected(int index) const {
  return SendMessageW(file_, LB_GETSEL, index, 0) > 0;
}

int FileLists::SelectedCount() const {
  LRESULT n = SendMessageW(file_, LB_GETSELCOUNT, 0, 0);
  return n == LB_ERR ? 0 : static_cast<int>(n);
}

void FileLists::SetSelected(int index, bool selected) {
  // A shown list box paints each selection change at once (milliseconds an item under
  // Wine), and a making run selects its files again one by one. So drawing goes off at the
  // first change and comes back with the list's next paint, which shows them all. The
  // subclass that catches that paint is there only meanwhile: every message would pass
  // through it, 100,000 LB_ADDSTRINGs included.
  if (!selectionDeferred_) {
    selectionDeferred_ = true;
    SendMessageW(file_, WM_SETREDRAW, FALSE, 0);
    SetWindowSubclass(file_, FileBoxProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    InvalidateRect(file_, nullptr, FALSE);  // so that the paint comes
  }
  // Selecting, LB_SETSEL also moves the caret there and scrolls the list to it, item by
  // item (half a millisecond each under Wine); a range of one item selects it alone.
  if (selected) {
    SendMessageW(file_, LB_SELITEMRANGEEX, index, index);
  } else {
    SendMessageW(file_, LB_SETSEL, FALSE, index);
  }
}

void FileLists::EndDeferredSelection() {
  if (!selectionDeferred_) return;
  selectionDeferred_ = false;
  RemoveWindowSubclass(file_, FileBoxProc, kSubclassId);
  SendMessageW(file_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(file_, nullptr, TRUE);
}

void FileLists::SelectAll(bool selected) {
  if (ItemCount() == 0) return;
  SendMessageW(file_, LB_SETSEL, selected ? TRUE : FALSE, -1);
}

bool FileLists::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  switch (msg) {
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lp);
      if (!from || (from != drive_ && from != folder_ && from != file_)) return false;
      WORD code = HIWORD(wp);
      if (from == drive_) {
        if (code == CBN_DROPDOWN) {
          FillDrives();
          ShowDrive();
        } else if (code == CBN_CLOSEUP ||
                   (code == CBN_SELCHANGE && !SendMessageW(drive_, CB_GETDROPPEDSTATE, 0, 0))) {
          // While the list is open the arrow keys only browse it; the choice counts on closing.
          DriveChosen();
        }
      } else if (from == folder_ && code == LBN_DBLCLK) {
        OpenFolderEntry(static_cast<int>(SendMessageW(folder_, LB_GETCURSEL, 0, 0)));
      }
      *result = 0;
      return true;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (static_cast<int>(wp) != folderId_ || item->CtlType != ODT_LISTBOX) return false;
      item->itemHeight = static_cast<UINT>(Scaled(kFolderItemHeight, dpi_));
      *result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (!folder_ || item->hwndItem != folder_) return false;
      DrawFolderItem(*item);
      *result = TRUE;
      return true;
    }
    default:
      return false;
  }
}

void FileLists::DrawFolderItem(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  RECT rc = item.rcItem;
  // The parent chooses the list's colours, as it does for the plain list boxes.
  auto back = reinterpret_cast<HBRUSH>(SendMessageW(parent_, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(folder_)));
  if (!back) {
    back = GetSysColorBrush(COLOR_WINDOW);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  if (selected) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    FillRect(dc, &rc, back);
  }
  if (item.itemID < folderEntries_.size()) {
    const FolderEntry& entry = folderEntries_[item.itemID];
    int size = Scaled(kFolderItemHeight, dpi_);
    int x = rc.left + Scaled(2, dpi_) + entry.level * Scaled(8, dpi_);
    DrawFolderPicture(dc, x, rc.top + (rc.bottom - rc.top - size) / 2, size, entry.open);
    RECT text = rc;
    text.left = x + size + Scaled(3, dpi_);
    HGDIOBJ oldFont =
        SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, entry.name.c_str(), static_cast<int>(entry.name.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
  }
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(dc, &rc);
}

LRESULT CALLBACK FileLists::FileBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  if (msg == WM_PAINT || msg == WM_NCDESTROY) reinterpret_cast<FileLists*>(self)->EndDeferredSelection();
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FileLists::FolderBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* lists = reinterpret_cast<FileLists*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_GETDLGCODE: {
      // Enter opens the chosen folder instead of pressing the dialog's default button.
      auto* message = reinterpret_cast<const MSG*>(lp);
      if (message && (message->message == WM_KEYDOWN || message->message == WM_CHAR) &&
          message->wParam == VK_RETURN) {
        return DLGC_WANTMESSAGE | CallWindowProcW(lists->folderProc_, hwnd, msg, wp, lp);
      }
      break;
    }
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        lists->OpenFolderEntry(static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == VK_RETURN) return 0;
      break;
  }
  return CallWindowProcW(lists->folderProc_, hwnd, msg, wp, lp);
}

}  // namespace quorvel::window
