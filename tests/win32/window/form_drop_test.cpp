// Files dropped from Explorer: a real WM_DROPFILES with an HDROP built as the
// shell builds it (DROPFILES, then the wide names, each ending in a NUL, and
// one NUL more).
#include "win32/window/form_fixture.h"
// clang-format off
#include <shlobj.h>
// clang-format on

#include "platform/win32/encoding.h"
#include "support/win32_scratch.h"

namespace quorvel::window::testing {
namespace {

using win32::testing::ScratchFolder;
using win32::testing::WriteBytes;

// The same in ANSI, as an older program may drop.
HGLOBAL MakeAnsiDrop(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) {
    const std::wstring wide = win32::Widen(path);
    char ansi[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
    names += std::string(ansi) + '\0';
  }
  names += '\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = FALSE;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(memory);
  return memory;
}

HGLOBAL MakeDrop(const std::vector<std::string>& paths) {
  std::wstring names;
  for (const std::string& path : paths) names += win32::Widen(path) + L'\0';
  names += L'\0';
  const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

class FormDropTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (const char* name : {"a.txt", "b.bin", "c.txt", "d.txt", "e.doc"}) WriteBytes(other / name, name);
    CreateDirectoryW(win32::Widen(other / "inner").c_str(), nullptr);
    WriteBytes(third / "x.txt", "x");
    MakeForm({"here.txt"});
  }
  // Posted and handled, as a drop from Explorer arrives.
  void Drop(const std::vector<std::string>& paths, bool ansi = false) {
    HGLOBAL drop = ansi ? MakeAnsiDrop(paths) : MakeDrop(paths);
    PostMessageW(form_->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    for (int i = 0; i < form_->Lists().ItemCount(); ++i)
      if (form_->Lists().ItemSelected(i)) names.push_back(form_->Lists().ItemName(i));
    return names;
  }

  ScratchFolder other, third;
};

TEST_F(FormDropTest, ThreeFilesMoveTheListsAndAreSelectedExactly) {
  EXPECT_TRUE(GetWindowLongPtrW(form_->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) << "Explorer may drop here";
  SetText(form_->Edit_Type, "*.txt");
  Drop({other / "a.txt", other / "b.bin", other / "d.txt"});
  EXPECT_EQ(form_->Lists().Folder(), other.Path());
  EXPECT_EQ(Text(form_->Edit_Type), "*.*") << "b.bin is not listed under *.txt";
  EXPECT_EQ(form_->Lists().ItemCount(), 5);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a.txt", "b.bin", "d.txt"}));

  // Names in ANSI are read as well.
  Drop({other / "c.txt", other / "e.doc"}, true);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"c.txt", "e.doc"}));

  // A mask that lists them all stays; the earlier selection goes.
  SetText(form_->Edit_Type, "*.txt");
  form_->Lists().SelectAll(true);
  Drop({other / "c.txt", other / "a.txt"});
  EXPECT_EQ(Text(form_->Edit_Type), "*.txt");
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a.txt", "c.txt"}));
}

TEST_F(FormDropTest, SeveralFoldersTakeTheFirstFilesFolderAndFoldersAreEntered) {
  Drop({third / "x.txt", other / "a.txt", other / "inner"});
  EXPECT_EQ(form_->Lists().Folder(), third.Path());
  EXPECT_EQ(Selected(), (std::vector<std::string>{"x.txt"}));
  EXPECT_EQ(dialogs_.messages, (std::vector<std::string>{"Файлы из другой папки не выбраны: 2. "
                                                         "Выбрать можно файлы только одной папки."}))
      << "one box says what was left out";
  EXPECT_TRUE(dialogs_.errors.empty());

  dialogs_.messages.clear();
  Drop({other / "inner", third / "x.txt"});
  EXPECT_EQ(form_->Lists().Folder(), other / "inner");
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(dialogs_.messages.empty()) << "a folder is entered, nothing is left out";
}

// A drop reads the folder again first, so a file saved since it was listed is
// found under the mask in force; a hidden or system file is never listed, so
// it leaves the mask alone.
TEST_F(FormDropTest, DropReadsTheFolderAgainAndNeverListedFilesLeaveTheMask) {
  const struct {
    const char* what;
    std::string folder;
    const char* name;
    DWORD attributes;  // 0: a plain file saved after the folder was listed
  } cases[] = {{"saved since", folder_, "late.txt", 0},
               {"hidden", other.Path(), "h.txt", FILE_ATTRIBUTE_HIDDEN},
               {"system", other.Path(), "s.txt", FILE_ATTRIBUTE_SYSTEM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(form_->Edit_Type, "*.txt");
    form_->Lists().SetFolder(c.folder);
    const std::string path = c.folder + "\\" + c.name;
    WriteBytes(path, c.name);
    if (c.attributes) SetFileAttributesW(win32::Widen(path).c_str(), c.attributes);
    const std::string listed = c.attributes ? "a.txt" : "here.txt";
    Drop({c.folder + "\\" + listed, path});
    EXPECT_EQ(Text(form_->Edit_Type), "*.txt");
    const std::vector<std::string> selected =
        c.attributes ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{"here.txt", "late.txt"};
    EXPECT_EQ(Selected(), selected);
    SetFileAttributesW(win32::Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(win32::Widen(path).c_str());
  }
}

TEST_F(FormDropTest, IgnoredWhileLocked) {
  const std::string before = form_->Lists().Folder();
  StartDeferredWait();
  ASSERT_FALSE(Enabled(form_->But_Start)) << "a deferred start waits";
  Drop({other / "a.txt"});
  EXPECT_EQ(form_->Lists().Folder(), before);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"here.txt"}));
}

}  // namespace
}  // namespace quorvel::window::testing
