/*
 * Helpers for driving the program under test: UTF-8/wide and code-page conversion, folder and file
 * helpers, a polling wait, a registry snapshot that TheBatRegistration restores on destruction,
 * per-case folder setup, lookup of the main window's controls, and cross-process reads and clicks
 * through window messages. QuorvelProcess owns the started process's handles; WaitForForm yields
 * the window that Controls searches by id. Every control helper talks to the other process by
 * messages, so text crosses process boundaries through WM_GETTEXT and similar messages rather than
 * through shared memory.
 */
#include "app_driver.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "window/control_ids.h"

namespace quorvel::e2e {

using namespace quorvel::window;

namespace {

// FindWindowW matches the whole caption, so every character, including both spaces, must be
// identical to the window's own.
constexpr wchar_t kTitle[] = L"Quorvel  ver 1.1";
constexpr wchar_t kTheBatKey[] = L"Software\\RIT\\The Bat!";
constexpr wchar_t kRitKey[] = L"Software\\RIT";
// Register writes index 0 from workingDirectory and index 1 from exePath, so this order must
// match.
constexpr const wchar_t* kTheBatValues[] = {L"Working Directory", L"EXE path"};
constexpr int kMessageBoxText = 0xFFFF;  // the static that holds a message box's text

// Two-call pattern: the first call returns the wide length, the second fills the buffer; the
// result is then re-encoded as UTF-8. The early return keeps empty input away from the sizing
// call.
std::string FromCodePage(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return U(wide);
}

// UTF-8 goes to wide and then to the code page; with no default character passed, characters the
// code page lacks become the system's default character.
std::string ToCodePage(const std::string& text, UINT codePage) {
  std::wstring wide = W(text);
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr,
                      nullptr);
  return bytes;
}

// Class names longer than 63 characters are cut, which does not matter for the short names
// compared here.
std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = L"";
  GetClassNameW(hwnd, name, 64);
  return name;
}

}  // namespace

std::wstring W(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string U(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                      nullptr);
  return bytes;
}

// Keeps the path up to and including the last backslash, for example "C:\t\driver.exe" gives
// "C:\t\".
std::wstring DriverFolder() {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring CasesFolder() {
  return DriverFolder() + L"cases\\";
}

// The search starts at index 3 to step over a drive root such as "C:\"; each ancestor is created
// in turn, so "C:\a\b" creates "C:\a" and then "C:\a\b". Failures for folders that already exist
// are ignored.
void MakeFolder(const std::wstring& folder) {
  for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
    CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
}

// Returns bare names without the folder, and an empty vector when nothing matches.
std::vector<std::wstring> FileNames(const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Only A to Z change; UTF-8 continuation and lead bytes are all 0x80 or above, so non-ASCII text
// passes through untouched.
std::string LowerAsciiLetters(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// done() is checked before the deadline, so a condition that already holds returns true even with
// a zero timeout.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// --- registry ---------------------------------------------------------------

TheBatRegistration::TheBatRegistration() {
  // Snapshots the registry before Register changes it, so the destructor can undo exactly what the
  // case did.
  HKEY key;
  // Remembered so the destructor removes the parent key only when no earlier run or program had
  // created it.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRitKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    ritExisted_ = true;
    RegCloseKey(key);
  }
  // When the key is missing, keyExisted_ stays false and the destructor deletes the whole key
  // instead of restoring values.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kTheBatKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  keyExisted_ = true;
  for (const wchar_t* name : kTheBatValues) {
    Saved saved{name};
    DWORD size = 0;
    // The first query with a null buffer only reports the size; the second reads the data. A
    // missing value leaves present false, which makes the destructor delete it.
    if (RegQueryValueExW(key, name, nullptr, &saved.type, nullptr, &size) == ERROR_SUCCESS) {
      saved.data.resize(size);
      saved.present =
          RegQueryValueExW(key, name, nullptr, &saved.type, saved.data.data(), &size) == ERROR_SUCCESS;
    }
    // Every name is recorded, present or not, so each value Register writes is either restored or
    // removed.
    saved_.push_back(saved);
  }
  RegCloseKey(key);
}

TheBatRegistration::~TheBatRegistration() {
  if (!keyExisted_) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kTheBatKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kTheBatKey);
    // RegDeleteKeyW fails on a key that still has subkeys, so a parent with other content stays.
    if (!ritExisted_) RegDeleteKeyW(HKEY_CURRENT_USER, kRitKey);
    return;
  }
  HKEY key;
  // If the key cannot be reopened, nothing is restored.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kTheBatKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  for (const Saved& saved : saved_) {
    if (saved.present) {
      RegSetValueExW(key, saved.name.c_str(), 0, saved.type, saved.data.data(),
                     static_cast<DWORD>(saved.data.size()));
    } else {
      // The value did not exist before the snapshot, so deleting it undoes Register.
      RegDeleteValueW(key, saved.name.c_str());
    }
  }
  RegCloseKey(key);
}

void TheBatRegistration::Register(const std::wstring& workingDirectory, const std::wstring& exePath) {
  HKEY key;
  // RegCreateKeyExW also creates the parent key when it is missing.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kTheBatKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  for (const auto& [name, value] :
       {std::pair{kTheBatValues[0], &workingDirectory}, std::pair{kTheBatValues[1], &exePath}}) {
    // The size includes the terminating null, as REG_SZ expects: "C:\x" is 4 characters, so 10
    // bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                   static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
}

// --- folders ----------------------------------------------------------------

CaseFolders::CaseFolders(const std::string& name)
    : root(CasesFolder() + W(name) + L"\\"),
      program(root + L"Program\\"),
      bat(root + L"The Bat\\"),
      data(root + L"Data files\\") {
  // Clears what a previous run of the same case left; the trailing backslash is stripped before
  // the call.
  RemoveTree(root.substr(0, root.size() - 1));
  for (const auto& folder : {program, bat, data}) MakeFolder(folder.substr(0, folder.size() - 1));
  const std::wstring from = DriverFolder();
  // FALSE allows overwriting. Copy failures are not reported here; the fixture checks with Exists
  // afterwards.
  CopyFileW((from + L"Quorvel.exe").c_str(), (program + L"Quorvel.exe").c_str(), FALSE);
  CopyFileW((from + L"mail-standin.exe").c_str(), (bat + L"mail-standin.exe").c_str(), FALSE);
}

size_t CaseFolders::Logged(const std::string& what) const {
  std::string log = Log();
  size_t n = 0;
  // The search resumes one byte after each hit, so overlapping hits count: "aa" in "aaa" gives 2.
  for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> CaseFolders::Journal() const {
  std::string text = JournalText();
  std::vector<std::string> lines;
  // A UTF-8 byte-order mark is required. A single marker line is returned instead, so a comparison
  // fails with a readable reason.
  if (text.rfind("\xEF\xBB\xBF", 0) != 0) return {"<no journal, or no byte-order mark>"};
  // from starts after the 3-byte mark, and end + 2 steps over CR LF to the next line.
  for (size_t from = 3, end; from < text.size(); from = end + 2) {
    end = text.find("\r\n", from);
    if (end == std::string::npos) return {"<a line without CR LF>"};
    std::string line = text.substr(from, end - from);
    // Drops everything up to and including the first tab: "12:00\tStarted" gives "Started". With
    // no tab, npos + 1 wraps to 0 and the whole line is kept.
    lines.push_back(line.substr(std::min(line.size(), line.find('\t') + 1)));
  }
  return lines;
}

void CaseFolders::WriteAccounts(const std::vector<std::string>& accounts) const {
  std::string text;
  int n = 0;
  for (const std::string& account : accounts) {
    text += '0';
    // For {"A", "B"} this writes "01A\r\n02B\r\n".
    text += std::to_string(++n);
    text += account;
    text += "\r\n";
  }
  WriteBytes(bat + L"AccOrder.CFG", ToCodePage(text, 1251));
}

// --- controls ---------------------------------------------------------------

Controls::Controls(HWND form) : form(form) {
  // A null parent yields null instead of calling GetDlgItem, so a missing group box makes its
  // children null too, and AllFound reports that.
  auto on = [](HWND parent, int id) { return parent ? GetDlgItem(parent, id) : nullptr; };
  CB_Acc = on(form, IDC_CB_Acc);
  Edit_To = on(form, IDC_Edit_To);
  Edit_Folder = on(form, IDC_Edit_Folder);
  GB_Subj = on(form, IDC_GB_Subj);
  GB_Mess = on(form, IDC_GB_Mess);
  GB_Time = on(form, IDC_GB_Time);
  CBox_Ren = on(form, IDC_CBox_Ren);
  DCBox = on(form, IDC_DCBox);
  DLBox = on(form, IDC_DLBox);
  FLBox = on(form, IDC_FLBox);
  Edit_Type = on(form, IDC_Edit_Type);
  But_Start = on(form, IDC_But_Start);
  But_Hide = on(form, IDC_But_Hide);
  But_Help = on(form, IDC_But_Help);
  But_Close = on(form, IDC_But_Close);
  Lab_Acc = on(form, IDC_Lab_Acc);
  Label1 = on(form, IDC_Label1);
  // GetDlgItem searches only direct children, so radio buttons and spins are looked up on their
  // group box.
  RB_SForGmailDrive = on(GB_Subj, IDC_RB_SForGmailDrive);
  RB_SFileNameAttach = on(GB_Subj, IDC_RB_SFileNameAttach);
  RB_SOther = on(GB_Subj, IDC_RB_SOther);
  Edit_SOther = on(GB_Subj, IDC_Edit_SOther);
  RB_MOnlyMake = on(GB_Mess, IDC_RB_MOnlyMake);
  RB_MSentPeriod = on(GB_Mess, IDC_RB_MSentPeriod);
  RxSpin_MSentPeriod = on(GB_Mess, IDC_RxSpin_MSentPeriod);
  Pan_MTime = on(GB_Mess, IDC_Pan_MTime);
  // These sit two levels down, inside Pan_MTime, which is itself inside GB_Mess.
  RB_MMin = on(Pan_MTime, IDC_RB_MMin);
  RB_MSec = on(Pan_MTime, IDC_RB_MSec);
  RB_TAfterMake = on(GB_Time, IDC_RB_TAfterMake);
  RB_TWait = on(GB_Time, IDC_RB_TWait);
  RxSpin_THour = on(GB_Time, IDC_RxSpin_THour);
  RxSpin_TMin = on(GB_Time, IDC_RxSpin_TMin);
  Lab_THour = on(GB_Time, IDC_Lab_THour);
  Lab_TMin = on(GB_Time, IDC_Lab_TMin);
}

bool Controls::AllFound() const {
  // Returns false at the first null handle.
  for (HWND hwnd : {CB_Acc,
                    Edit_To,
                    Edit_Folder,
                    GB_Subj,
                    GB_Mess,
                    GB_Time,
                    CBox_Ren,
                    DCBox,
                    DLBox,
                    FLBox,
                    Edit_Type,
                    But_Start,
                    But_Hide,
                    But_Help,
                    But_Close,
                    Lab_Acc,
                    Label1,
                    RB_SForGmailDrive,
                    RB_SFileNameAttach,
                    RB_SOther,
                    Edit_SOther,
                    RB_MOnlyMake,
                    RB_MSentPeriod,
                    RxSpin_MSentPeriod,
                    Pan_MTime,
                    RB_MMin,
                    RB_MSec,
                    RB_TAfterMake,
                    RB_TWait,
                    RxSpin_THour,
                    RxSpin_TMin,
                    Lab_THour,
                    Lab_TMin})
    if (!hwnd) return false;
  return true;
}

std::string Text(HWND hwnd) {
  // WM_GETTEXT itself: GetWindowText does not ask another process's edit box.
  LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
  // One extra character for the terminator. got counts the characters copied without it, and
  // resize trims to that; text that grows between the two messages is cut to the buffer.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  LRESULT got = SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return U(text);
}

void SetText(HWND hwnd, const std::string& text) {
  std::wstring wide = W(text);
  SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

bool Checked(HWND button) {
  // BST_INDETERMINATE counts as not checked.
  return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND hwnd) {
  return IsWindowEnabled(hwnd) != FALSE;
}

void Click(HWND button) {
  // SendMessageW returns only after the button's handler has run, so results can be read right
  // after Click.
  SendMessageW(button, BM_CLICK, 0, 0);
}

std::vector<std::string> ListItems(HWND listBox) {
  std::vector<std::string> items;
  LRESULT count = SendMessageW(listBox, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageW(listBox, LB_GETTEXTLEN, i, 0);
    // A negative length (LB_ERR) is clamped to an empty string instead of a huge size_t.
    std::wstring text(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
    LRESULT got = SendMessageW(listBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got < 0 ? 0 : got));
    items.push_back(U(text));
  }
  return items;
}

std::vector<std::string> ComboItems(HWND comboBox) {
  std::vector<std::string> items;
  LRESULT count = SendMessageW(comboBox, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageW(comboBox, CB_GETLBTEXTLEN, i, 0);
    std::wstring text(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
    // Same clamping as ListItems, for CB_ERR.
    LRESULT got = SendMessageW(comboBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got < 0 ? 0 : got));
    items.push_back(U(text));
  }
  return items;
}

std::vector<std::string> SelectedItems(HWND listBox) {
  std::vector<std::string> selected;
  std::vector<std::string> items = ListItems(listBox);
  for (size_t i = 0; i < items.size(); ++i)
    if (SendMessageW(listBox, LB_GETSEL, i, 0) > 0) selected.push_back(items[i]);
  return selected;
}

bool SelectItems(HWND listBox, const std::vector<std::string>& names) {
  std::vector<std::string> items = ListItems(listBox);
  for (const std::string& name : names) {
    size_t i = 0;
    while (i < items.size() && items[i] != name) ++i;
    // Stops at the first missing name; names matched before it remain selected.
    if (i == items.size()) return false;
    // LB_SETSEL adds to the selection without clearing other items, and applies to
    // multiple-selection list boxes.
    SendMessageW(listBox, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
  }
  return true;
}

// --- the process ------------------------------------------------------------

QuorvelProcess::~QuorvelProcess() {
  // Nothing was started, so there are no handles to close.
  if (!info_.hProcess) return;
  if (Running()) {
    // Exit code 99 here and 1 in Kill tell the two terminations apart.
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool QuorvelProcess::Start(const std::wstring& exe, const std::wstring& currentDirectory) {
  // Quoting keeps a path containing spaces as one argument.
  std::wstring line = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into the command-line buffer, so a mutable string's data() is passed
  // rather than a literal.
  return CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentDirectory.c_str(), &startup, &info_) != FALSE;
}

std::vector<HWND> QuorvelProcess::Windows(const wchar_t* className, bool visibleOnly) const {
  struct Search {
    DWORD pid;
    const wchar_t* className;
    bool visibleOnly;
    std::vector<HWND> found;
  } search{info_.dwProcessId, className, visibleOnly, {}};
  // EnumWindows visits top-level windows only. The lambda has no captures so it converts to
  // WNDENUMPROC; its state travels through LPARAM.
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(lp);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == s.pid && ClassOf(hwnd) == s.className && (!s.visibleOnly || IsWindowVisible(hwnd)))
          s.found.push_back(hwnd);
        // TRUE keeps the enumeration going over every window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND QuorvelProcess::WaitForForm(int timeoutMs) const {
  HWND form = nullptr;
  WaitUntil(
      [&] {
        // The title alone would also match a message box, whose caption it is.
        for (HWND hwnd = FindWindowW(nullptr, kTitle); hwnd;
             hwnd = FindWindowExW(nullptr, hwnd, nullptr, kTitle)) {
          DWORD pid = 0;
          GetWindowThreadProcessId(hwnd, &pid);
          if (pid == info_.dwProcessId && ClassOf(hwnd) != L"#32770" && IsWindowVisible(hwnd)) {
            form = hwnd;
            return true;
          }
        }
        // Ends the wait early once the process has exited, leaving form null.
        return !Running();
      },
      timeoutMs);
  return form;
}

bool QuorvelProcess::AnswerErrorBox(ErrorBox* box, int press, int timeoutMs) const {
  HWND dialog = nullptr;
  if (!WaitUntil(
          [&] {
            auto boxes = Windows(L"#32770");
            // When several dialogs are open, the first one EnumWindows reports is used.
            if (!boxes.empty()) dialog = boxes.front();
            return dialog != nullptr || !Running();
          },
          timeoutMs) ||
      !dialog)
    return false;
  box->caption = Text(dialog);
  HWND text = GetDlgItem(dialog, kMessageBoxText);
  box->text = text ? Text(text) : std::string();
  box->buttons.clear();
  // GW_CHILD and then GW_HWNDNEXT walk the direct children in z-order, which gives the order of
  // buttons.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16] = L"";
    GetClassNameW(child, name, 16);
    if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child)) box->buttons.push_back(Text(child));
  }
  HWND button = GetDlgItem(dialog, press);
  // caption, text and buttons are already filled even when this returns false.
  if (!button || !IsWindowVisible(button)) return false;
  // Posted rather than sent, so the driver does not block while the program handles the answer.
  PostMessageW(button, BM_CLICK, 0, 0);
  // The box counts as answered once it is destroyed or hidden.
  return WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, timeoutMs);
}

bool QuorvelProcess::WaitForExit(DWORD* exitCode, int timeoutMs) {
  if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) return false;
  // On a timeout, *exitCode is left unchanged, which is why the fixture presets it.
  GetExitCodeProcess(info_.hProcess, exitCode);
  return true;
}

void QuorvelProcess::Kill() {
  if (!Running()) return;
  TerminateProcess(info_.hProcess, 1);
  WaitForSingleObject(info_.hProcess, 5000);
}

bool QuorvelProcess::Running() const {
  // A zero-length wait that times out means the process is still alive; a null handle means none
  // was started.
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<std::string> SettingsLines(const std::wstring& path) {
  // Decoded from cp1251 to UTF-8, so tests can compare against UTF-8 literals.
  std::string text = FromCodePage(ReadBytes(path), 1251);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    // CR and LF split separately; the empty piece between them is dropped by end > start, so
    // "a\r\n\r\nb" gives {"a", "b"}.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace quorvel::e2e
