#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "window/file_list_names.h"

namespace quorvel::window {

// DCBox (drive combo), DLBox (folder list) and FLBox (file list), linked:
// the drive box moves the folder list, the folder list moves the file list,
// and the folder shown is always the process's current directory.
class FileLists {
 public:
  // Errors of the lists' own handling (a drive not ready, a folder gone) go
  // to dialogs.ShowError(ErrorBoxText(text)).
  explicit FileLists(platform::Dialogs& dialogs);
  // Creates the three controls as children of parent (with WS_TABSTOP, in this
  // order, so the caller can place them in the tab order after creating
  // CBox_Ren and before Edit_Type), at rectangles given in 96-DPI pixels
  // (left, top, width, height), scaled to dpi; uses font; lists the current
  // directory with the mask "*.*".
  void Create(HWND parent, int dpi, HFONT font, int driveId, int folderId, int fileId, RECT driveAt96,
              RECT folderAt96, RECT fileAt96);
  HWND DriveBox() const;
  HWND FolderBox() const;
  HWND FileBox() const;
  // Re-places and re-fonts the controls for a new DPI (WM_DPICHANGED).
  void Rescale(int dpi, HFONT font);

  // The folder shown: full path without a trailing backslash, except a drive root ("C:\").
  std::string Folder() const;
  // Moves to a folder: empty, or the folder shown (compared without regard to case),
  // changes nothing; one that can't be entered throws quorvel::Error(IoErrorText(code))
  // and leaves the folder and the current directory as they were. True when it
  // entered the folder, whose lists are then read anew.
  bool SetFolder(const std::string& folder);
  // The file mask; a different text re-reads the file list.
  void SetMask(const std::string& mask);
  const std::string& Mask() const;
  // Makes the folder current again, clears the list and selection, lists anew.
  // False when the folder can't be entered (the error box has been shown).
  bool Reread(std::string* errorShown = nullptr);

  int ItemCount() const;
  std::string ItemName(int index) const;
  bool ItemSelected(int index) const;
  int SelectedCount() const;
  void SetSelected(int index, bool selected);
  void SelectAll(bool selected);  // an empty list is left alone

  // Call from the parent's window procedure for messages from the three
  // controls: WM_COMMAND (and WM_DRAWITEM / WM_MEASUREITEM if owner drawn).
  // Returns true when the message was theirs and sets result.
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

 private:
  struct FolderEntry {
    std::wstring name;  // text shown
    std::wstring path;  // full path it opens
    int level = 0;      // indentation steps
    bool open = false;  // part of the path (open picture) or a sub-folder
  };

  void Place();
  void SetItemHeights();
  void FillDrives();
  void ShowDrive();
  void ReadFolder();
  void FillFolders(std::vector<std::wstring> subfolders);
  void FillFiles();
  void FillFiles(NameList names);
  void ClearFiles();
  void OpenFolderEntry(int index);
  void DriveChosen();
  // Enters path and makes it the folder shown; throws quorvel::Error on failure.
  void Enter(const std::wstring& path);
  void DrawFolderItem(const DRAWITEMSTRUCT& item) const;
  // Drawing back on after SetSelected put it off; FileBoxProc calls it at the next paint.
  void EndDeferredSelection();
  static LRESULT CALLBACK FileBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK FolderBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  platform::Dialogs& dialogs_;
  HWND parent_ = nullptr;
  HWND drive_ = nullptr;
  HWND folder_ = nullptr;
  HWND file_ = nullptr;
  WNDPROC folderProc_ = nullptr;  // the folder list's own
  int driveId_ = 0;
  int folderId_ = 0;
  int fileId_ = 0;
  int dpi_ = 96;
  HFONT font_ = nullptr;
  RECT driveAt96_{};
  RECT folderAt96_{};
  RECT fileAt96_{};
  std::wstring folderPath_;
  std::string mask_ = "*.*";
  bool selectionDeferred_ = false;    // the file list's drawing is off until its next WM_PAINT
  std::vector<std::wstring> drives_;  // roots like "c:\"
  std::vector<FolderEntry> folderEntries_;
};

// Pure helpers, usable in tests: split a mask at ";" into patterns; sort names
// without regard to case in the order a sorted list box uses (CompareStringW with
// the user's locale and NORM_IGNORECASE); keep names matching a pattern.
std::vector<std::wstring> SplitMask(const std::wstring& mask);
void SortLikeListBox(std::vector<std::wstring>& names);
}  // namespace quorvel::window
