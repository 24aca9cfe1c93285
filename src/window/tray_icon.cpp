/*
 * Shows one notification-area icon, owned by a hidden window of its own. WndProc reaches Handle
 * through the pointer kept in GWLP_USERDATA. SetActive adds or deletes the icon and is the only
 * place active_ becomes true. SetIcon and SetHint update a shown icon at once; otherwise they only
 * store what the next Add sends.
 */
#include "window/tray_icon.h"

#include <shellapi.h>

namespace quorvel::window {
namespace {

constexpr wchar_t kClassName[] = L"QuorvelTrayWindow";
constexpr UINT kIconId = 1;

void RegisterOnce() {
  static bool done = false;
  if (done) return;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  done = true;
}

}  // namespace

TrayIcon::TrayIcon() {
  RegisterOnce();
  // A hidden top-level window, not a message-only one: only top-level windows
  // hear "TaskbarCreated" when the notification area is re-created.
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The class procedure is DefWindowProcW, so messages sent during creation never reach WndProc.
  // The pointer is stored before the procedure is swapped, so the first message WndProc gets finds
  // this.
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrayIcon::WndProc));
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

TrayIcon::~TrayIcon() {
  Remove();
  if (hwnd_) DestroyWindow(hwnd_);
}

void TrayIcon::SetIcon(HICON icon) {
  icon_ = icon;
  if (active_) {
    NOTIFYICONDATAW nid{sizeof(nid)};
    nid.hWnd = hwnd_;
    nid.uID = kIconId;
    nid.uFlags = NIF_ICON;
    nid.hIcon = icon_;
    Shell_NotifyIconW(NIM_MODIFY, &nid);
  }
}

void TrayIcon::SetHint(const std::wstring& hint) {
  // The text before the first "|" is the tip: "a|b" gives "a". A hint with no "|" is kept whole
  // until the cut to 63 characters.
  tip_ = hint.substr(0, hint.find(L'|'));
  if (tip_.size() > 63) tip_.resize(63);
  if (active_) {
    NOTIFYICONDATAW nid{sizeof(nid)};
    nid.hWnd = hwnd_;
    nid.uID = kIconId;
    nid.uFlags = NIF_TIP;
    lstrcpynW(nid.szTip, tip_.c_str(), static_cast<int>(std::size(nid.szTip)));
    Shell_NotifyIconW(NIM_MODIFY, &nid);
  }
}

// Add leaves active_ alone; SetActive and the TaskbarCreated branch decide what its result means.
bool TrayIcon::Add() {
  if (!icon_) return false;
  NOTIFYICONDATAW nid{sizeof(nid)};
  nid.hWnd = hwnd_;
  nid.uID = kIconId;
  nid.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  nid.uCallbackMessage = kCallbackMessage;
  nid.hIcon = icon_;
  lstrcpynW(nid.szTip, tip_.c_str(), static_cast<int>(std::size(nid.szTip)));
  return Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
}

void TrayIcon::Remove() {
  if (!active_) return;
  NOTIFYICONDATAW nid{sizeof(nid)};
  nid.hWnd = hwnd_;
  nid.uID = kIconId;
  Shell_NotifyIconW(NIM_DELETE, &nid);
  active_ = false;
}

bool TrayIcon::SetActive(bool active) {
  // Being in the asked state already counts as success, so a second SetActive(true) adds nothing.
  if (active == active_) return true;
  if (!active) {
    Remove();
    return true;
  }
  if (!icon_) return false;
  active_ = Add();
  return active_;
}

void TrayIcon::ShowMenu() {
  if (!menu_) return;
  POINT at;
  GetCursorPos(&at);
  // The menu closes on a click elsewhere only when its owner is in front.
  SetForegroundWindow(hwnd_);
  UINT id =
      TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hwnd_, nullptr);
  // The WM_NULL posted after TrackPopupMenu is the well-known way to make the next click open the
  // menu again. TPM_RETURNCMD hands back the chosen id, so the command goes to onCommand instead
  // of arriving as WM_COMMAND.
  PostMessageW(hwnd_, WM_NULL, 0, 0);
  if (id && onCommand) onCommand(id);
}

void TrayIcon::ClickDefaultItem() {
  if (!menu_) return;
  int count = GetMenuItemCount(menu_);
  // Items are read by position (TRUE), and the first one that is default and enabled wins. With
  // none, a double click does nothing.
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW mii{sizeof(mii)};
    mii.fMask = MIIM_STATE | MIIM_ID;
    if (!GetMenuItemInfoW(menu_, static_cast<UINT>(i), TRUE, &mii)) continue;
    if ((mii.fState & MFS_DEFAULT) && !(mii.fState & MFS_DISABLED)) {
      if (onCommand) onCommand(mii.wID);
      return;
    }
  }
}

LRESULT TrayIcon::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kCallbackMessage) {
    // The low word of lp carries the mouse message that happened on the icon.
    switch (LOWORD(lp)) {
      case WM_LBUTTONUP:
        if (onClick) onClick();
        break;
      case WM_LBUTTONDBLCLK:
        ClickDefaultItem();
        break;
      case WM_RBUTTONUP:
        ShowMenu();
        break;
    }
    return 0;
  }
  if (msg == WM_MEASUREITEM && images_) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    // Only menu items are measured, each exactly one image-list picture in size; WM_DRAWITEM takes
    // the picture's index from itemData.
    if (item->CtlType != ODT_MENU) return FALSE;
    int width = 0, height = 0;
    ImageList_GetIconSize(images_, &width, &height);
    item->itemWidth = static_cast<UINT>(width);
    item->itemHeight = static_cast<UINT>(height);
    return TRUE;
  }
  if (msg == WM_DRAWITEM && images_) {
    auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    if (item->CtlType != ODT_MENU) return FALSE;
    int width = 0, height = 0;
    ImageList_GetIconSize(images_, &width, &height);
    const int x = item->rcItem.left + (item->rcItem.right - item->rcItem.left - width) / 2;
    const int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - height) / 2;
    ImageList_Draw(images_, static_cast<int>(item->itemData), item->hDC, x, y, ILD_TRANSPARENT);
    return TRUE;
  }
  // The != 0 check keeps a failed RegisterWindowMessageW from turning every WM_NULL, such as the
  // one ShowMenu posts, into a re-add.
  if (msg == taskbarCreated_ && taskbarCreated_ != 0) {
    // Explorer restarted: the old icon is gone; put ours back (clearing any
    // trace of it first, so the add can't fail on a stale one).
    if (!active_) return 0;
    NOTIFYICONDATAW nid{sizeof(nid)};
    nid.hWnd = hwnd_;
    nid.uID = kIconId;
    Shell_NotifyIconW(NIM_DELETE, &nid);
    if (!Add()) {
      active_ = false;
      if (onLost) onLost();
    }
    return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK TrayIcon::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->Handle(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace quorvel::window
