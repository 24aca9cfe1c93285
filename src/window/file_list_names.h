#pragma once
// Reading a folder's file names for the file list, apart from the list box.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::window {

// Names kept in a few large blocks instead of one allocation each, and sorted
// through short prefixes of their sort keys: a folder of 100,000 names needs
// little more than its text while the list box takes its own copy.
class NameList {
 public:
  void Add(std::wstring_view name);
  std::size_t Size() const { return refs_.size(); }
  // The i-th name, NUL-terminated.
  const wchar_t* operator[](std::size_t i) const { return At(refs_[i]); }
  std::size_t Length(std::size_t i) const { return lengths_[i]; }
  // Every name's characters with a terminator each.
  std::size_t Chars() const { return chars_; }
  // Without regard to case, in the order a sorted list box uses (CompareStringW
  // with the user's locale and NORM_IGNORECASE); names that compare equal keep
  // their order.
  void SortLikeListBox();

 private:
  static constexpr std::size_t kBlockChars = std::size_t{1} << 20;
  const wchar_t* At(std::uint32_t ref) const { return blocks_[ref / kBlockChars].get() + ref % kBlockChars; }

  std::vector<std::unique_ptr<wchar_t[]>> blocks_;
  std::size_t used_ = kBlockChars;   // in the last block
  std::vector<std::uint32_t> refs_;  // where each name starts: block * kBlockChars + offset
  std::vector<std::uint16_t> lengths_;
  std::size_t chars_ = 0;
};

// The names of the folder's files matching each pattern of the mask in turn (a name
// matching two patterns comes twice), leaving out folders, hidden and system files.
// Unsorted. folder is a full path; the names are bare.
NameList ListFiles(const std::wstring& folder, const std::wstring& mask);

// The names of the folder's sub-folders that are neither hidden nor system, unsorted.
std::vector<std::wstring> ListSubfolders(const std::wstring& folder);

// ListFiles and ListSubfolders together; a mask that is one pattern matching
// every name ("*.*" or "*") reads the folder once for both.
NameList ListFolder(const std::wstring& folder, const std::wstring& mask,
                    std::vector<std::wstring>& subfolders);

}  // namespace quorvel::window
