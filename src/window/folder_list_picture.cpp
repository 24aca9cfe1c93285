/*
 * Draws the folder list's picture with GDI: a back panel with a tab, then a front panel on top, a
 * rectangle when closed and a slanted shape when open, all outlined with one pen.
 */
#include "window/folder_list_picture.h"

namespace quorvel::window {
namespace {

constexpr COLORREF kOutline = RGB(128, 96, 0);
constexpr COLORREF kBack = RGB(224, 176, 48);
constexpr COLORREF kFront = RGB(255, 216, 96);

// Selects a new brush for one polygon and puts the old one back before deleting it; the outline
// uses the pen the caller selected.
void Polygon(HDC dc, const POINT* points, int count, COLORREF fill) {
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  ::Polygon(dc, points, count);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

}  // namespace

void DrawFolderPicture(HDC dc, int x, int y, int size, bool open) {
  // Laid out on a 16-unit grid, scaled to size.
  auto at = [&](int u, int v) { return POINT{x + MulDiv(u, size, 16), y + MulDiv(v, size, 16)}; };
  HPEN pen = CreatePen(PS_SOLID, 1, kOutline);
  HGDIOBJ oldPen = SelectObject(dc, pen);

  const POINT back[] = {at(1, 3), at(6, 3), at(7, 5), at(14, 5), at(14, 13), at(1, 13)};
  Polygon(dc, back, 6, kBack);
  if (open) {
    // At size 32, at(15, 7) lands at (x + 30, y + 14).
    const POINT front[] = {at(3, 7), at(15, 7), at(13, 13), at(1, 13)};
    Polygon(dc, front, 4, kFront);
  } else {
    const POINT front[] = {at(1, 6), at(14, 6), at(14, 13), at(1, 13)};
    Polygon(dc, front, 4, kFront);
  }

  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

}  // namespace quorvel::window
