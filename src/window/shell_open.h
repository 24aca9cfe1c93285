#pragma once
// Hands an address (http, mailto) to the user's default program for it.
#include <windows.h>

#include <string>

namespace quorvel::window {

// No verb, no parameters, no working folder, shown normally; the result is
// not looked at: with no program registered, nothing happens.
void OpenWithShell(HWND owner, const std::string& address);

}  // namespace quorvel::window
