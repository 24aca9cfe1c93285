#include "making/not_made.h"

#include "platform/error.h"

namespace quorvel {

std::string NotMadeBoxText(const std::string& ending, const std::vector<NotMadeFile>& files) {
  std::string text = ending.empty() ? std::string() : ErrorBoxText(ending);
  if (files.empty()) return text;
  if (!text.empty()) text += "\n\n";
  text += "Письма не созданы для файлов:";
  for (std::size_t i = 0; i < files.size() && i < kNotMadeListed; ++i)
    text += "\n" + files[i].name + " — " + ErrorBoxText(files[i].reason);
  if (files.size() > kNotMadeListed) text += "\nи ещё " + std::to_string(files.size() - kNotMadeListed);
  return text;
}

}  // namespace quorvel
