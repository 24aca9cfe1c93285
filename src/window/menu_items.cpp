/*
 * Scans the menu's positions for the anchor's id, then inserts a separator and the widened caption
 * there by position, the new item just below its separator.
 */
#include "window/menu_items.h"

#include <string>

#include "platform/win32/encoding.h"

namespace quorvel::window {

void InsertAboveMenuItem(HMENU menu, UINT anchor, UINT id, const char* caption, UINT flags) {
  int at = GetMenuItemCount(menu);
  for (int i = 0; i < at; ++i) {
    if (GetMenuItemID(menu, i) == anchor) {
      // With a separator at position 4 and the anchor at 5, at becomes 4, so the new pair goes
      // above both.
      at = (i > 0 && GetMenuItemID(menu, i - 1) == 0) ? i - 1 : i;  // a separator has id 0
      break;
    }
  }
  const std::wstring text = win32::Widen(caption);
  InsertMenuW(menu, static_cast<UINT>(at), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  InsertMenuW(menu, static_cast<UINT>(at + 1), MF_BYPOSITION | MF_STRING | flags, id, text.c_str());
}

}  // namespace quorvel::window
