#include "window/containers.h"

#include <commctrl.h>

namespace quorvel::window {
namespace {

constexpr wchar_t kPanelClass[] = L"QuorvelPanel";
constexpr UINT_PTR kForwardId = 1;

bool Forwarded(UINT msg) {
  return msg == WM_COMMAND || msg == WM_NOTIFY || msg == WM_DRAWITEM || msg == WM_MEASUREITEM ||
         (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

LRESULT CALLBACK ForwardProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR form) {
  if (Forwarded(msg)) return SendMessageW(reinterpret_cast<HWND>(form), msg, wp, lp);
  if (msg == WM_ERASEBKGND) {
    // A group box erases nothing itself; its children clip it, so fill it here.
    RECT rect;
    GetClientRect(hwnd, &rect);
    FillRect(reinterpret_cast<HDC>(wp), &rect, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, ForwardProc, kForwardId);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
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
  if (GetClassInfoExW(instance, kPanelClass, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = PanelProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
}

}  // namespace

void MakeForwardingGroupBox(HWND groupBox, HWND form) {
  SetWindowSubclass(groupBox, ForwardProc, kForwardId, reinterpret_cast<DWORD_PTR>(form));
}

HWND CreatePanel(HWND parent, HWND form, int id, bool loweredBevel, DWORD extraStyle) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterPanelClass(instance);
  HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                               WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | extraStyle, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (!panel) return nullptr;
  SetWindowLongPtrW(panel, GWLP_USERDATA, loweredBevel ? 1 : 0);
  SetWindowSubclass(panel, ForwardProc, kForwardId, reinterpret_cast<DWORD_PTR>(form));
  return panel;
}

}  // namespace quorvel::window
