/*
 * Turns the account-order file into a list of entries. FillAccountList builds the path, reads the
 * text through the FileSystem and raises Error when that fails. SplitAccountLines then cuts the
 * text into lines and strips each line's first two characters.
 */
#include "environment/account_file.h"

#include "platform/error.h"
#include "platform/text.h"

namespace quorvel {

std::vector<std::string> SplitAccountLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    entries.push_back(DropFirstCharacters(text.substr(start, i - start), 2));
    // A CR directly followed by LF is one line end; skipping the LF here keeps it from closing an
    // extra empty entry.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) entries.push_back(DropFirstCharacters(text.substr(start), 2));
  return entries;
}

std::string AccountFilePath(const std::string& workingDirectory) {
  return workingDirectory + kAccountFileName;
}

std::vector<std::string> FillAccountList(platform::FileSystem& files, const std::string& workingDirectory) {
  std::string path = AccountFilePath(workingDirectory);
  std::optional<std::string> text = files.ReadAnsiTextFile(path);
  if (!text) throw Error("Cannot open file " + path);
  return SplitAccountLines(*text);
}

}  // namespace quorvel
