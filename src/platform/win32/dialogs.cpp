#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

void Win32Dialogs::ShowMessage(const std::string& text) {
  MessageBoxW(owner_, Widen(text).c_str(), Widen(caption_).c_str(), MB_OK);
}

void Win32Dialogs::ShowError(const std::string& text) {
  MessageBoxW(owner_, Widen(text).c_str(), Widen(caption_).c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace quorvel::win32
