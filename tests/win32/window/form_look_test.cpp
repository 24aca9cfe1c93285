// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>

#include "platform/win32/encoding.h"
#include "win32/window/form_fixture.h"

namespace quorvel::window::testing {
namespace {

// Reads the font the control returns for WM_GETFONT. If GetObjectW fails, the zero-filled
// structure comes back.
LOGFONTW FontOf(HWND hwnd) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

// The place of a control in its parent's client area.
RECT PlaceOf(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  // A null source makes MapWindowPoints read the rectangle as screen coordinates, and a count of
  // two converts both corners.
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

class FormLookTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm({"a.txt"});
  }
  // Scales a 96-DPI design value to the form's DPI, and MulDiv rounds the result: at 144 DPI,
  // S(432) is 648 and S(21) is 31.5, rounded to 32.
  int S(int value) { return MulDiv(value, form_->Dpi(), 96); }
  // What the form answers to a control's WM_CTLCOLOR* message.
  std::pair<COLORREF, COLORREF> Colours(UINT msg, HWND control) {
    // A memory DC takes the place of the control's DC, so the text colour the handler sets on it
    // can be read back afterwards.
    HDC dc = CreateCompatibleDC(nullptr);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(form_->Handle(), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    LOGBRUSH fill{};
    GetObjectW(brush, sizeof fill, &fill);
    COLORREF text = GetTextColor(dc);
    DeleteDC(dc);
    return {fill.lbColor, text};
  }
};

TEST_F(FormLookTest, WindowHasItsCaptionSizeAndBorder) {
  HWND hwnd = form_->Handle();
  EXPECT_EQ(Text(hwnd), "Quorvel  ver 1.1");
  RECT client;
  GetClientRect(hwnd, &client);
  // The client area is 432 by 449 design units, scaled to the current DPI.
  EXPECT_EQ(client.right, S(432));
  EXPECT_EQ(client.bottom, S(449));
  LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(FormLookTest, ButtonsAreBoldAndEverythingElseIsPlain) {
  TForm1& f = *form_;
  for (HWND button : {f.But_Start, f.But_Hide, f.But_Help, f.But_Close}) {
    EXPECT_EQ(FontOf(button).lfWeight, FW_BOLD) << Text(button);
  }
  for (HWND other : {f.Lab_Acc, f.Edit_To, f.RB_MMin, f.CBox_Ren, f.GB_Subj, f.RxSpin_TMin.Edit()}) {
    LOGFONTW font = FontOf(other);
    EXPECT_EQ(font.lfWeight, FW_NORMAL) << Text(other);
    // This is 8-point text: at 96 DPI lfHeight is -MulDiv(8, 96, 72), which is 10.67 rounded to
    // -11. A negative value means character height.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, f.Dpi(), 72));
  }
  EXPECT_TRUE(FontOf(f.Label1).lfUnderline);
}

TEST_F(FormLookTest, InputsAreLightGreyAndLinksBlue) {
  TForm1& f = *form_;
  const COLORREF grey = RGB(224, 224, 224);
  EXPECT_EQ(Colours(WM_CTLCOLOREDIT, f.Edit_To).first, grey);
  EXPECT_EQ(Colours(WM_CTLCOLORLISTBOX, f.FLBox).first, grey);
  // A disabled edit box asks for WM_CTLCOLORSTATIC, so the form has to tell it apart from a label
  // and still give it the input grey.
  EXPECT_EQ(Colours(WM_CTLCOLORSTATIC, f.Edit_SOther).first, grey) << "disabled edit boxes too";
  EXPECT_EQ(Colours(WM_CTLCOLORSTATIC, f.DCBox).first, grey) << "and the disabled drive box";
  EXPECT_EQ(Colours(WM_CTLCOLORSTATIC, f.Lab_Acc).first, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Colours(WM_CTLCOLORSTATIC, f.Label1).second, RGB(0, 0, 255));
  // The edit box inside a group box reaches the form through it.
  HDC dc = CreateCompatibleDC(nullptr);
  // The message goes to the group box and not to the form. The spin's edit box gets the grey only
  // if the group box passes the message on.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(f.GB_Time, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(f.RxSpin_THour.Edit())));
  DeleteDC(dc);
  LOGBRUSH fill{};
  GetObjectW(brush, sizeof fill, &fill);
  EXPECT_EQ(fill.lbColor, grey);
}

TEST_F(FormLookTest, LinksShowAHandAndTheirTooltips) {
  TForm1& f = *form_;
  // The form returns TRUE when it has set the cursor itself, and GetCursor then shows which cursor
  // that was.
  EXPECT_EQ(SendMessageW(f.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.Label1), HTCLIENT), TRUE);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));

  HWND tooltip = nullptr;
  // Tooltip windows are top-level, so every one on the desktop is walked, and the one owned by the
  // form is kept. If several match, the last one wins.
  for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w;
       w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
    if (GetWindow(w, GW_OWNER) == f.Handle()) tooltip = w;
  }
  ASSERT_NE(tooltip, nullptr);
  const std::pair<HWND, const char*> tips[] = {{f.Label1, "Выбрать все файлы"},
                                               {f.Label2, "Снять выделение"}};
  for (const auto& [label, tip] : tips) {
    wchar_t text[80] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = f.Handle();
    // The tool is looked up by the form as its window and the label's handle as its id.
    info.uId = reinterpret_cast<UINT_PTR>(label);
    info.lpszText = text;
    // wParam gives the buffer's size in characters, matching text[80].
    SendMessageW(tooltip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(win32::Narrow(text), tip);
  }
}

TEST_F(FormLookTest, TabGoesThroughTheUsableControlsInOrder) {
  TForm1& f = *form_;
  const std::vector<HWND> expected = {
      f.CB_Acc, f.Edit_To, f.Edit_Folder, f.RB_SForGmailDrive, f.RB_MOnlyMake, f.CBox_Ren, f.DCBox,
      f.DLBox,  f.FLBox,   f.Edit_Type,   f.But_Start,         f.But_Hide,     f.But_Help, f.But_Close};
  std::vector<HWND> order = {f.CB_Acc};
  // The walk starts after CB_Acc and stops when it comes back to it, which records one full Tab
  // cycle.
  for (HWND next = GetNextDlgTabItem(f.Handle(), f.CB_Acc, FALSE); next && next != f.CB_Acc;
       next = GetNextDlgTabItem(f.Handle(), next, FALSE)) {
    // The combo box's own edit field stands for the combo box.
    order.push_back(GetParent(next) == f.CB_Acc ? f.CB_Acc : next);
    // Stops the loop if the cycle never returns to CB_Acc.
    if (order.size() > 40) break;
  }
  EXPECT_EQ(order, expected);
}

TEST_F(FormLookTest, NewDpiRescalesPlacesAndFonts) {
  TForm1& f = *form_;
  RECT suggested{10, 10, 700, 800};
  // wParam carries the new DPI in both words, and lParam points to the suggested window rectangle.
  SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(f.Dpi(), 144);
  RECT client;
  GetClientRect(f.Handle(), &client);
  // 432 × 1.5 is 648, and 449 × 1.5 is 673.5, which MulDiv rounds to 674.
  EXPECT_EQ(client.right, 648);
  EXPECT_EQ(client.bottom, 674);
  RECT edit = PlaceOf(f.Edit_To);
  // Places scale by 1.5: 12, 96 and 300 pixels are 8, 64 and 200 design units.
  EXPECT_EQ(edit.left, 12);
  EXPECT_EQ(edit.top, 96);
  EXPECT_EQ(edit.right - edit.left, 300);
  RECT hour = PlaceOf(f.RxSpin_THour.Edit());
  RECT upDown = PlaceOf(f.RxSpin_THour.UpDown());
  EXPECT_EQ(hour.left, 36);
  EXPECT_GT(upDown.left, hour.left);
  // The up-down must lie within the spin box's 84-pixel place and end no more than 4 pixels short
  // of its right edge.
  EXPECT_LE(upDown.right, 36 + 84) << "the up-down lies inside the box's place";
  EXPECT_GE(upDown.right, 36 + 84 - 4);
  EXPECT_EQ(FontOf(f.But_Start).lfWeight, FW_BOLD);
  // -MulDiv(8, 144, 72) is -16, so the buttons stay bold while their size is scaled.
  EXPECT_EQ(FontOf(f.But_Start).lfHeight, -16);
  EXPECT_EQ(FontOf(f.Edit_To).lfHeight, -16);
}

// The account and drive boxes are as tall as the edit boxes under them at any
// DPI, not as tall as their font makes them.
TEST_F(FormLookTest, ComboBoxesAreAsTallAsTheEditBoxesAtEveryDpi) {
  TForm1& f = *form_;
  auto height = [](HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    return static_cast<int>(rect.bottom - rect.top);
  };
  // Going back to 96 after 144 and 120 checks that the heights do not drift across repeated
  // changes. When the form is already at the DPI, no message is sent.
  for (int dpi : {96, 144, 120, 96}) {
    SCOPED_TRACE(dpi);
    if (dpi != f.Dpi()) {
      RECT suggested{10, 10, 700, 800};
      SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    ASSERT_EQ(f.Dpi(), dpi);
    // S(21) is 21 at 96, 26.25 rounded to 26 at 120, and 32 at 144.
    EXPECT_EQ(height(f.Edit_To), S(21));
    EXPECT_EQ(height(f.Edit_Type), S(21));
    EXPECT_EQ(height(f.CB_Acc), S(21));
    EXPECT_EQ(height(f.DCBox), S(21));
  }
}

// A DPI change while the help panel is shown redraws the panel's labels too:
// the form does not clip its children, so erasing it wipes them.
TEST_F(FormLookTest, ShownHelpPanelKeepsItsTextsThroughADpiChange) {
  TForm1& f = *form_;
  f.Show(SW_SHOW);
  Click(f.But_Help);
  UpdateWindow(f.Handle());
  RECT suggested{10, 10, 700, 800};
  SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  UpdateWindow(f.Handle());
  const struct {
    HWND label;
    COLORREF ink;
  } labels[] = {{f.Lab_Title1, RGB(0, 0, 255)}, {f.Lab_Opis, RGB(0, 0, 128)}, {f.Lab_Help, RGB(0, 0, 128)}};
  for (const auto& l : labels) {
    const std::vector<COLORREF> pixels = ScreenPixels(f.Handle(), PlaceIn(f.Handle(), l.label));
    // More than 20 pixels of the label's ink inside its place show that its text was drawn again
    // after the form was erased.
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), l.ink), 20) << "label " << GetDlgCtrlID(l.label);
  }
}

}  // namespace
}  // namespace quorvel::window::testing
