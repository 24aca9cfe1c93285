/*
 * Free helpers read and drive the form's Win32 controls by sending them messages, and FormTest
 * builds a TForm1 over fakes in a fresh temporary folder. SetUp makes that folder and seeds the
 * fake registry and file system. MakeForm writes real files and registers the same files with the
 * fake, sets the current directory, and only then builds the form from Services. TearDown destroys
 * the form before it restores the directory and empties the folder. DocumentedRadioButtons
 * installs a thread CBT hook that subclasses radio buttons as they are created.
 */
#include "win32/window/form_fixture.h"

#include <commctrl.h>

#include "platform/win32/encoding.h"

namespace quorvel::window::testing {

std::string Text(HWND hwnd) {
  wchar_t buffer[1024];
  // Text longer than 1023 characters comes back cut short.
  GetWindowTextW(hwnd, buffer, 1024);
  return win32::Narrow(buffer);
}

void SetText(HWND hwnd, const std::string& text) {
  // The widened temporary lives to the end of the full expression, so its pointer is still valid
  // for the synchronous send.
  SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::Widen(text).c_str()));
}

bool Checked(HWND button) {
  // An indeterminate state counts as unchecked.
  return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND hwnd) {
  return IsWindowEnabled(hwnd) != FALSE;
}

void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}

void Type(HWND box, const std::wstring& keys) {
  // lParam 1 is a repeat count of one.
  for (wchar_t key : keys) SendMessageW(box, WM_CHAR, key, 1);
}

std::vector<COLORREF> ScreenPixels(HWND window, const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height puts row 0 at the top, so a pixel sits at row * width + column.
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HDC screen = GetDC(window);
  // GetDC(window) gives the client-area DC, so area is read in client coordinates.
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  ReleaseDC(window, screen);
  // GDI may batch the copy, so it is flushed before bits is read directly.
  GdiFlush();
  std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
  const auto* bgra = static_cast<const DWORD*>(bits);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const DWORD p = bgra[i];
    // Each 32-bit DIB pixel is 0x00RRGGBB, and RGB reorders it into a COLORREF: 0x00E0E0E0 becomes
    // RGB(224, 224, 224).
    pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // The old bitmap goes back into the DC before the DC and the DIB are deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return pixels;
}

void Repaint(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

RECT PlaceIn(HWND window, HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // The RECT's two corners are mapped as two POINTs from screen to client coordinates.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

namespace {

LRESULT CALLBACK KeepTabStop(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  if (msg == BM_SETCHECK) {
    // The bit is read before default processing so that only this bit is restored afterwards.
    const LONG_PTR tabStop = GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP;
    LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    // Only WS_TABSTOP is put back; any other style change the button made is kept.
    if ((style & WS_TABSTOP) != tabStop) SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~WS_TABSTOP) | tabStop);
    return result;
  }
  // Removing the subclass on WM_NCDESTROY, with the same id 1, keeps it from outliving the window.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, KeepTabStop, id);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK SubclassRadioButtons(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND) {
    auto hwnd = reinterpret_cast<HWND>(wp);
    const CREATESTRUCTW& create = *reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
    // BS_TYPEMASK strips the other BS_ flags, so only plain and automatic radio buttons are
    // subclassed.
    const DWORD type = static_cast<DWORD>(create.style) & BS_TYPEMASK;
    wchar_t name[16];
    if (GetClassNameW(hwnd, name, 16) && lstrcmpiW(name, L"Button") == 0 &&
        (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) {
      SetWindowSubclass(hwnd, KeepTabStop, 1, 0);
    }
  }
  // A CBT hook that returns nonzero for HCBT_CREATEWND stops the creation, so the call is always
  // passed on.
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

DocumentedRadioButtons::DocumentedRadioButtons()
    : hook_(SetWindowsHookExW(WH_CBT, SubclassRadioButtons, nullptr, GetCurrentThreadId())) {
  EXPECT_NE(hook_, nullptr);
}

DocumentedRadioButtons::~DocumentedRadioButtons() {
  // Nothing is unhooked when installing the hook failed.
  if (hook_) UnhookWindowsHookEx(hook_);
}

std::string TipOf(HWND tool) {
  // The window makes its tooltips when the mouse first comes over it.
  HWND top = GetAncestor(tool, GA_ROOT);
  SendMessageW(top, WM_SETCURSOR, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  HWND tooltip = nullptr;
  // Every top-level window of this thread is scanned, and the last tooltip window found wins.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM found) {
        wchar_t name[32];
        if (GetClassNameW(hwnd, name, 32) && lstrcmpW(name, TOOLTIPS_CLASSW) == 0)
          *reinterpret_cast<HWND*>(found) = hwnd;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tooltip));
  // A marker, not an empty string, so a missing tooltip window fails differently from a tool
  // without text.
  if (!tooltip) return "<no tooltip window>";
  wchar_t text[512] = L"";
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  // Only a tool registered by its window handle, under its parent, matches this lookup.
  info.hwnd = GetParent(tool);
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = text;
  // wParam 512 is the buffer size in characters.
  SendMessageW(tooltip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&info));
  return win32::Narrow(text);
}

void FormTest::SetUp() {
  wchar_t temp[MAX_PATH], old[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  GetCurrentDirectoryW(MAX_PATH, old);
  oldFolder_ = old;
  // The process id and tick count make the name unique, because CreateDirectoryW fails on an
  // existing folder and the ASSERT then stops SetUp.
  std::wstring folder = std::wstring(temp) + L"quorvel-form-" + std::to_wstring(GetCurrentProcessId()) +
                        L"-" + std::to_wstring(GetTickCount64());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  folder_ = win32::Narrow(folder);
  files_ = FakeFileSystem(folder_);
  // The Bat! with one account, "box".
  registry_.values["EXE path"] = {platform::RegistryValue::Kind::Text, "C:\\Bat\\TheBat.exe"};
  registry_.values["Working Directory"] = {platform::RegistryValue::Kind::Text, "c:\\bat\\"};
  files_.AddFolder("c:\\bat");
  files_.AddFile("c:\\bat\\AccOrder.CFG", "00box\r\n");
}

FormServices FormTest::Services(platform::Processes& processes, platform::Waiter& waiter) {
  FormServices services{files_,
                        processes,
                        waiter,
                        clock_,
                        dialogs_,
                        registry_,
                        profiles_,
                        folder_ + "\\Quorvel.exe",
                        [this](HWND, const std::string& address) { opened_.push_back(address); }};
  // runFiles is not part of the braced list, so it is set afterwards.
  services.runFiles = &runFiles_;
  return services;
}

void FormTest::MakeForm(const std::vector<std::string>& files) {
  for (const std::string& name : files) {
    std::wstring path = win32::Widen(folder_ + "\\" + name);
    // CREATE_ALWAYS empties an existing file; each file's content is its own name.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, name.data(), static_cast<DWORD>(name.size()), &written, nullptr);
    CloseHandle(file);
    files_.AddFile(folder_ + "\\" + name, name);  // what the run sees of it
  }
  // The form is made in the scratch folder, so the directory has to be set before construction.
  SetCurrentDirectoryW(win32::Widen(folder_).c_str());
  // The new form is built before the assignment destroys any earlier one.
  form_ = std::make_unique<TForm1>(Services());
}

// Returns the first match, or -1 when the name is not listed.
int FormTest::IndexOf(const std::string& name) {
  for (int i = 0; i < form_->Lists().ItemCount(); ++i) {
    if (form_->Lists().ItemName(i) == name) return i;
  }
  return -1;
}

void FormTest::StartDeferredWait() {
  SetText(form_->CB_Acc, "box");
  SetText(form_->Edit_To, "me@example.org");
  form_->Lists().SelectAll(true);
  Click(form_->RB_MSentPeriod);
  Click(form_->RB_TWait);
  SetText(form_->RxSpin_THour.Edit(), "10");
  // 9 * 3600 * 1000 is 32,400,000 ms, which is 9:00. It is set before Start so the wait to 10:00
  // is measured from it.
  clock_.now = 9 * 3600 * 1000;
  Click(form_->But_Start);
}

void FormTest::TearDown() {
  // The form goes first. The folder is then left as the current directory, because
  // RemoveDirectoryW refuses to remove the current directory.
  form_.reset();
  SetCurrentDirectoryW(oldFolder_.c_str());
  std::wstring folder = win32::Widen(folder_);
  WIN32_FIND_DATAW found;
  // Only one level is cleared. RemoveDirectoryW removes a sub-folder only when it is empty.
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring path = folder + L"\\" + found.cFileName;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(path.c_str());  // an empty sub-folder made by a test
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace quorvel::window::testing
