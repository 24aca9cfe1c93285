#include "window/fonts.h"

#include <cwchar>
#include <initializer_list>

namespace quorvel::window {
namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceExists(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcscpy(wanted.lfFaceName, face);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// Every Windows has Microsoft Sans Serif; Wine lacks it but has Tahoma, whose
// widths are close, where fontconfig would pick something much wider.
const wchar_t* FaceName() {
  static const wchar_t* const face = FaceExists(L"Microsoft Sans Serif") ? L"Microsoft Sans Serif"
                                     : FaceExists(L"Tahoma")             ? L"Tahoma"
                                                                         : L"Microsoft Sans Serif";
  return face;
}

HFONT MakeFont(int dpi, int weight, bool underline) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(8, dpi, 72);  // 8 pt: 11 pixels at 96 DPI
  font.lfWeight = weight;
  font.lfUnderline = underline ? TRUE : FALSE;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  wcscpy(font.lfFaceName, FaceName());
  return CreateFontIndirectW(&font);
}

// Times New Roman, 20-pixel characters at 96 DPI, bold, Russian character set.
HFONT MakeTitleFont(int dpi) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(20, dpi, 96);
  font.lfWeight = FW_BOLD;
  font.lfCharSet = RUSSIAN_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  wcscpy(font.lfFaceName, L"Times New Roman");
  return CreateFontIndirectW(&font);
}

}  // namespace

FormFonts::~FormFonts() {
  Release();
}

void FormFonts::Release() {
  for (HFONT* font : {&normal_, &bold_, &link_, &title_}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

void FormFonts::Create(int dpi) {
  Release();
  normal_ = MakeFont(dpi, FW_NORMAL, false);
  bold_ = MakeFont(dpi, FW_BOLD, false);
  link_ = MakeFont(dpi, FW_NORMAL, true);
  title_ = MakeTitleFont(dpi);
}

}  // namespace quorvel::window
