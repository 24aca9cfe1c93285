// Writes the controls of Quorvel's main window to a file, as the table of the bare window:
//   bench_controls.exe <table file>
// The window is TForm1 itself, made with the program's own services and shown as the
// program shows it; then its help panel is opened and closed, so that what the window
// makes on first use is in the table too.
#include <cstdio>

#include "bench/program_form.h"
#include "bench/window_walk.h"
#include "window/control_ids.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_controls <table file>\n");
    return 2;
  }
  quorvel::bench::ProgramForm program;
  HWND hwnd = program.form.Handle();
  HWND help = GetDlgItem(hwnd, quorvel::window::IDC_But_Help);
  for (int i = 0; i < 2; ++i) {
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(quorvel::window::IDC_But_Help, BN_CLICKED),
                 reinterpret_cast<LPARAM>(help));
    quorvel::bench::HandleWaiting(hwnd);
  }
  if (!quorvel::bench::WriteTable(hwnd, argv[1])) {
    std::fprintf(stderr, "bench_controls: cannot write the table\n");
    return 1;
  }
  return 0;
}
