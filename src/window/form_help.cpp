// TForm1: the help panel, the contact links, hiding to the notification area.
#include <algorithm>
#include <string>

#include "platform/win32/encoding.h"
#include "window/app_title.h"
#include "window/help_texts.h"
#include "window/progress_texts.h"
#include "window/tray_pictures.h"
#include "window/unit1.h"

namespace quorvel::window {
namespace {

constexpr COLORREF kTitleColour = RGB(0, 0, 255);
constexpr COLORREF kShadowColour = RGB(128, 128, 128);

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

SIZE TextSize(HWND hwnd, HFONT font) {
  std::wstring text = WindowText(hwnd);
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return extent;
}

}  // namespace

// Both titles are sized to their text. Lab_Title1 lies one pixel up and left
// of Lab_Title2 and covers it wholly, so it draws the grey shadow itself: the
// result does not hang on the order in which the two are painted.
void TForm1::PlaceTitle(HWND label, const Box& place) {
  SIZE size = TextSize(label, fonts_.Title());
  const int extra = label == Lab_Title1 ? 1 : 0;
  SetWindowPos(label, nullptr, Scale(place.left, dpi_), Scale(place.top, dpi_), size.cx + extra,
               size.cy + extra, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::DrawTitle(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  std::wstring text = WindowText(item.hwndItem);
  HGDIOBJ old = SelectObject(dc, fonts_.Title());
  SetBkMode(dc, TRANSPARENT);
  const int length = static_cast<int>(text.size());
  SetTextColor(dc, kShadowColour);
  const int shift = item.hwndItem == Lab_Title1 ? 1 : 0;
  TextOutW(dc, item.rcItem.left + shift, item.rcItem.top + shift, text.c_str(), length);
  if (item.hwndItem == Lab_Title1) {
    SetTextColor(dc, kTitleColour);
    TextOutW(dc, item.rcItem.left, item.rcItem.top, text.c_str(), length);
  }
  SelectObject(dc, old);
}

// The widths of the texts depend on the face the system has and on the DPI:
// the release line gets as many blanks as fit on one line, so the town and the
// date stand at the label's two ends; the instructions get the height their
// wrapped lines need, within the panel, so the last one is not cut off.
void TForm1::FitHelpTexts() {
  RECT opis, help, panel;
  GetClientRect(Lab_Opis, &opis);
  GetWindowRect(Lab_Help, &help);
  MapWindowPoints(nullptr, Pan_Help, reinterpret_cast<POINT*>(&help), 2);
  GetClientRect(Pan_Help, &panel);
  HDC dc = GetDC(Lab_Opis);
  HGDIOBJ old = SelectObject(dc, fonts_.Normal());
  auto width = [dc](const std::string& line) {
    std::wstring text = win32::Widen(line);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  const int room = opis.right - 1;  // one pixel short, so the line never wraps
  const int blank = std::max(1, width(" "));
  int blanks = std::max(1, (room - width(ReleaseLine(0))) / blank);
  while (blanks > 1 && width(ReleaseLine(blanks)) > room) --blanks;
  while (width(ReleaseLine(blanks + 1)) <= room) ++blanks;
  SetWindowTextW(Lab_Opis, win32::Widen(DescriptionText(blanks)).c_str());

  std::wstring text = WindowText(Lab_Help);
  RECT needed{0, 0, help.right - help.left, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const int most = panel.bottom - Scale(4, dpi_) - help.top;
  const int height = std::min(most, std::max<int>(Scale(225, dpi_), needed.bottom));
  SetWindowPos(Lab_Help, nullptr, 0, 0, help.right - help.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SelectObject(dc, old);
  ReleaseDC(Lab_Opis, dc);
}

void TForm1::AddTip(HWND tool, HWND parent, const std::string& text) {
  std::wstring wide = win32::Widen(text);
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = parent;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = wide.data();
  SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void TForm1::But_HelpClick() {
  const bool show = WindowText(But_Help) == win32::Widen("Помощь");
  SetWindowTextW(But_Help, win32::Widen(show ? "OK" : "Помощь").c_str());
  ShowWindow(Pan_Help, show ? SW_SHOW : SW_HIDE);
  for (HWND button : {But_Start, But_Hide, But_Close}) ShowWindow(button, show ? SW_HIDE : SW_SHOW);
}

void TForm1::Lab_SiteClick() {
  if (services_.openAddress) services_.openAddress(hwnd_, SiteAddress());
}

void TForm1::Lab_PostClick() {
  if (services_.openAddress) services_.openAddress(hwnd_, MailAddress());
}

// The tray's picture and tooltip, its menu and the menu's pictures.
void TForm1::SetUpTray() {
  if (!ImgList) ImgList = MakeImageList();
  if (!trayPicture_ && ImgList) trayPicture_ = ImageList_GetIcon(ImgList, 2, ILD_NORMAL);
  RxTray.SetIcon(trayPicture_);
  RxTray.SetHint(win32::Widen(kApplicationTitle));
  if (!PMenu) {
    PMenu = CreatePopupMenu();
    const struct {
      UINT id;
      const char* caption;
      int image;  // in ImgList; -1: none
    } items[] = {{IDM_N_Rest, "Восстановить", 0}, {IDM_N_Stop, "Остановить", -1}, {IDM_N_Close, "Выход", 1}};
    int i = 0;
    for (const auto& item : items) {
      std::wstring caption = win32::Widen(item.caption);
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID | MIIM_STRING;
      info.wID = item.id;
      info.dwTypeData = caption.data();
      if (item.image >= 0) {
        info.fMask |= MIIM_BITMAP | MIIM_DATA;
        info.hbmpItem = HBMMENU_CALLBACK;  // drawn from ImgList by the tray's window
        info.dwItemData = static_cast<ULONG_PTR>(item.image);
      }
      InsertMenuItemW(PMenu, static_cast<UINT>(i), TRUE, &info);
      ++i;
    }
    SetMenuDefaultItem(PMenu, IDM_N_Rest, FALSE);
    EnableStopItems();
  }
  RxTray.SetMenu(PMenu);
  RxTray.SetMenuImages(ImgList);
  RxTray.onClick = [this] { Run(&TForm1::RxTrayClick); };
  RxTray.onCommand = [this](UINT id) {
    if (id == IDM_N_Rest) Run(&TForm1::N_RestClick);
    if (id == IDM_N_Stop) Run(&TForm1::N_StopClick);
    if (id == IDM_N_Close) Run(&TForm1::But_CloseClick);
  };
  // Without its icon a hidden window would be out of reach: show it.
  RxTray.onLost = [this] { Run(&TForm1::N_RestClick); };
}

void TForm1::But_HideClick() {
  ShowWindow(hwnd_, SW_HIDE);
  RxTray.SetHint(win32::Widen(ProgressTip(progress_)));  // a tooltip held back by the limit is due now
  // The notification area refused the icon: the window stays in reach.
  if (!RxTray.SetActive(true)) N_RestClick();
}

void TForm1::RxTrayClick() {
  N_RestClick();
}

void TForm1::N_RestClick() {
  RxTray.SetActive(false);
  ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(hwnd_);
}

}  // namespace quorvel::window
