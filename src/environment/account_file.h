#pragma once
// The Bat!'s account-order file: one account per line, in The Bat!'s order.
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace quorvel {

inline constexpr const char* kAccountFileName = "AccOrder.CFG";

// The entries of the account list from the file's text: CR, LF and CR LF
// each end one line (LF CR is two), a NUL ends the text, a line end at the
// very end adds no entry; each line loses its first two characters.
// Duplicates and empty entries stay.
std::vector<std::string> SplitAccountLines(std::string_view text);

// The working directory followed directly by the file name: no separator is
// added, and an empty directory leaves the bare name.
std::string AccountFilePath(const std::string& workingDirectory);

// Reads the file and returns its entries, for CB_Acc. Raises
// quorvel::Error("Cannot open file <path>") when it can't be opened.
std::vector<std::string> FillAccountList(platform::FileSystem& files, const std::string& workingDirectory);

}  // namespace quorvel
