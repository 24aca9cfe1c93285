// The programs Quorvel is measured against, in one exe:
//   baseline.exe                   one plain 432 x 449 window, nothing else
//   baseline.exe --list            the same, after enumerating the current directory and
//                                  sorting the names as the file list orders them
//   baseline.exe --sorted-listbox  the window with a sorted list box, shown, filled one
//                                  LB_ADDSTRING at a time while enumerating
// Built twice: bench_baseline plain, bench_baseline_styled with Quorvel's manifest and the
// common controls loaded, so the visual style's own cost shows apart from Quorvel's.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kClass[] = L"QuorvelBaseline";
constexpr wchar_t kTitle[] = L"Quorvel baseline";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kClientWidth = 432;
constexpr int kClientHeight = 449;

// The same fast enumeration the file list uses, so the baseline is the quickest plain way.
template <typename Take>
void EnumerateFiles(Take take) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(L"*.*", FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    take(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

std::vector<std::wstring> SortedNames() {
  std::vector<std::wstring> names;
  EnumerateFiles([&](const wchar_t* name) { names.emplace_back(name); });
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size())) == CSTR_LESS_THAN;
  });
  return names;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
#ifdef BASELINE_STYLED
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
#endif
  const std::wstring mode = commandLine ? commandLine : L"";
  const bool list = mode.find(L"--list") != std::wstring::npos;
  const bool sortedListBox = mode.find(L"--sorted-listbox") != std::wstring::npos;

  // Kept until the end, as the file list keeps its names.
  std::vector<std::wstring> names;
  if (list) names = SortedNames();

  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);
  RECT rect{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&rect, kStyle, FALSE, 0);
  HWND hwnd = CreateWindowExW(0, kClass, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT, rect.right - rect.left,
                              rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, showCommand);
  UpdateWindow(hwnd);

  if (sortedListBox) {
    // The place of the file list in Quorvel's window.
    HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_MULTIPLESEL |
                                   LBS_NOINTEGRALHEIGHT,
                               224, 144, 200, 225, hwnd, nullptr, instance, nullptr);
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    EnumerateFiles(
        [&](const wchar_t* name) { SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)); });
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
