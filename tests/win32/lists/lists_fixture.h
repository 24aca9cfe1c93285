#pragma once
// A temporary folder made for each test and a plain top-level window hosting the lists.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/win32_scratch.h"
#include "window/file_lists.h"

namespace quorvel::window::testing {

constexpr int kDriveId = 101, kFolderId = 102, kFileId = 103;

// A folder under the temporary path, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L'\\' + name; }
  void File(const std::wstring& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) const;
  void Folder(const std::wstring& name, DWORD attributes = 0) const;

 private:
  std::wstring path_;
};

using quorvel::win32::testing::RemoveTree;

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Creates the host window and the lists, listing the current directory.
  void CreateLists(int dpi = 96);
  std::vector<std::string> Items() const;
  std::vector<std::wstring> FolderTexts() const;
  int FolderIndex(const std::wstring& text) const;
  std::wstring CurrentDirectory() const;
  // The host window's answer, as a user's action on a control would cause it.
  void Notify(HWND control, int id, WORD code);
  // A key pressed in control, as the system queues it, through a message loop
  // with the dialog manager (which asks the control with WM_GETDLGCODE).
  void PressKey(HWND control, UINT key);

  TempFolder temp_;
  quorvel::testing::FakeDialogs dialogs_;
  std::unique_ptr<FileLists> lists_;
  HWND host_ = nullptr;

 private:
  std::wstring before_;
};

}  // namespace quorvel::window::testing
