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
  void Drop(const std::vector<std::string>& paths) {
    PostMessageW(form_->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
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

  Drop({other / "inner", third / "x.txt"});
  EXPECT_EQ(form_->Lists().Folder(), other / "inner");
  EXPECT_TRUE(Selected().empty());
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
