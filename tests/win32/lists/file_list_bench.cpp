// Measures reading a large folder into the file list: the enumeration alone, the sort,
// and the whole re-read into a shown list box. Not a test; run by hand under Wine:
//   wine file_list_bench.exe C:\some\folder
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "window/file_list_names.h"
#include "window/file_lists.h"

namespace {

using quorvel::window::FileLists;

// Turns counter ticks into seconds: 3,000,000 ticks at a frequency of 10,000,000 give 0.3 s.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Runs work the given number of times and keeps the shortest time. 1e9 is above any real timing;
// with zero rounds it is returned unchanged.
template <typename Work>
double Best(int rounds, Work work) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    work();
    QueryPerformanceCounter(&to);
    best = std::min(best, Seconds(from, to));
  }
  return best;
}

// Messages go to the FileLists stored in GWLP_USERDATA when it handles them. Until
// SetWindowLongPtrW runs, lists is null, so messages during window creation fall to
// DefWindowProcW.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* lists = reinterpret_cast<FileLists*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (lists && lists->HandleMessage(msg, wp, lp, &result)) return result;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Drains queued messages without waiting, so painting and list updates finish between timings.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: file_list_bench <folder>\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  const int rounds = 3;
  // Entering the folder first means a folder that can't be opened ends the run with exit code 1
  // before any timing.
  if (!SetCurrentDirectoryW(folder.c_str())) {
    std::fprintf(stderr, "cannot enter the folder (%lu)\n", GetLastError());
    return 1;
  }

  quorvel::window::NameList names;
  // names is replaced each round; the last round's list is the one sorted and counted at the end.
  double enumerate = Best(rounds, [&] { names = quorvel::window::ListFiles(folder, L"*.*"); });
  // Once: sorting what is sorted already would not tell.
  double sort = Best(1, [&] { names.SortLikeListBox(); });

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW cls{};
  cls.lpfnWndProc = HostProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"QuorvelListsBench";
  RegisterClassW(&cls);
  HWND host = CreateWindowExW(0, cls.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                              nullptr, cls.hInstance, nullptr);
  quorvel::testing::FakeDialogs dialogs;
  FileLists lists(dialogs);
  SetWindowLongPtrW(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&lists));
  lists.Create(host, 96, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), 1, 2, 3,
               RECT{224, 24, 200, 19}, RECT{224, 64, 200, 62}, RECT{224, 144, 200, 224});
  ShowWindow(host, SW_SHOW);
  Pump();
  // UpdateWindow inside the timed work forces the repaint, so drawing the list is counted too.
  double reread = Best(rounds, [&] {
    lists.Reread();
    UpdateWindow(host);
  });
  Pump();

  std::printf("files listed:             %d\n", lists.ItemCount());
  std::printf("enumeration alone:        %.3f s\n", enumerate);
  std::printf("sort alone:               %.3f s\n", sort);
  std::printf("whole re-read into list:  %.3f s (best of %d)\n", reread, rounds);
  DestroyWindow(host);
  // Exit code 0 only when the list box shows as many items as the enumeration found.
  return lists.ItemCount() == static_cast<int>(names.Size()) ? 0 : 1;
}
