/*
 * Draws the two tray-menu pictures pixel by pixel and packs them into one image list with the
 * program's icon. DrawPicture paints on a Canvas laid out on a 16-unit grid, and PictureBitmap
 * copies the pixels into a top-down 32-bit DIB. MakeImageList adds the images in the order that
 * gives them the indices the header names.
 */
#include "window/tray_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quorvel::window {
namespace {

constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlue = 0xFF1E50C8;  // frames and title bars
constexpr std::uint32_t kRed = 0xFFD02020;
constexpr std::uint32_t kDarkRed = 0xFF901010;

struct Canvas {
  int size;
  std::vector<std::uint32_t> pixels;
  // Coordinates are in a 16-unit grid, scaled to size.
  int U(int units) const { return units * size / 16; }
  // Fill clips every rectangle to the canvas, so the U(16) edge of a frame lands on the last
  // column, not past it. U(3) is 6 at size 32 and 3 at size 16.
  void Fill(int left, int top, int right, int bottom, std::uint32_t colour) {
    for (int y = std::max(0, top); y < std::min(size, bottom); ++y)
      for (int x = std::max(0, left); x < std::min(size, right); ++x) pixels[y * size + x] = colour;
  }
  // A window frame: outline, thicker title bar, white inside.
  void Frame(int left, int top, int right, int bottom) {
    int l = U(left), t = U(top), r = U(right), b = U(bottom), line = std::max(1, U(1));
    Fill(l, t, r, b, kBlue);
    // The title bar is at least 2 pixels and the outline at least 1. At size 16, Frame(0, 5, 11,
    // 15) leaves white in x 1..9, y 8..13.
    Fill(l + line, t + std::max(2, U(3)), r - line, b - line, kWhite);
  }
};

}  // namespace

std::vector<std::uint32_t> DrawPicture(Picture picture, int size) {
  Canvas c{size, std::vector<std::uint32_t>(static_cast<size_t>(size) * size, kClear)};
  if (picture == Picture::Restore) {
    c.Frame(5, 1, 16, 11);  // behind
    c.Frame(0, 5, 11, 15);  // in front, covering the other's corner
  } else {
    c.Fill(c.U(1), c.U(1), c.U(15), c.U(15), kDarkRed);
    int edge = std::max(1, c.U(1));
    c.Fill(c.U(1) + edge, c.U(1) + edge, c.U(15) - edge, c.U(15) - edge, kRed);
    // Two diagonals, three units thick, inside the square's middle.
    const int thickness = std::max(1, size / 16);
    // A pixel in units 4..12 turns white within thickness of either diagonal. At size 16 thickness
    // is 1, so x - y of -1, 0 or 1 makes a line three pixels wide.
    for (int y = c.U(4); y < c.U(12) + 1; ++y)
      for (int x = c.U(4); x < c.U(12) + 1; ++x)
        if (std::abs(x - y) <= thickness || std::abs(x + y - (size - 1)) <= thickness)
          c.pixels[y * size + x] = kWhite;
  }
  return c.pixels;
}

HBITMAP PictureBitmap(Picture picture, int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  std::vector<std::uint32_t> pixels = DrawPicture(picture, size);
  // A 32-bit DIB row is exactly 4 * size bytes, so the rows of the vector copy straight over.
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
  return bitmap;
}

HIMAGELIST MakeImageList() {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 3, 0);
  if (!list) return nullptr;
  for (Picture picture : {Picture::Restore, Picture::Exit}) {
    HBITMAP bitmap = PictureBitmap(picture, 16);
    // ImageList_Add copies the bitmap, so it is deleted at once. The adds give Restore index 0,
    // Exit 1 and the icon 2.
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (auto own = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0))) {
    ImageList_AddIcon(list, own);  // the list keeps a copy
    DestroyIcon(own);
  } else {
    ImageList_AddIcon(list, LoadIconW(nullptr, IDI_APPLICATION));  // shared, not destroyed
  }
  return list;
}

}  // namespace quorvel::window
