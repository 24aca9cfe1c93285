// Quorvel's window created bare: the same controls (classes, styles, places, parents,
// fonts, texts; bare_window_controls.inc, walked from the live window) under the same
// manifest and icon, shown and painted, with no settings, registry, files, tray or logic.
// The floor of what the window itself costs to start and to close.
//   bench_bare.exe                 the window
//   bench_bare.exe <table file>    writes its own controls as a table, for scripts/bench to
//                                  compare with the one it was built from, and ends
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <vector>

#include "bench/window_walk.h"

namespace {

struct BareForm {
  DWORD style, exStyle;
  int clientWidth, clientHeight;
};

struct BareFont {
  LONG height, width, weight;
  BYTE italic, underline, charSet, quality;
  const wchar_t* face;
};

struct BareControl {
  int parent;  // index in kBareControls; -1: the form
  const wchar_t* cls;
  DWORD style, exStyle;
  int left, top, width, height;
  int id;
  int font;  // index in kBareFonts; -1: none
  const wchar_t* text;
};

#include "bare_window_controls.inc"

constexpr wchar_t kClass[] = L"QuorvelBare";
constexpr wchar_t kTitle[] = L"Quorvel bare";

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A class of Quorvel's own (its panels) gets a plain class of the same name.
void RegisterOwnClass(HINSTANCE instance, const wchar_t* name) {
  WNDCLASSEXW wc{sizeof wc};
  if (GetClassInfoExW(nullptr, name, &wc) || GetClassInfoExW(instance, name, &wc)) return;
  wc = WNDCLASSEXW{sizeof wc};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);
  RECT rect{0, 0, kBareForm.clientWidth, kBareForm.clientHeight};
  AdjustWindowRectEx(&rect, kBareForm.style, FALSE, kBareForm.exStyle);
  HWND form =
      CreateWindowExW(kBareForm.exStyle, kClass, kTitle, kBareForm.style, CW_USEDEFAULT, CW_USEDEFAULT,
                      rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
  if (!form) return 1;

  std::vector<HFONT> fonts;
  for (const BareFont& f : kBareFonts) {
    LOGFONTW font{};
    font.lfHeight = f.height;
    font.lfWidth = f.width;
    font.lfWeight = f.weight;
    font.lfItalic = f.italic;
    font.lfUnderline = f.underline;
    font.lfCharSet = f.charSet;
    font.lfQuality = f.quality;
    lstrcpynW(font.lfFaceName, f.face, LF_FACESIZE);
    fonts.push_back(CreateFontIndirectW(&font));
  }
  std::vector<HWND> made;
  for (const BareControl& c : kBareControls) {
    RegisterOwnClass(instance, c.cls);
    HWND parent = c.parent < 0 ? form : made[static_cast<size_t>(c.parent)];
    HWND hwnd = CreateWindowExW(c.exStyle, c.cls, c.text, c.style, c.left, c.top, c.width, c.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    if (!hwnd) return 1;
    if (c.font >= 0)
      SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[static_cast<size_t>(c.font)]), FALSE);
    made.push_back(hwnd);
  }

  // Centred, shown and painted as Quorvel shows its window.
  RECT window;
  GetWindowRect(form, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  SetWindowPos(form, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(form, showCommand);
  UpdateWindow(form);
  if (commandLine && *commandLine) {
    quorvel::bench::HandleWaiting(form);
    return quorvel::bench::WriteTable(form, commandLine) ? 0 : 1;
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(form, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  for (HFONT font : fonts) DeleteObject(font);
  return 0;
}
