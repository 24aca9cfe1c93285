// Times a drop of many files from Explorer onto Quorvel's window, against what
// handing the names over costs by itself:
//   bench_drop.exe <folder> --drop    TForm1 shows the folder; WM_DROPFILES with every
//                                     second file of it, until it returns
//   bench_drop.exe <folder> --query   the same drop's names taken out with DragQueryFileW
//                                     alone, as the window takes them, and DragFinish
// Prints "drop=<seconds> files=<dropped>" (and "selected=<n>" for --drop).
// clang-format off
#include "platform/win32/win32_platform.h"
#include <shlobj.h>
// clang-format on

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/program_form.h"
#include "window/unit1.h"

namespace {

using quorvel::bench::Now;

// Every second file of folder, full paths, in the order the folder gives them.
std::vector<std::wstring> EverySecondFile(const std::wstring& folder) {
  std::vector<std::wstring> paths;
  int i = 0;
  for (const quorvel::bench::FolderFile& file : quorvel::bench::FilesOf(folder)) {
    if (i++ % 2 == 0) paths.push_back(folder + L"\\" + file.name);
  }
  return paths;
}

// An HDROP as the shell makes it: DROPFILES, then the wide names, each ending in a NUL, and one NUL more.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  std::wstring names;
  for (const std::wstring& path : paths) names += path + L'\0';
  names += L'\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_drop <folder> --drop|--query\n");
    return 2;
  }
  const std::wstring folder = argv[1], mode = argv[2];
  const std::vector<std::wstring> paths = EverySecondFile(folder);
  if (paths.empty() || !SetCurrentDirectoryW(folder.c_str())) {
    std::fprintf(stderr, "bench_drop: no files in the folder\n");
    return 1;
  }
  HDROP drop = MakeDrop(paths);

  if (mode == L"--query") {
    const double from = Now();
    std::vector<std::wstring> names;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
      names.push_back(std::move(path));
    }
    DragFinish(drop);
    std::printf("drop=%.6f files=%zu\n", Now() - from, names.size());
    return 0;
  }

  quorvel::bench::ProgramForm program;
  quorvel::window::TForm1& form = program.form;
  HWND hwnd = form.Handle();
  const double from = Now();
  SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  const double took = Now() - from;
  std::printf("drop=%.6f files=%zu selected=%d\n", took, paths.size(), form.Lists().SelectedCount());
  return 0;
}
