#pragma once
// The form's own items of its system menu and the tray menu: their captions,
// the same in both, and where they go in the system menu.
#include <windows.h>

namespace quorvel::window {

inline constexpr char kSmtpMenuItem[] = "Сервер S&MTP…";
inline constexpr char kStopMenuItem[] = "&Остановить";

// Puts a separator and then the item id above the item anchor of menu (and
// above a separator just before anchor, which so stays with it); at the end
// when menu has no anchor.
void InsertAboveMenuItem(HMENU menu, UINT anchor, UINT id, const char* caption, UINT flags);

}  // namespace quorvel::window
