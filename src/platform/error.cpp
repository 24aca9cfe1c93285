/*
 * Shapes error texts for the user: a closing full stop for the error box, and a Russian-free fixed
 * message for common I/O system codes.
 */
#include "platform/error.h"

#include "platform/text.h"

namespace quorvel {

std::string ErrorBoxText(const std::string& message) {
  if (message.empty()) return message;
  // U'.' sorts above quotes and brackets, so "Нет файла" gains a stop, while a text ending in '"'
  // or '.' stays as it is.
  if (LastCodePoint(message) > U'.') return message + ".";
  return message;
}

std::string IoErrorText(unsigned long code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    // Any other code keeps its number, e.g. 32 gives "I/O error 32".
    default: return "I/O error " + std::to_string(code);
  }
}

}  // namespace quorvel
