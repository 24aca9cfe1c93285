/*
 * Keeps a whole number from 0 to a maximum in an edit box with an up-down buddy. ParseSpinNumber
 * reads the text and SpinValueToWrite clamps and rounds every value written. The up-down never
 * moves on its own: its arrows, the arrow keys and Step all end in SetValue, so every written
 * value passes the clamp. Typed text is checked only when the box loses the focus, where a number
 * out of range is pulled back into it.
 */
#include "window/spin_box.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "window/control_text.h"
#include "window/dpi.h"
#include "window/window_proc.h"

namespace quorvel::window {
namespace {

// Digits stop adding once the value reaches this, so no run of digits overflows long long and the
// cast to int in Value stays in range: "99999999999" reads as 1000000000.
constexpr long long kSaturation = 1'000'000'000;  // beyond every range, within int

}  // namespace

std::optional<long long> ParseSpinNumber(std::wstring_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == L'+' || text.front() == L'-')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  // A lone sign and empty text are no number: "-" and "" both give nothing, which Value turns into
  // 0.
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = std::min(value * 10 + (c - L'0'), kSaturation);
  }
  return negative ? -value : value;
}

int SpinValueToWrite(double value, int maximum) {
  if (!(value > 0)) return 0;  // NaN too
  if (value >= maximum) return maximum;
  double whole = std::floor(value);
  double rest = value - whole;
  // Half to even: 2.5 has rest 0.5 and an even whole 2, so it writes 2; 3.5 has an odd whole 3, so
  // it writes 4; 2.6 writes 3.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return static_cast<int>(whole);
}

void SpinBox::Create(HWND parent, int id, const Box& place96, int dpi, HFONT font, DWORD extraStyle) {
  place96_ = place96;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"0",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_CENTER | ES_AUTOHSCROLL | extraStyle,
                          Scale(place96.left, dpi), Scale(place96.top, dpi), Scale(place96.width, dpi),
                          Scale(place96.height, dpi), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          instance, nullptr);
  upDown_ = CreateWindowExW(
      0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS, 0, 0,
      0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + 1)), instance, nullptr);
  // Every change is cancelled in UDN_DELTAPOS, so the position never moves off
  // the middle and both arrows always report.
  SendMessageW(upDown_, UDM_SETRANGE32, 0, 100);
  SendMessageW(upDown_, UDM_SETPOS32, 0, 50);
  SendMessageW(edit_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // EditProc finds this box through GWLP_USERDATA and hands every message it does not swallow on
  // to editProc_.
  editProc_ = PutProcInFront(edit_, &SpinBox::EditProc, reinterpret_cast<LONG_PTR>(this));
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The edit box is in its place already: the up-down lays itself into its right end.
  SendMessageW(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0);
}

void SpinBox::Place(int dpi) {
  SetWindowPos(edit_, nullptr, Scale(place96_.left, dpi), Scale(place96_.top, dpi),
               Scale(place96_.width, dpi), Scale(place96_.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  // Setting the buddy again lays the up-down into the edit box's right end.
  SendMessageW(upDown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0);
}

void SpinBox::Rescale(int dpi, HFONT font) {
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  Place(dpi);
}

int SpinBox::Value() const {
  return static_cast<int>(ParseSpinNumber(WideText(edit_)).value_or(0));
}

void SpinBox::SetValue(double value) {
  SetWindowTextW(edit_, std::to_wstring(SpinValueToWrite(value, maximum_)).c_str());
}

void SpinBox::Enable(bool enabled) {
  EnableWindow(edit_, enabled);
  EnableWindow(upDown_, enabled);
}

void SpinBox::Step(int delta) {
  SetValue(static_cast<double>(Value()) + delta);
}

void SpinBox::ClampOnLeave() {
  std::optional<long long> value = ParseSpinNumber(WideText(edit_));
  // Only a number outside 0..maximum is rewritten, through the clamp in SetValue: "-5" becomes 0.
  // Text that is no number stays as typed and reads as 0.
  if (value && (*value < 0 || *value > maximum_)) SetValue(static_cast<double>(*value));
}

bool SpinBox::HandleNotify(const NMHDR& header, LRESULT* result) {
  if (header.hwndFrom != upDown_ || header.code != UDN_DELTAPOS) return false;
  const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
  // Only the sign of iDelta counts, so an accelerated step of 5 still moves the value by one.
  if (change.iDelta != 0) Step(change.iDelta > 0 ? 1 : -1);
  *result = TRUE;  // we wrote the value ourselves
  return true;
}

LRESULT CALLBACK SpinBox::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* box = reinterpret_cast<SpinBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_CHAR: {
      wchar_t c = static_cast<wchar_t>(wp);
      // Characters below a space pass, so Backspace and the Ctrl shortcuts still reach the edit
      // box. Whatever text those bring in is left to ParseSpinNumber.
      bool allowed = c < L' ' || c == L'+' || c == L'-' || (c >= L'0' && c <= L'9');
      if (!allowed) {
        MessageBeep(0);
        return 0;
      }
      break;
    }
    case WM_KEYDOWN:
      // Up and Down step the value like the arrows and are not passed on to the edit box.
      if (wp == VK_UP || wp == VK_DOWN) {
        box->Step(wp == VK_UP ? 1 : -1);
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      box->ClampOnLeave();
      break;
  }
  return CallWindowProcW(box->editProc_, hwnd, msg, wp, lp);
}

}  // namespace quorvel::window
