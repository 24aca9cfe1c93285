/*
 * Drives FileLists through the ListsTest fixture against real files in a temporary folder: masks,
 * selection, rereading, changing folder and drive, the folder list's path, and DPI scaling. Each
 * test fills the folder first and then calls CreateLists, which lists the current directory, so
 * files made later show only after Reread or a new mask. User actions arrive as direct method
 * calls, as mouse and key messages to the list boxes, or as WM_COMMAND notifications the host
 * passes to HandleMessage. Errors are read back from the fake dialogs instead of being shown.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "lists_fixture.h"
#include "platform/error.h"
#include "platform/win32/encoding.h"

namespace quorvel::window::testing {
namespace {

using win32::Narrow;
using Names = std::vector<std::string>;

// The entries mix name case, Cyrillic names, a name without an extension, and files and folders
// with read-only, hidden or system attributes, so each mask case also checks what the file list
// leaves out.
class MaskTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    for (const wchar_t* name :
         {L"a.txt", L"B.TXT", L"ab.txt", L"c.doc", L"d.log", L"Файл.txt", L"ёж.doc", L"яма.DOC", L"noext"}) {
      temp_.File(name);
    }
    // Read-only files are still listed (readonly.txt appears under *.*), while hidden and system
    // files never are.
    temp_.File(L"readonly.txt", FILE_ATTRIBUTE_READONLY);
    temp_.File(L"hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    temp_.File(L"system.txt", FILE_ATTRIBUTE_SYSTEM);
    // Folders named like text files check that the file list shows only files, even when a pattern
    // matches a folder's name.
    temp_.Folder(L"folder.txt");
    temp_.Folder(L"hidden-folder.txt", FILE_ATTRIBUTE_HIDDEN);
    temp_.Folder(L"system-folder.txt", FILE_ATTRIBUTE_SYSTEM);
    CreateLists();
  }
};

// "*.txt;a*" shows that each pattern is listed in turn and the results are merged without removing
// duplicates. a.txt and ab.txt match both patterns, so each appears twice, sorted next to its
// copy. Case is ignored ("ab.txt" before "B.TXT"), and Latin names come before Cyrillic ones.
TEST_F(MaskTest, ListsEachPatternInTurnSortedTogetherWithoutRegardToCase) {
  struct Case {
    std::string mask;
    Names items;
  };
  const Case cases[] = {
      {"*.*",
       {"a.txt", "ab.txt", "B.TXT", "c.doc", "d.log", "noext", "readonly.txt", "ёж.doc", "Файл.txt",
        "яма.DOC"}},
      {"*.doc;*.txt", {"a.txt", "ab.txt", "B.TXT", "c.doc", "readonly.txt", "ёж.doc", "Файл.txt", "яма.DOC"}},
      {"?.txt", {"a.txt", "B.TXT"}},
      {"a*", {"a.txt", "ab.txt"}},
      {"*.txt;a*", {"a.txt", "a.txt", "ab.txt", "ab.txt", "B.TXT", "readonly.txt", "Файл.txt"}},
      {"", {}},
      {";", {}},
      {"*.none", {}},
      {"folder.txt;hidden*;system*", {}},
  };
  for (const Case& c : cases) {
    lists_->SetMask(c.mask);
    EXPECT_EQ(Items(), c.items) << "mask " << c.mask;
  }
  // No mask reports an error, including the empty ones and those matching nothing.
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Setting the mask already in use does nothing, so the selection survives; a different mask reads
// the folder again and clears the selection.
TEST_F(MaskTest, SameMaskKeepsTheSelectionAndAnotherReadsAgain) {
  EXPECT_EQ(lists_->Mask(), "*.*");
  lists_->SetSelected(0, true);
  lists_->SetMask("*.*");
  EXPECT_TRUE(lists_->ItemSelected(0));
  lists_->SetMask("*.txt");
  EXPECT_EQ(lists_->Mask(), "*.txt");
  EXPECT_EQ(lists_->SelectedCount(), 0);
}

// Hidden and system folders are both left out of the folder list, while the plain folder named
// folder.txt is listed.
TEST_F(MaskTest, FolderListLeavesOutHiddenFolders) {
  EXPECT_NE(FolderIndex(L"folder.txt"), -1);
  EXPECT_EQ(FolderIndex(L"hidden-folder.txt"), -1);
  EXPECT_EQ(FolderIndex(L"system-folder.txt"), -1);
}

// Selections made by code are painted together with the list's next paint, not one by
// one; they must show then, and again after the list is read anew.
TEST_F(ListsTest, SelectionsMadeByCodeShowOnceThePaintComes) {
  for (const wchar_t* name : {L"1.bin", L"2.bin", L"3.bin"}) temp_.File(name);
  CreateLists();
  // The host is shown without taking focus and painted once before any selection is made, so the
  // selections must appear in a later paint.
  ShowWindow(host_, SW_SHOWNOACTIVATE);
  UpdateWindow(host_);
  HWND box = lists_->FileBox();
  // Samples a pixel 3 pixels in from the item's right edge at mid-height, away from the text, so
  // the colour is the item's background.
  auto colourOf = [&](int index) {
    RECT item{};
    SendMessageW(box, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    HDC dc = GetDC(box);
    COLORREF colour = GetPixel(dc, item.right - 3, (item.top + item.bottom) / 2);
    ReleaseDC(box, dc);
    return colour;
  };
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);

  lists_->SetSelected(0, true);
  lists_->SetSelected(2, true);
  // UpdateWindow forces the pending paint now, the one the selections are meant to appear in.
  UpdateWindow(box);
  EXPECT_EQ(colourOf(0), highlight);
  EXPECT_NE(colourOf(1), highlight);
  EXPECT_EQ(colourOf(2), highlight);

  // After a reread the earlier selections are gone; a new selection on item 1 must paint while
  // item 2 stays unselected.
  ASSERT_TRUE(lists_->Reread());
  UpdateWindow(box);
  EXPECT_NE(colourOf(0), highlight);
  lists_->SetSelected(1, true);
  UpdateWindow(box);
  EXPECT_EQ(colourOf(1), highlight);
  EXPECT_NE(colourOf(2), highlight);
}

TEST_F(ListsTest, SelectionTogglesItemsAndSelectsAllOrNone) {
  for (const wchar_t* name : {L"1.bin", L"2.bin", L"3.bin"}) temp_.File(name);
  CreateLists();
  ASSERT_EQ(lists_->ItemCount(), 3);

  lists_->SetSelected(0, true);
  lists_->SetSelected(2, true);
  EXPECT_EQ(lists_->SelectedCount(), 2);
  EXPECT_FALSE(lists_->ItemSelected(1));
  // A plain click toggles one item, leaving the others selected.
  RECT item{};
  SendMessageW(lists_->FileBox(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  // The point lies 2 pixels inside item 1's top-left corner. A press and release sent without
  // modifier keys stands for a plain click, which toggles just that item.
  LPARAM at = MAKELPARAM(item.left + 2, item.top + 2);
  SendMessageW(lists_->FileBox(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(lists_->FileBox(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(lists_->SelectedCount(), 3);

  lists_->SelectAll(false);
  EXPECT_EQ(lists_->SelectedCount(), 0);
  lists_->SelectAll(true);
  EXPECT_EQ(lists_->SelectedCount(), 3);

  // Reread keeps the same items but drops every selection.
  lists_->Reread();
  EXPECT_EQ(lists_->ItemCount(), 3);
  EXPECT_EQ(lists_->SelectedCount(), 0);

  // SelectAll on an empty list selects nothing and does not fail.
  lists_->SetMask("*.none");
  lists_->SelectAll(true);
  EXPECT_EQ(lists_->ItemCount(), 0);
  EXPECT_EQ(lists_->SelectedCount(), 0);
}

TEST_F(ListsTest, RereadListsNewFilesAndKeepsTheFolderCurrent) {
  temp_.File(L"old.txt");
  CreateLists();
  temp_.File(L"new.txt");
  // Moving the current directory away before Reread checks that the lists read their own folder
  // and make it current again.
  SetCurrentDirectoryW(L"C:\\");
  EXPECT_TRUE(lists_->Reread());
  EXPECT_EQ(Items(), (Names{"new.txt", "old.txt"}));
  EXPECT_EQ(CurrentDirectory(), temp_.Path());
}

TEST_F(ListsTest, RereadOfADeletedFolderShowsTheErrorAndKeepsTheList) {
  temp_.Folder(L"gone");
  // x.txt is listed from inside gone, so the list holds a file of a folder about to vanish.
  ASSERT_TRUE(SetCurrentDirectoryW((temp_ / L"gone").c_str()));
  temp_.File(L"gone\\x.txt");
  CreateLists();
  lists_->SetSelected(0, true);

  ASSERT_TRUE(SetCurrentDirectoryW(temp_.Path().c_str()));  // as another program deleting it would find it
  RemoveTree(temp_ / L"gone");
  // Reread returns false and shows the error once, while the old item and its selection stay in
  // place.
  EXPECT_FALSE(lists_->Reread());
  ASSERT_EQ(dialogs_.errors.size(), 1u);
  EXPECT_EQ(dialogs_.errors[0], "File not found.");
  EXPECT_EQ(Items(), Names{"x.txt"});
  EXPECT_TRUE(lists_->ItemSelected(0));

  dialogs_.errors.clear();
  lists_->SetMask("*.txt");  // a new mask reads again, and fails the same way
  // The mask change shows the same error once more.
  EXPECT_EQ(dialogs_.errors, (Names{"File not found."}));
}

TEST_F(ListsTest, SetFolderMovesTheListsAndTheCurrentDirectory) {
  temp_.File(L"top.txt");
  temp_.Folder(L"Sub");
  temp_.File(L"Sub\\inner.txt");
  CreateLists();
  EXPECT_EQ(lists_->Folder(), Narrow(temp_.Path()));
  lists_->SetSelected(0, true);

  // An empty folder name changes nothing, and the selection made before remains.
  lists_->SetFolder("");
  EXPECT_EQ(lists_->SelectedCount(), 1);

  lists_->SetFolder(Narrow(temp_ / L"Sub"));
  EXPECT_EQ(lists_->Folder(), Narrow(temp_ / L"Sub"));
  EXPECT_EQ(CurrentDirectory(), temp_ / L"Sub");
  EXPECT_EQ(Items(), Names{"inner.txt"});
  EXPECT_EQ(FolderTexts().back(), L"Sub");  // the path ends with the folder shown, no sub-folders

  // The folder shown, in other letter case or with a trailing backslash: nothing changes.
  lists_->SetSelected(0, true);
  // The same folder in upper case with a trailing backslash counts as the folder already shown:
  // Folder keeps its first spelling and the selection is not reset.
  std::string other = Narrow(temp_ / L"SUB\\");
  for (char& c : other) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  lists_->SetFolder(other);
  EXPECT_EQ(lists_->Folder(), Narrow(temp_ / L"Sub"));
  EXPECT_TRUE(lists_->ItemSelected(0));
}

// For one missing folder under the temp folder and one on drive Q:, the expected text is what
// IoErrorText makes of the code SetCurrentDirectoryW gives for that same path. After the throw,
// the folder, the current directory and the items are all unchanged.
TEST_F(ListsTest, SetFolderToAMissingFolderThrowsAndKeepsTheOldOne) {
  temp_.File(L"kept.txt");
  CreateLists();
  for (const std::wstring& missing : {temp_ / L"missing", std::wstring(L"Q:\\nowhere")}) {
    // The code stays 0 only if the path exists, which the assertion rejects.
    DWORD code = SetCurrentDirectoryW(missing.c_str()) ? 0 : GetLastError();
    ASSERT_NE(code, 0u);
    try {
      lists_->SetFolder(Narrow(missing));
      ADD_FAILURE() << "no error for " << Narrow(missing);
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), IoErrorText(code));
    }
    EXPECT_EQ(lists_->Folder(), Narrow(temp_.Path()));
    EXPECT_EQ(CurrentDirectory(), temp_.Path());
    EXPECT_EQ(Items(), Names{"kept.txt"});
  }
  // IoErrorText gives the system text without a full stop; the error boxes above read "File not
  // found.", as ErrorBoxText turns it.
  EXPECT_EQ(IoErrorText(ERROR_FILE_NOT_FOUND), "File not found");
}

// The folder list holds the path from the drive root down to the current folder, then its
// subfolders sorted without regard to case (Alpha before beta). The current folder's entry, three
// from the end here, is the selected one.
TEST_F(ListsTest, FolderListShowsThePathThenTheSubfoldersAndOpensThem) {
  temp_.Folder(L"beta");
  temp_.Folder(L"Alpha");
  temp_.File(L"alpha.txt");
  temp_.File(L"Alpha\\deep.txt");
  CreateLists();

  std::vector<std::wstring> texts = FolderTexts();
  // leaf is the last component of the temp folder's path, its entry in the path part of the list.
  std::wstring leaf = temp_.Path().substr(temp_.Path().rfind(L'\\') + 1);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts.front(), temp_.Path().substr(0, 3));  // the drive's root first
  EXPECT_EQ(texts[texts.size() - 3], leaf);
  EXPECT_EQ(texts[texts.size() - 2], L"Alpha");
  EXPECT_EQ(texts.back(), L"beta");
  EXPECT_EQ(SendMessageW(lists_->FolderBox(), LB_GETCURSEL, 0, 0), static_cast<LRESULT>(texts.size() - 3));

  // Enter on a sub-folder.
  SendMessageW(lists_->FolderBox(), LB_SETCURSEL, FolderIndex(L"Alpha"), 0);
  // PressKey goes through the dialog manager, so Enter reaches the list only if the list asks for
  // it in its WM_GETDLGCODE answer.
  PressKey(lists_->FolderBox(), VK_RETURN);
  EXPECT_EQ(lists_->Folder(), Narrow(temp_ / L"Alpha"));
  EXPECT_EQ(CurrentDirectory(), temp_ / L"Alpha");
  EXPECT_EQ(Items(), Names{"deep.txt"});

  // A double-click on the parent in the path goes back up.
  int parent = FolderIndex(leaf);
  RECT item{};
  SendMessageW(lists_->FolderBox(), LB_GETITEMRECT, parent, reinterpret_cast<LPARAM>(&item));
  LPARAM at = MAKELPARAM(item.left + 20, item.top + 2);
  // Press, release, double-click, release: the order the system delivers for a double-click.
  SendMessageW(lists_->FolderBox(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(lists_->FolderBox(), WM_LBUTTONUP, 0, at);
  SendMessageW(lists_->FolderBox(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(lists_->FolderBox(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(lists_->Folder(), Narrow(temp_.Path()));
  EXPECT_EQ(CurrentDirectory(), temp_.Path());
  EXPECT_EQ(Items(), Names{"alpha.txt"});
}

TEST_F(ListsTest, OpeningAFolderDeletedMeanwhileShowsTheError) {
  temp_.Folder(L"vanishing");
  CreateLists();
  // The folder is removed after listing, so opening its entry fails: the error is shown and
  // neither the folder nor the current directory moves.
  RemoveTree(temp_ / L"vanishing");
  SendMessageW(lists_->FolderBox(), LB_SETCURSEL, FolderIndex(L"vanishing"), 0);
  PressKey(lists_->FolderBox(), VK_RETURN);
  EXPECT_EQ(dialogs_.errors, Names{"File not found."});
  EXPECT_EQ(lists_->Folder(), Narrow(temp_.Path()));
  EXPECT_EQ(CurrentDirectory(), temp_.Path());
}

// Returns the index of the first combo item whose text starts with letter and a colon, or -1. The
// match is exact, so callers pass lower-case letters.
int DriveIndex(HWND box, wchar_t letter) {
  int count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[300] = {};
    SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    if (text[0] == letter && text[1] == L':') return i;
  }
  return -1;
}

TEST_F(ListsTest, ChoosingADriveMovesToItsCurrentFolderAndBack) {
  temp_.File(L"here.txt");
  CreateLists();
  HWND drives = lists_->DriveBox();
  // The drive texts are matched in lower case, so the temp folder's drive letter is lowered first.
  wchar_t own = static_cast<wchar_t>(towlower(temp_.Path()[0]));
  ASSERT_NE(DriveIndex(drives, own), -1);
  EXPECT_EQ(SendMessageW(drives, CB_GETCURSEL, 0, 0), DriveIndex(drives, own));
  // The other drive is z:, or c: when the temp folder is on z:.
  int other = DriveIndex(drives, own == L'z' ? L'c' : L'z');
  ASSERT_NE(other, -1) << "the Wine prefix has drives c: and z:";

  SendMessageW(drives, CB_SETCURSEL, other, 0);
  Notify(drives, kDriveId, CBN_SELCHANGE);
  EXPECT_TRUE(dialogs_.errors.empty());
  ASSERT_GE(lists_->Folder().size(), 3u);
  EXPECT_EQ(towlower(static_cast<wchar_t>(lists_->Folder()[0])), own == L'z' ? L'c' : L'z');
  EXPECT_EQ(Narrow(CurrentDirectory()), lists_->Folder());

  // Back on the first drive, its folder is the one left there.
  SendMessageW(drives, CB_SETCURSEL, DriveIndex(drives, own), 0);
  Notify(drives, kDriveId, CBN_SELCHANGE);
  // Coming back to the first drive returns to the temp folder, the folder last used there, not
  // that drive's root.
  EXPECT_EQ(lists_->Folder(), Narrow(temp_.Path()));
  EXPECT_EQ(Items(), Names{"here.txt"});
}

// A drive letter whose target is missing stands for a drive that is not ready.
class UnreadyDrive {
 public:
  // With no flags, Q: is mapped to a target that does not exist; the destructor removes the
  // mapping only if it was made.
  UnreadyDrive() { defined_ = DefineDosDeviceW(0, L"Q:", L"C:\\quorvel-missing-drive-target"); }
  ~UnreadyDrive() {
    if (defined_) DefineDosDeviceW(DDD_REMOVE_DEFINITION, L"Q:", nullptr);
  }
  bool Defined() const { return defined_; }

 private:
  BOOL defined_ = FALSE;
};

TEST_F(ListsTest, ChoosingADriveThatIsNotReadyShowsTheErrorAndGoesBack) {
  UnreadyDrive unready;
  ASSERT_TRUE(unready.Defined());
  temp_.File(L"here.txt");
  CreateLists();
  lists_->SetSelected(0, true);
  HWND drives = lists_->DriveBox();
  int own = DriveIndex(drives, static_cast<wchar_t>(towlower(temp_.Path()[0])));
  int q = DriveIndex(drives, L'q');
  ASSERT_NE(q, -1);
  DWORD code = SetCurrentDirectoryW(L"Q:\\") ? 0 : GetLastError();
  ASSERT_NE(code, 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(temp_.Path().c_str()));

  SendMessageW(drives, CB_SETCURSEL, q, 0);
  Notify(drives, kDriveId, CBN_SELCHANGE);
  // The drive box returns to the first drive, and the folder, the current directory and the
  // selection are all kept.
  EXPECT_EQ(dialogs_.errors, Names{ErrorBoxText(IoErrorText(code))});
  EXPECT_EQ(SendMessageW(drives, CB_GETCURSEL, 0, 0), own);
  EXPECT_EQ(lists_->Folder(), Narrow(temp_.Path()));
  EXPECT_EQ(CurrentDirectory(), temp_.Path());
  EXPECT_TRUE(lists_->ItemSelected(0));
}

TEST_F(ListsTest, ControlsScaleWithTheDpi) {
  // At 144 DPI sizes are 1.5 times those at 96: the file box's 200 by 224 area given to Create
  // becomes 300 by 336. After Rescale to 96, the width is 200 again, and item heights go from 24
  // and 20 to 16 and 13.
  CreateLists(144);
  RECT files{};
  GetWindowRect(lists_->FileBox(), &files);
  EXPECT_EQ(files.right - files.left, 300);
  EXPECT_EQ(files.bottom - files.top, 336);
  EXPECT_EQ(SendMessageW(lists_->FolderBox(), LB_GETITEMHEIGHT, 0, 0), 24);
  EXPECT_EQ(SendMessageW(lists_->FileBox(), LB_GETITEMHEIGHT, 0, 0), 20);

  lists_->Rescale(96, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  GetWindowRect(lists_->FileBox(), &files);
  EXPECT_EQ(files.right - files.left, 200);
  EXPECT_EQ(SendMessageW(lists_->FolderBox(), LB_GETITEMHEIGHT, 0, 0), 16);
  EXPECT_EQ(SendMessageW(lists_->FileBox(), LB_GETITEMHEIGHT, 0, 0), 13);
  // The file box lets many items be toggled on, but it neither sorts itself (SortLikeListBox
  // orders its items) nor uses owner data or extended selection.
  LONG_PTR style = GetWindowLongPtrW(lists_->FileBox(), GWL_STYLE);
  EXPECT_TRUE(style & LBS_MULTIPLESEL);
  EXPECT_FALSE(style & (LBS_SORT | LBS_NODATA | LBS_EXTENDEDSEL));
}

}  // namespace
}  // namespace quorvel::window::testing
