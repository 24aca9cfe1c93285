#pragma once
// The small folder pictures of the folder list, drawn with GDI so they scale with the DPI.
#include <windows.h>

namespace quorvel::window {

// Draws a folder picture in the square of side size at (x, y): open for the folders
// of the path shown, closed for the sub-folders.
void DrawFolderPicture(HDC dc, int x, int y, int size, bool open);

}  // namespace quorvel::window
