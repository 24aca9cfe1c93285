#pragma once
// The window's fonts for one DPI: the MS Sans Serif 8 pt look in the TrueType
// face, so it stays sharp when scaled; bold for the buttons; underlined for
// the link labels; the help panel's title in Times New Roman.
#include <windows.h>

namespace quorvel::window {

class FormFonts {
 public:
  FormFonts() = default;
  ~FormFonts();
  FormFonts(const FormFonts&) = delete;
  FormFonts& operator=(const FormFonts&) = delete;

  // Replaces the fonts by ones for dpi; the old ones are deleted, so controls
  // must be given the new ones right after.
  void Create(int dpi);
  HFONT Normal() const { return normal_; }
  HFONT Bold() const { return bold_; }
  HFONT Link() const { return link_; }
  HFONT Title() const { return title_; }

 private:
  void Release();
  HFONT normal_ = nullptr;
  HFONT bold_ = nullptr;
  HFONT link_ = nullptr;
  HFONT title_ = nullptr;
};

}  // namespace quorvel::window
