/*
 * Widens the address to UTF-16 and passes it to ShellExecuteW as the file to open.
 */
#include "window/shell_open.h"

#include <shellapi.h>

#include "platform/win32/encoding.h"

namespace quorvel::window {

void OpenWithShell(HWND owner, const std::string& address) {
  ShellExecuteW(owner, nullptr, win32::Widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace quorvel::window
