// TForm1: the help panel, the contact links, hiding to the notification area.
#include <algorithm>
#include <string>

#include "platform/win32/encoding.h"
#include "window/app_title.h"
#include "window/control_text.h"
#include "window/form_controls.h"
#include "window/help_texts.h"
#include "window/menu_items.h"
#include "window/progress_texts.h"
#include "window/tray_pictures.h"
#include "window/unit1.h"

namespace quorvel::window {
namespace {

constexpr COLORREF kTitleColour = RGB(0, 0, 255);
constexpr COLORREF kShadowColour = RGB(128, 128, 128);

}  // namespace

void TForm1::DrawTitle(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  std::wstring text = WideText(item.hwndItem);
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

// The panel's contents, made when it is first shown: hidden, nothing of it is
// needed before. Its labels are real windows, so screen readers read them.
void TForm1::MakeHelpContents() {
  if (Lab_Help) return;
  for (const ContainerDef& container : FormTables()) {
    if (container.container == &TForm1::Pan_Help) CreateTable(*container.controls, Pan_Help);
  }
  SetWindowTextW(Lab_Opis, win32::Widen(DescriptionText()).c_str());
  SetWindowTextW(Lab_Help, win32::Widen(HelpText()).c_str());
  // Its labels in their drawing order, each above the one before.
  for (HWND label : {Lab_Title2, Lab_Title1, Lab_Opis, Lab_Site, Lab_Post, Lab_Help})
    SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetLinkTexts();
  FitHelpTexts();
}

// The site label's caption and the two links' hints.
void TForm1::SetLinkTexts() {
  SetWindowTextW(Lab_Site, win32::Widen(kAuthorSite).c_str());
  AddTip(Lab_Site, Pan_Help, SiteHint());
  AddTip(Lab_Post, Pan_Help, MailHint());
}

// The widths of the texts depend on the face the system has and on the DPI:
// the release line gets as many blanks as fit on one line, so the town and the
// date stand at the label's two ends; the instructions get the height their
// wrapped lines need, within the panel, so the last one is not cut off.
void TForm1::FitHelpTexts() {
  if (!Lab_Help) return;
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

  std::wstring text = WideText(Lab_Help);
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

// Tooltips show only under the mouse: their window is made when the mouse
// first comes over the form, and takes the tips given until then.
void TForm1::AddTip(HWND tool, HWND parent, const std::string& text) {
  auto same = std::find_if(tips_.begin(), tips_.end(), [tool](const Tip& tip) { return tip.tool == tool; });
  if (same == tips_.end()) same = tips_.insert(tips_.end(), Tip{tool, parent, {}});
  same->parent = parent;
  same->text = win32::Widen(text);
  if (tooltip_) RegisterTip(*same);
}

void TForm1::MakeTooltip() {
  if (tooltip_ || !hwnd_) return;
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                             hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tooltip_) return;
  // A width limit lets a hint show its line breaks.
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(400, dpi_));
  for (Tip& tip : tips_) RegisterTip(tip);
}

void TForm1::RegisterTip(Tip& tip) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = tip.parent;
  info.uId = reinterpret_cast<UINT_PTR>(tip.tool);
  info.lpszText = tip.text.data();
  SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void TForm1::But_HelpClick() {
  const bool show = WideText(But_Help) == win32::Widen("Помощь");
  if (show) MakeHelpContents();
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
    } items[] = {{IDM_N_Rest, "&Восстановить", 0},
                 {IDM_N_Smtp, kSmtpMenuItem, -1},
                 {IDM_N_Stop, kStopMenuItem, -1},
                 {IDM_N_Close, "В&ыход", 1}};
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
    if (id == IDM_N_Smtp) Run(&TForm1::N_SmtpClick);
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
  // Activated while still hidden, it could not give the focus to a control.
  if (GetActiveWindow() == hwnd_) RestoreFocus();
}

}  // namespace quorvel::window
