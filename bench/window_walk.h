#pragma once
// Walks a window of this process and writes its controls as the table bench_bare.exe is
// built from (bare_window_controls.inc). In-process, so that the controls' fonts and texts
// can be read: another process's font handles mean nothing here.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace quorvel::bench {

inline std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// A C++ wide string literal holding text.
inline std::string Literal(const std::wstring& text) {
  std::string out = "L\"";
  for (char c : Utf8(text)) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

inline std::string Hex(DWORD value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(value));
  return buffer;
}

struct WalkedControl {
  int parent;  // index in the table; -1: the form
  std::wstring cls;
  DWORD style, exStyle;
  RECT place;  // in the parent's client area
  int id;
  int font;  // index in the fonts; -1: none set
  std::wstring text;
};

inline bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline && a.lfCharSet == b.lfCharSet &&
         a.lfQuality == b.lfQuality && std::wcscmp(a.lfFaceName, b.lfFaceName) == 0;
}

inline bool IsClass(const std::wstring& cls, const wchar_t* name) {
  return CompareStringOrdinal(cls.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL;
}

// Children in their Z order, which is the order they were made in, each followed by its
// own children. A combo box makes its own children, so it is not entered.
inline void Walk(HWND parent, int parentIndex, std::vector<WalkedControl>& controls,
                 std::vector<LOGFONTW>& fonts) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WalkedControl c{parentIndex, {}, 0, 0, {}, GetDlgCtrlID(child), -1, {}};
    wchar_t cls[256] = {};
    GetClassNameW(child, cls, 256);
    c.cls = cls;
    c.style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    c.exStyle = static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE));
    GetWindowRect(child, &c.place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&c.place), 2);
    if (auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0))) {
      LOGFONTW face{};
      if (GetObjectW(font, sizeof face, &face) == sizeof face) {
        size_t i = 0;
        while (i < fonts.size() && !SameFont(fonts[i], face)) ++i;
        if (i == fonts.size()) fonts.push_back(face);
        c.font = static_cast<int>(i);
      }
    }
    // The text of a list or a combo box is its content, which the bare window has none of.
    const bool combo = IsClass(c.cls, L"ComboBox");
    if (!combo && !IsClass(c.cls, L"ListBox")) {
      std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(child)) + 1);
      GetWindowTextW(child, text.data(), static_cast<int>(text.size()));
      c.text = text.data();
    }
    controls.push_back(c);
    if (!combo) Walk(child, static_cast<int>(controls.size()) - 1, controls, fonts);
  }
}

// The table of form's controls, as C++ for bare.cpp.
inline std::string ControlTable(HWND form) {
  std::vector<WalkedControl> controls;
  std::vector<LOGFONTW> fonts;
  Walk(form, -1, controls, fonts);
  RECT client;
  GetClientRect(form, &client);
  const auto style = static_cast<DWORD>(GetWindowLongW(form, GWL_STYLE)) & ~static_cast<DWORD>(WS_VISIBLE);
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(form, GWL_EXSTYLE));

  std::string out =
      "// Quorvel's main window, walked from the live window by scripts/bench-controls: generated,\n"
      "// not edited. bench_bare.exe makes these controls; scripts/bench checks that both agree.\n"
      "// clang-format off\n";
  out += "constexpr BareForm kBareForm = {" + Hex(style) + ", " + Hex(exStyle) + ", " +
         std::to_string(client.right) + ", " + std::to_string(client.bottom) + "};\n\n";
  out += "// height, width, weight, italic, underline, character set, quality, face\n";
  out += "constexpr BareFont kBareFonts[] = {\n";
  for (const LOGFONTW& f : fonts) {
    out += "    {" + std::to_string(f.lfHeight) + ", " + std::to_string(f.lfWidth) + ", " +
           std::to_string(f.lfWeight) + ", " + std::to_string(f.lfItalic) + ", " +
           std::to_string(f.lfUnderline) + ", " + std::to_string(f.lfCharSet) + ", " +
           std::to_string(f.lfQuality) + ", " + Literal(f.lfFaceName) + "},\n";
  }
  out += "};\n\n";
  out += "// parent (-1: the form), class, style, extended style, left, top, width, height, id,\n";
  out += "// font (-1: none), text\n";
  out += "constexpr BareControl kBareControls[] = {\n";
  for (const WalkedControl& c : controls) {
    out += "    {" + std::to_string(c.parent) + ", " + Literal(c.cls) + ", " + Hex(c.style) + ", " +
           Hex(c.exStyle) + ", " + std::to_string(c.place.left) + ", " + std::to_string(c.place.top) + ", " +
           std::to_string(c.place.right - c.place.left) + ", " +
           std::to_string(c.place.bottom - c.place.top) + ", " + std::to_string(c.id) + ", " +
           std::to_string(c.font) + ", " + Literal(c.text) + "},\n";
  }
  out += "};\n// clang-format on\n";
  return out;
}

// Handles what is waiting, so the window stands as it does once idle.
inline void HandleWaiting(HWND form) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (IsDialogMessageW(form, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Writes the table to a file: the console would change its line ends.
inline bool WriteTable(HWND form, const wchar_t* path) {
  const std::string table = ControlTable(form);
  FILE* file = _wfopen(path, L"wb");
  if (!file) return false;
  const bool written = std::fwrite(table.data(), 1, table.size(), file) == table.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace quorvel::bench
