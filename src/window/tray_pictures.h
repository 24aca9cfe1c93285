#pragma once
// The pictures of ImgList, drawn by the program: 0 restore (two overlapping
// blue window frames), 1 exit (a white cross on a red square), 2 the program's
// icon.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdint>
#include <vector>

namespace quorvel::window {

enum class Picture { Restore, Exit };

// Premultiplied BGRA pixels, top row first, size x size.
std::vector<std::uint32_t> DrawPicture(Picture picture, int size);
// A 32-bit top-down DIB of the picture, for menus and image lists.
HBITMAP PictureBitmap(Picture picture, int size);
// ImgList: 16x16, 32-bit; image 2 is the exe's icon 1, or the system's
// application icon where the exe has none.
HIMAGELIST MakeImageList();

}  // namespace quorvel::window
