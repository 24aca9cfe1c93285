/*
 * Makes group boxes and panels real parents that still send their children's notifications to the
 * form. Both procedures run each message through Forwarded first and send matching ones to the
 * root window; everything else goes on to the group box's saved button procedure or to
 * DefWindowProcW. A panel's user data is a flag, set by CreatePanel and read when painting, that
 * asks for the sunken edge.
 */
#include "window/containers.h"

#include "window/window_proc.h"

namespace quorvel::window {
namespace {

constexpr wchar_t kPanelClass[] = L"QuorvelPanel";

bool Forwarded(UINT msg) {
  // The WM_CTLCOLOR* messages have consecutive ids from MSGBOX to STATIC, so this range covers
  // every one of them.
  return msg == WM_COMMAND || msg == WM_NOTIFY || msg == WM_DRAWITEM || msg == WM_MEASUREITEM ||
         (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

// The form is the top-level window the container lies on.
LRESULT Forward(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // wParam and lParam pass unchanged, so the form still sees the child control's id and handle;
  // the form's answer, such as a brush, comes back as the result.
  return SendMessageW(GetAncestor(hwnd, GA_ROOT), msg, wp, lp);
}

// In front of the button's own procedure, which its GWLP_USERDATA holds.
LRESULT CALLBACK GroupBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (Forwarded(msg)) return Forward(hwnd, msg, wp, lp);
  if (msg == WM_ERASEBKGND) {
    // A group box erases nothing itself; its children clip it, so fill it here.
    RECT rect;
    GetClientRect(hwnd, &rect);
    FillRect(reinterpret_cast<HDC>(wp), &rect, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  return CallWindowProcW(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)), hwnd, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (Forwarded(msg)) return Forward(hwnd, msg, wp, lp);
  if (msg == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    // Nonzero only when CreatePanel was asked for a lowered bevel.
    if (GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0) {
      RECT rect;
      GetClientRect(hwnd, &rect);
      DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
    }
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterPanelClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  // Already registered: each later CreatePanel returns here.
  if (GetClassInfoExW(instance, kPanelClass, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = PanelProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one stands for that colour's brush in a window class.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
}

}  // namespace

void MakeForwardingGroupBox(HWND groupBox) {
  PutProcInFront(groupBox, &GroupBoxProc, GetWindowLongPtrW(groupBox, GWLP_WNDPROC));
}

HWND CreatePanel(HWND parent, int id, bool loweredBevel, DWORD extraStyle, RECT place) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterPanelClass(instance);
  // WS_EX_CONTROLPARENT lets Tab and dialog navigation go into the panel's children.
  HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                               WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | extraStyle, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (panel && loweredBevel) SetWindowLongPtrW(panel, GWLP_USERDATA, 1);
  return panel;
}

}  // namespace quorvel::window
