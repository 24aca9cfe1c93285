// Times Quorvel and its baselines from the outside, one measurement per call; prints
// "key=value" pairs for scripts/bench to collect.
//   harness start <exe> <workdir> <title> [args]
//       from process start to its window shown, painted and idle; its memory then;
//       from WM_CLOSE to the process gone
//   harness run <Quorvel.exe> <workdir> <messagedir> <count>
//       a sending run with a period of 0 over every file of workdir, driven through the
//       window's controls, until <count> messages are in messagedir and the window is unlocked
//   harness starts <mail client> <workdir> <messagedir> <count>
//       the same messages by bare starts of the mail client, one per file of workdir
//   harness smtp <Quorvel.exe> <workdir> <messagedir> <count> <account item> [--answer]
//       the run with the mailbox on an SMTP server chosen (its item in the account box);
//       also the peak working set when idle before the run and after it; with --answer,
//       how long the window takes to answer a message, idle before the run and during it
#include <windows.h>
// after windows.h, which they need
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_util.h"
#include "window/control_ids.h"

namespace {

namespace ids = quorvel::window;
using quorvel::bench::CpuSeconds;
using quorvel::bench::FilesOf;
using quorvel::bench::FileTimeSeconds;
using quorvel::bench::Now;

constexpr DWORD kTimeoutMs = 600000;

[[noreturn]] void Fail(const std::wstring& what) {
  std::fwprintf(stderr, L"harness: %ls\n", what.c_str());
  std::fflush(stderr);
  ExitProcess(1);
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return text;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[128] = {};
  GetClassNameW(hwnd, name, 128);
  return name;
}

struct Target {
  PROCESS_INFORMATION process{};
  double started = 0;
};

Target Start(const std::wstring& exe, const std::wstring& workdir, const std::wstring& args) {
  std::wstring line = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
  STARTUPINFOW startup{sizeof startup};
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  Target target;
  target.started = Now();
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, workdir.c_str(), &startup,
                      &target.process)) {
    Fail(L"cannot start " + exe);
  }
  return target;
}

struct Search {
  DWORD pid;
  const std::wstring* title;
  HWND found = nullptr;
  HWND box = nullptr;  // a message box of the target: something went wrong
};

BOOL CALLBACK FindWindowOf(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
  if (ClassOf(hwnd) == L"#32770") {
    search->box = hwnd;
  } else if (TextOf(hwnd) == *search->title) {
    search->found = hwnd;
  }
  return TRUE;
}

BOOL CALLBACK FindUnpainted(HWND hwnd, LPARAM lp) {
  if (IsWindowVisible(hwnd) && GetUpdateRect(hwnd, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(lp) = true;
    return FALSE;
  }
  return TRUE;
}

std::wstring BoxText(HWND box) {
  std::wstring text = TextOf(box);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) == L"Static") text += L" | " + TextOf(child);
  }
  return text;
}

void FailOnBox(const Search& search) {
  if (search.box) Fail(L"the program shows a message box: " + BoxText(search.box));
}

// Waits for the target's visible window with the title, then until it has handled every
// message and has nothing left to paint. Returns the window.
HWND WaitShownAndIdle(const Target& target, const std::wstring& title) {
  Search search{target.process.dwProcessId, &title};
  const double deadline = Now() + kTimeoutMs / 1000.0;
  while (!search.found) {
    if (WaitForSingleObject(target.process.hProcess, 0) == WAIT_OBJECT_0) Fail(L"the program ended at start");
    if (Now() > deadline) Fail(L"no window titled " + title);
    Sleep(2);
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
    FailOnBox(search);
  }
  for (;;) {
    // The reply comes once the target's thread is back at its message loop.
    DWORD_PTR reply = 0;
    if (!SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, kTimeoutMs, &reply)) {
      Fail(L"the window does not answer");
    }
    bool unpainted = GetUpdateRect(search.found, nullptr, FALSE) != FALSE;
    if (!unpainted) EnumChildWindows(search.found, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    if (!unpainted) break;
    if (Now() > deadline) Fail(L"the window is never painted");
    Sleep(1);
  }
  search.found = nullptr;
  EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
  FailOnBox(search);
  return search.found;
}

// Closes the window and returns the seconds until the process is gone.
double CloseAndWait(const Target& target, HWND hwnd) {
  const double from = Now();
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(target.process.hProcess, kTimeoutMs) != WAIT_OBJECT_0) Fail(L"the program did not end");
  const double gone = Now() - from;
  CloseHandle(target.process.hThread);
  CloseHandle(target.process.hProcess);
  return gone;
}

int CountFiles(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*.eml").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return count;
}

// The process's committed private memory, region by region: what Windows counts as its
// private bytes. Wine leaves PrivateUsage of another process at 0, so it is summed here.
size_t PrivateCommitted(HANDLE process) {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION info;
  for (const char* at = nullptr; VirtualQueryEx(process, at, &info, sizeof info) == sizeof info;
       at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    if (info.RegionSize == 0) break;
  }
  return total;
}

// The CPU time of the process's live threads, summed. Wine's GetProcessTimes for
// another process leaves out the time of threads still running, so a program that
// sends on a worker thread would look idle.
double ThreadCpuSeconds(DWORD processId) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) Fail(L"no thread snapshot");
  double total = 0;
  THREADENTRY32 entry{sizeof entry};
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != processId) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    FILETIME created, ended, kernel, user;
    if (GetThreadTimes(thread, &created, &ended, &kernel, &user)) {
      for (const FILETIME* t : {&kernel, &user}) total += FileTimeSeconds(*t);
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return total;
}

int StartMode(const std::wstring& exe, const std::wstring& workdir, const std::wstring& title,
              const std::wstring& args) {
  Target target = Start(exe, workdir, args);
  HWND hwnd = WaitShownAndIdle(target, title);
  const double shown = Now() - target.started;
  const double cpu = CpuSeconds(target.process.hProcess);
  PROCESS_MEMORY_COUNTERS_EX memory{sizeof memory};
  if (!GetProcessMemoryInfo(target.process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                            sizeof memory)) {
    Fail(L"no memory figures");
  }
  const size_t committed = PrivateCommitted(target.process.hProcess);
  const double gone = CloseAndWait(target, hwnd);
  std::printf("shown=%.6f gone=%.6f cpu=%.6f private=%zu committed=%zu peak_ws=%zu\n", shown, gone, cpu,
              static_cast<size_t>(memory.PrivateUsage), committed,
              static_cast<size_t>(memory.PeakWorkingSetSize));
  return 0;
}

HWND Control(HWND parent, int id) {
  HWND hwnd = GetDlgItem(parent, id);
  if (!hwnd) Fail(L"no control " + std::to_wstring(id));
  return hwnd;
}

// As the control itself would tell its parent; group boxes and panels pass it on to the form.
void Command(HWND form, HWND control, int code) {
  SendMessageW(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

// Waits on the folder's change notification rather than polling it, so that the
// wait itself puts no load on the Wine server the measured program shares. Boxes of
// the target are looked for at each wake-up and at least four times a second.
void WaitForMessages(const std::wstring& messageDir, int count, const Target* target, HWND startButton) {
  const double deadline = Now() + kTimeoutMs / 1000.0;
  // The stand-in makes its folder at its first message; made here, it can be watched from the start.
  CreateDirectoryW(messageDir.c_str(), nullptr);
  HANDLE change = FindFirstChangeNotificationW(messageDir.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  if (change == INVALID_HANDLE_VALUE) Fail(L"no change notification for " + messageDir);
  for (;;) {
    if (CountFiles(messageDir) >= count) {
      // All stored: now only the button, a short while at most.
      while (startButton && !IsWindowEnabled(startButton) && Now() < deadline) Sleep(1);
      if (!startButton || IsWindowEnabled(startButton)) break;
    }
    if (target) {
      Search search{target->process.dwProcessId, nullptr};
      std::wstring none;
      search.title = &none;
      EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
      FailOnBox(search);
    }
    if (Now() > deadline) Fail(L"the messages never came");
    if (WaitForSingleObject(change, 250) == WAIT_OBJECT_0) FindNextChangeNotification(change);
  }
  FindCloseChangeNotification(change);
}

size_t PeakWorkingSet(HANDLE process) {
  const size_t peak = quorvel::bench::PeakWorkingSet(process);
  if (!peak) Fail(L"no memory figures");
  return peak;
}

// How long the window takes to answer: a message sent to it every 20 ms (WM_NULL, as
// Windows asks a window that may hang) until `until` is set; each answer's time in ms.
class AnswerTimes {
 public:
  explicit AnswerTimes(HWND window)
      : thread_([this, window] {
          while (!until_) {
            const double from = Now();
            DWORD_PTR reply = 0;
            if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kTimeoutMs, &reply)) break;
            times_.push_back((Now() - from) * 1000);
            Sleep(20);
          }
        }) {}
  std::vector<double> Stop() {
    until_ = true;
    thread_.join();
    std::sort(times_.begin(), times_.end());
    return times_;
  }

 private:
  std::atomic<bool> until_{false};
  std::vector<double> times_;
  std::thread thread_;
};

// "name_median=… name_max=… name_count=…" of sorted answer times.
std::string AnswerFigures(const std::string& name, const std::vector<double>& sorted) {
  if (sorted.empty()) return " " + name + "_count=0";
  char text[160];
  std::snprintf(text, sizeof text, " %s_median=%.3f %s_max=%.3f %s_count=%zu", name.c_str(),
                sorted[sorted.size() / 2], name.c_str(), sorted.back(), name.c_str(), sorted.size());
  return text;
}

// smtpItem empty: The Bat!'s account "Storage"; else the account box's item of that text.
int RunMode(const std::wstring& exe, const std::wstring& workdir, const std::wstring& messageDir, int count,
            const std::wstring& smtpItem = L"", bool answers = false) {
  Target target = Start(exe, workdir, L"");
  HWND form = WaitShownAndIdle(target, L"Quorvel  ver 1.1");
  HWND account = Control(form, ids::IDC_CB_Acc);
  HWND to = Control(form, ids::IDC_Edit_To);
  HWND mess = Control(form, ids::IDC_GB_Mess);
  HWND unit = Control(mess, ids::IDC_Pan_MTime);
  HWND files = Control(form, ids::IDC_FLBox);
  HWND start = Control(form, ids::IDC_But_Start);

  // The same inputs Quorvel.ini presets, set again here so the run never depends on it.
  if (smtpItem.empty()) {
    SendMessageW(account, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Storage"));
  } else {
    const LRESULT item = SendMessageW(account, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(smtpItem.c_str()));
    if (item == CB_ERR) Fail(L"no item " + smtpItem + L" in the account box");
    SendMessageW(account, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    Command(form, account, CBN_SELCHANGE);
    if (SendMessageW(account, CB_GETCURSEL, 0, 0) != item) Fail(L"the account box left " + smtpItem);
  }
  SendMessageW(to, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"box@example.com"));
  Command(form, Control(mess, ids::IDC_RB_MSentPeriod), BN_CLICKED);
  Command(form, Control(unit, ids::IDC_RB_MSec), BN_CLICKED);
  SendMessageW(Control(mess, ids::IDC_RxSpin_MSentPeriod), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0"));
  Command(form, Control(form, ids::IDC_Label1), STN_CLICKED);  // "[ Все ]"
  const LRESULT selected = SendMessageW(files, LB_GETSELCOUNT, 0, 0);
  if (selected != count) Fail(L"selected " + std::to_wstring(selected) + L" files");
  if (CountFiles(messageDir) != 0) Fail(L"the message folder is not empty");

  const size_t idlePeak = PeakWorkingSet(target.process.hProcess);
  // Through the server the sending runs on a worker that outlives the measurement.
  auto cpuNow = [&] {
    return smtpItem.empty() ? CpuSeconds(target.process.hProcess) : ThreadCpuSeconds(target.process.dwProcessId);
  };
  std::string answerFigures;
  if (answers) {
    AnswerTimes idle(form);
    Sleep(1000);
    answerFigures = AnswerFigures("idle_answer", idle.Stop());
  }
  const double cpuBefore = cpuNow();
  const double from = Now();
  PostMessageW(form, WM_COMMAND, MAKEWPARAM(ids::IDC_But_Start, BN_CLICKED), reinterpret_cast<LPARAM>(start));
  std::optional<AnswerTimes> during;
  if (answers) during.emplace(form);
  WaitForMessages(messageDir, count, &target, start);
  const double run = Now() - from;
  const double cpu = cpuNow() - cpuBefore;
  if (during) answerFigures += AnswerFigures("answer", during->Stop());
  const size_t peak = PeakWorkingSet(target.process.hProcess);
  CloseAndWait(target, form);
  if (smtpItem.empty()) {
    std::printf("run=%.6f cpu=%.6f\n", run, cpu);
  } else {
    std::printf("run=%.6f cpu=%.6f idle_ws=%zu peak_ws=%zu%s\n", run, cpu, idlePeak, peak, answerFigures.c_str());
  }
  return 0;
}

int StartsMode(const std::wstring& client, const std::wstring& workdir, const std::wstring& messageDir,
               int count) {
  const std::vector<quorvel::bench::FolderFile> names = FilesOf(workdir);
  if (static_cast<int>(names.size()) != count) Fail(L"found " + std::to_wstring(names.size()) + L" files");
  if (CountFiles(messageDir) != 0) Fail(L"the message folder is not empty");

  const double from = Now();
  for (const quorvel::bench::FolderFile& file : names) {
    // The line Quorvel gives The Bat! for a Gmail Drive message that is sent.
    std::wstring line = client + L" /MAILU=\"Storage\";TO=\"box@example.com\";S=GMAILFS:\" \"/\"" + file.name +
                        L"\"\" \"[" + std::to_wstring(file.size) + L"';'a';'1];A=\"" + workdir + L"\\" +
                        file.name + L"\";SEND;";
    STARTUPINFOW startup{sizeof startup};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = 5;
    PROCESS_INFORMATION process{};
    // From the files' folder, as Quorvel starts it (its current directory is the list's folder).
    if (!CreateProcessW(client.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, workdir.c_str(),
                        &startup, &process)) {
      Fail(L"cannot start " + client);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  WaitForMessages(messageDir, count, nullptr, nullptr);
  std::printf("run=%.6f\n", Now() - from);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"start" && argc >= 5) return StartMode(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : L"");
  if (mode == L"run" && argc == 6) return RunMode(argv[2], argv[3], argv[4], _wtoi(argv[5]));
  if (mode == L"smtp" && (argc == 7 || (argc == 8 && std::wstring(argv[7]) == L"--answer")))
    return RunMode(argv[2], argv[3], argv[4], _wtoi(argv[5]), argv[6], argc == 8);
  if (mode == L"starts" && argc == 6) return StartsMode(argv[2], argv[3], argv[4], _wtoi(argv[5]));
  std::fprintf(stderr, "usage: harness start|run|starts|smtp ...\n");
  return 2;
}
