/*
 * Tests the form's spin boxes at two levels. First, ParseSpinNumber and SpinValueToWrite are
 * checked against tables of inputs. Then the live edit and up-down controls are driven by window
 * messages sent through the form fixture. SetUp must click two radio buttons first, because the
 * later tests type into the boxes and click their arrows. Each table case sets the edit text again
 * before acting, so no case depends on the one before.
 */
#include "window/spin_box.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "platform/win32/encoding.h"
#include "win32/window/form_fixture.h"

namespace quorvel::window::testing {
namespace {

// Only an optional leading sign followed by at least one digit counts as a number. Blanks, a lone
// sign, a second sign or a decimal point give no value, leading zeros are accepted, and an
// overlong digit run is expected to read as 1,000,000,000.
TEST(SpinNumber, ReadsAnOptionalSignAndDigitsOnly) {
  const struct {
    const wchar_t* text;
    std::optional<long long> value;
  } cases[] = {
      {L"0", 0},
      {L"42", 42},
      {L"+7", 7},
      {L"-15", -15},
      {L"0099", 99},
      {L"", {}},
      {L"+", {}},
      {L"-", {}},
      {L"1a", {}},
      {L" 1", {}},
      {L"1.5", {}},
      {L"--1", {}},
      {L"99999999999999999999", 1'000'000'000},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSpinNumber(c.text), c.value) << "text " << win32::Narrow(c.text);
}

// Clamping to 0..maximum comes before rounding, so 12000 writes 9999 and -0.5 writes 0. Halves go
// to the even neighbour, so 1.5 and 2.5 both write 2, and 58.5 writes 58.
TEST(SpinNumber, WritingClampsThenRoundsHalfToEven) {
  const struct {
    double value;
    int maximum, written;
  } cases[] = {
      {0.5, 9999, 0},    {1.5, 9999, 2}, {2.5, 9999, 2},      {0.75, 9999, 1},
      {2.4999, 9999, 2}, {-3, 9999, 0},  {12000, 9999, 9999}, {9999.4, 9999, 9999},
      {99, 23, 23},      {58.5, 59, 58}, {-0.5, 59, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SpinValueToWrite(c.value, c.maximum), c.written) << c.value;
}

class SpinBoxTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm();
    Click(form_->RB_MSentPeriod);  // enables the period box
    Click(form_->RB_TWait);        // and the hour and minute boxes
  }
  // A click on the up-down's upper or lower arrow, at the middle of its half.
  void ClickArrow(SpinBox& box, bool up) {
    RECT rect;
    GetClientRect(box.UpDown(), &rect);
    const LPARAM at = MAKELPARAM(rect.right / 2, up ? rect.bottom / 4 : rect.bottom * 3 / 4);
    // Both button-down and button-up are sent, at client coordinates, so the control sees one
    // whole click.
    SendMessageW(box.UpDown(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(box.UpDown(), WM_LBUTTONUP, 0, at);
  }
  void Press(SpinBox& box, UINT key) { SendMessageW(box.Edit(), WM_KEYDOWN, key, 0); }
};

TEST_F(SpinBoxTest, TypingTakesSignsAndDigitsAndRefusesTheRest) {
  HWND box = form_->RxSpin_MSentPeriod.Edit();
  SetText(box, "");
  Type(box, L"1x2.b");
  // The letters and the dot are refused as they are typed, while a backspace still deletes.
  EXPECT_EQ(Text(box), "12");
  Type(box, L"\b");
  EXPECT_EQ(Text(box), "1");
  SetText(box, "");
  Type(box, L"-5");
  EXPECT_EQ(Text(box), "-5");
}

TEST_F(SpinBoxTest, TypingStopsAtTheLengthLimit) {
  const struct {
    SpinBox* box;
    const char* typed;
  } cases[] = {
      {&form_->RxSpin_MSentPeriod, "1234"},
      {&form_->RxSpin_THour, "12"},
      {&form_->RxSpin_TMin, "12"},
  };
  for (const auto& c : cases) {
    SetText(c.box->Edit(), "");
    Type(c.box->Edit(), L"123456");
    // The period box holds at most four characters and the hour and minute boxes two.
    EXPECT_EQ(Text(c.box->Edit()), c.typed);
  }
}

TEST_F(SpinBoxTest, LeavingTheBoxClampsANumberAndLeavesOtherText) {
  const struct {
    SpinBox* box;
    const char* typed;
    const char* left;
  } cases[] = {
      {&form_->RxSpin_MSentPeriod, "-12", "0"}, {&form_->RxSpin_THour, "99", "23"},
      {&form_->RxSpin_TMin, "75", "59"},        {&form_->RxSpin_TMin, "30", "30"},
      {&form_->RxSpin_THour, "+5", "+5"},       {&form_->RxSpin_THour, "-", "-"},
      {&form_->RxSpin_MSentPeriod, "", ""},
  };
  for (const auto& c : cases) {
    SetText(c.box->Edit(), c.typed);
    // Sending WM_KILLFOCUS runs the box's leave handling without moving the real focus. Only text
    // that parses is clamped; "+5", a lone "-" and empty text stay as typed.
    SendMessageW(c.box->Edit(), WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(Text(c.box->Edit()), c.left) << c.typed;
  }
  // The hour box still holds the "-" left by an earlier case.
  EXPECT_EQ(form_->RxSpin_THour.Value(), 0) << "a text that is no number reads as 0";
}

// The real arrows: the upper one raises the value, the lower one lowers it,
// each stops at its bound, and after any number of clicks both still work.
TEST_F(SpinBoxTest, ArrowsAndArrowKeysStepAndStopAtTheBounds) {
  const struct {
    SpinBox* box;
    int maximum;
  } boxes[] = {{&form_->RxSpin_MSentPeriod, 9999}, {&form_->RxSpin_THour, 23}, {&form_->RxSpin_TMin, 59}};
  for (const auto& b : boxes) {
    SpinBox& box = *b.box;
    const std::string top = std::to_string(b.maximum), belowTop = std::to_string(b.maximum - 1);
    SetText(box.Edit(), "5");
    ClickArrow(box, true);
    EXPECT_EQ(Text(box.Edit()), "6") << top;
    ClickArrow(box, false);
    ClickArrow(box, false);
    EXPECT_EQ(Text(box.Edit()), "4") << top;
    // From 4, eight steps down would pass zero, so a text of "0" shows that the lower bound holds.
    for (int i = 0; i < 8; ++i) ClickArrow(box, false);
    EXPECT_EQ(Text(box.Edit()), "0") << "no wrap below 0, " << top;
    ClickArrow(box, true);
    EXPECT_EQ(Text(box.Edit()), "1") << top;

    SetText(box.Edit(), belowTop);
    // Sixty clicks from one below the maximum overshoot it by 59, so the text staying at the
    // maximum shows that the upper bound holds.
    for (int i = 0; i < 60; ++i) ClickArrow(box, true);
    EXPECT_EQ(Text(box.Edit()), top) << "no wrap past the maximum";
    ClickArrow(box, false);
    EXPECT_EQ(Text(box.Edit()), belowTop);

    // VK_UP and VK_DOWN sent to the edit step the value the same way as the arrows.
    Press(box, VK_UP);
    Press(box, VK_UP);
    EXPECT_EQ(Text(box.Edit()), top);
    SetText(box.Edit(), "1");
    Press(box, VK_DOWN);
    Press(box, VK_DOWN);
    EXPECT_EQ(Text(box.Edit()), "0");
  }

  SpinBox& hour = form_->RxSpin_THour;
  SetText(hour.Edit(), "77");  // typed out of range, then stepped: clamped first
  ClickArrow(hour, true);
  EXPECT_EQ(Text(hour.Edit()), "23");
  SetText(hour.Edit(), "abc");
  ClickArrow(hour, true);
  EXPECT_EQ(Text(hour.Edit()), "1") << "a non-number steps from 0";
}

}  // namespace
}  // namespace quorvel::window::testing
