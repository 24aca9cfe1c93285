/*
 * Supports the lists tests: each test runs with a fresh temporary folder as the current directory,
 * and CreateLists builds a plain host window that passes every message to the FileLists stored in
 * its user data. Helpers read the lists back as text and feed input through SendMessageW or a
 * small message loop. TearDown destroys the host before the lists, then restores the current
 * directory saved in SetUp.
 */
#include "lists_fixture.h"

#include <commctrl.h>

#include "platform/win32/encoding.h"

namespace quorvel::window::testing {
namespace {

// User data stays zero until CreateLists stores the pointer, so messages during the host's own
// creation go straight to DefWindowProcW. A true answer from HandleMessage means it took the
// message and set result.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* lists = reinterpret_cast<FileLists*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (lists && lists->HandleMessage(msg, wp, lp, &result)) return result;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

const wchar_t* HostClass() {
  // The static lambda initialises the common controls and registers the class once per process;
  // later calls only return the name.
  static const wchar_t* name = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW cls{};
    cls.lpfnWndProc = HostProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"QuorvelListsHost";
    cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    RegisterClassW(&cls);
    return L"QuorvelListsHost";
  }();
  return name;
}

}  // namespace

TempFolder::TempFolder() {
  // Process id plus a running counter gives each test in a run its own folder, and any leftover of
  // the same name is removed first.
  static int counter = 0;
  wchar_t base[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, base);
  path_ = std::wstring(base) + L"quorvel-lists-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  RemoveTree(path_);
  CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  RemoveTree(path_);
}

void TempFolder::File(const std::wstring& name, DWORD attributes) const {
  HANDLE file =
      CreateFileW((*this / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << win32::Narrow(name);
  CloseHandle(file);
  if (attributes != FILE_ATTRIBUTE_NORMAL) {
    // Masking with the requested attributes tolerates any extra ones the system adds to the file.
    ASSERT_EQ(GetFileAttributesW((*this / name).c_str()) & attributes, attributes) << win32::Narrow(name);
  }
}

void TempFolder::Folder(const std::wstring& name, DWORD attributes) const {
  ASSERT_TRUE(CreateDirectoryW((*this / name).c_str(), nullptr)) << win32::Narrow(name);
  if (attributes) {
    // SetFileAttributesW replaces all attributes, so the directory flag is added back.
    SetFileAttributesW((*this / name).c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_EQ(GetFileAttributesW((*this / name).c_str()) & attributes, attributes) << win32::Narrow(name);
  }
}

void ListsTest::SetUp() {
  before_ = CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryW(temp_.Path().c_str()));
}

void ListsTest::TearDown() {
  // The host is destroyed while lists_ still exists, so messages sent during destruction reach a
  // live object through the pointer in user data.
  if (host_) DestroyWindow(host_);
  lists_.reset();
  SetCurrentDirectoryW(before_.c_str());
}

void ListsTest::CreateLists(int dpi) {
  host_ = CreateWindowExW(0, HostClass(), L"host", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(host_, nullptr);
  lists_ = std::make_unique<FileLists>(dialogs_);
  // The pointer is stored before Create, so any message the host gets while the controls are made
  // already reaches lists_.
  SetWindowLongPtrW(host_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(lists_.get()));
  // Each RECT holds x, y, width and height: the file box's {224, 144, 200, 224} is 200 wide and
  // 224 tall at 96 DPI.
  lists_->Create(host_, dpi, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), kDriveId, kFolderId,
                 kFileId, RECT{224, 24, 200, 19}, RECT{224, 64, 200, 62}, RECT{224, 144, 200, 224});
}

std::vector<std::string> ListsTest::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < lists_->ItemCount(); ++i) items.push_back(lists_->ItemName(i));
  return items;
}

std::vector<std::wstring> ListsTest::FolderTexts() const {
  std::vector<std::wstring> texts;
  HWND box = lists_->FolderBox();
  int count = static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The buffer has room for the terminator, and resizing to the length LB_GETTEXT returns drops
    // it.
    std::wstring text(static_cast<std::size_t>(SendMessageW(box, LB_GETTEXTLEN, i, 0)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    texts.push_back(text);
  }
  return texts;
}

// Returns the index of the first entry equal to text, or -1.
int ListsTest::FolderIndex(const std::wstring& text) const {
  std::vector<std::wstring> texts = FolderTexts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == text) return static_cast<int>(i);
  }
  return -1;
}

std::wstring ListsTest::CurrentDirectory() const {
  wchar_t buffer[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH + 1, buffer);
  return buffer;
}

void ListsTest::Notify(HWND control, int id, WORD code) {
  // wParam packs the control id in the low word and the notification code in the high word, as a
  // control's own notification does.
  SendMessageW(host_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

void ListsTest::PressKey(HWND control, UINT key) {
  // lParam carries the scan code in bits 16 to 23 and a repeat count of 1; the key-up message also
  // sets bits 30 and 31. The messages are posted, not sent, so they pass through the loop and the
  // dialog manager.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(control, WM_KEYDOWN, key, scan | 1);
  PostMessageW(control, WM_KEYUP, key, scan | 1 | (LPARAM{3} << 30));
  MSG msg;
  // The loop runs until the queue is empty, so everything the key caused has happened before
  // PressKey returns.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (IsDialogMessageW(host_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace quorvel::window::testing
