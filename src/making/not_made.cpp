/*
 * Builds the end-of-run box text: the reason the run ended early, if any, then a column of the
 * files left without a message, naming at most kNotMadeListed of them and counting the rest.
 */
#include "making/not_made.h"

#include "platform/error.h"

namespace quorvel {

std::string NotListed(std::size_t total) {
  // For 13 files this gives "и ещё 3"; for 10 or fewer it gives an empty string.
  return total > kNotMadeListed ? "и ещё " + std::to_string(total - kNotMadeListed) : std::string();
}

std::string Column(const std::string& title, const std::vector<std::string>& lines) {
  std::string out = title;
  for (std::size_t k = 0; k < lines.size() && k < kNotMadeListed; ++k) out += "\n" + lines[k];
  if (lines.size() > kNotMadeListed) out += "\n" + NotListed(lines.size());
  return out;
}

std::string NotMadeBoxText(const std::string& ending, const std::vector<NotMadeFile>& files) {
  std::string text = ending.empty() ? std::string() : ErrorBoxText(ending);
  if (files.empty()) return text;
  // A blank line keeps the ending apart from the list of files.
  if (!text.empty()) text += "\n\n";
  std::vector<std::string> lines;
  for (const NotMadeFile& file : files) lines.push_back(file.name + " — " + ErrorBoxText(file.reason));
  return text + Column("Письма не созданы для файлов:", lines);
}

}  // namespace quorvel
