#pragma once
// A spin box: an edit box with an up-down buddy, holding a whole number from
// 0 to a maximum. Reading takes an optional sign and digits, anything else
// reads as 0; writing clamps, rounds half to even and shows decimal digits.
#include <windows.h>

#include <optional>
#include <string_view>

#include "window/dpi.h"

namespace quorvel::window {

// The number the text spells (an optional "+" or "-", then decimal digits),
// saturated far outside any box's range; nothing for any other text.
std::optional<long long> ParseSpinNumber(std::wstring_view text);
// Clamped to 0..maximum, then rounded to the nearest whole number, a half
// going to the even neighbour.
int SpinValueToWrite(double value, int maximum);

class SpinBox {
 public:
  SpinBox(int maximum, int maxLength) : maximum_(maximum), maxLength_(maxLength) {}
  SpinBox(const SpinBox&) = delete;
  SpinBox& operator=(const SpinBox&) = delete;

  // The up-down sits inside place96, at the edit box's right end.
  void Create(HWND parent, int id, const Box& place96, int dpi, HFONT font, DWORD extraStyle);
  void Rescale(int dpi, HFONT font);
  HWND Edit() const { return edit_; }
  HWND UpDown() const { return upDown_; }
  int Maximum() const { return maximum_; }

  // The whole number of the text, unclamped; 0 when it is not one.
  int Value() const;
  void SetValue(double value);
  void Enable(bool enabled);
  bool Enabled() const { return IsWindowEnabled(edit_) != FALSE; }
  // Adds delta and writes the result, so the value stops at its bounds.
  void Step(int delta);

  // WM_NOTIFY from the up-down (it reaches the form through its container).
  bool HandleNotify(const NMHDR& header, LRESULT* result);

 private:
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void Place(int dpi);
  void ClampOnLeave();

  int maximum_;
  int maxLength_;
  Box place96_{};
  HWND edit_ = nullptr;
  HWND upDown_ = nullptr;
  WNDPROC editProc_ = nullptr;  // the edit box's own
};

}  // namespace quorvel::window
