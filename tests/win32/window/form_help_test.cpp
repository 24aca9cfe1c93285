// The help panel, the contact links, and hiding to the notification area.
#include "win32/window/form_fixture.h"
// clang-format off
#include <commctrl.h>
// clang-format on

#include <algorithm>

#include "platform/win32/encoding.h"
#include "window/control_ids.h"
#include "window/tray_pictures.h"

namespace quorvel::window::testing {
namespace {

bool Shown(HWND hwnd) {
  return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

class FormHelpTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    MakeForm();
  }
  void ClickLabel(HWND label) {
    SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(label, WM_LBUTTONUP, 0, 0);
  }
  void Tray(UINT mouse) { SendMessageW(form_->RxTray.Window(), TrayIcon::kCallbackMessage, 1, mouse); }
};

TEST_F(FormHelpTest, HelpButtonTogglesThePanelAndTheOtherButtons) {
  HWND others[] = {form_->But_Start, form_->But_Hide, form_->But_Close};
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Text(form_->But_Help), "Помощь");
    EXPECT_FALSE(Shown(form_->Pan_Help));
    for (HWND button : others) EXPECT_TRUE(Shown(button));
    Click(form_->But_Help);
    EXPECT_EQ(Text(form_->But_Help), "OK");
    EXPECT_TRUE(Shown(form_->Pan_Help));
    for (HWND button : others) EXPECT_FALSE(Shown(button));
    EXPECT_TRUE(Shown(form_->But_Help));
    Click(form_->But_Help);
  }
}

// Whatever below the shown panel repaints (focus reaching a list by Tab, the
// window uncovered), the panel stays whole: every control under it clips
// against it, and not one pixel of an input's grey shows through.
TEST_F(FormHelpTest, ShownPanelCoversEveryInputThatRepaints) {
  const COLORREF inputGrey = RGB(224, 224, 224);
  form_->Show(SW_SHOW);
  Click(form_->But_Help);
  UpdateWindow(form_->Handle());
  ASSERT_EQ(GetWindow(form_->Handle(), GW_CHILD), form_->Pan_Help) << "the panel lies above the rest";
  RECT panel = PlaceIn(form_->Handle(), form_->Pan_Help);
  int below = 0;
  for (HWND child = GetWindow(form_->Pan_Help, GW_HWNDNEXT); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT place = PlaceIn(form_->Handle(), child), common;
    if (!IntersectRect(&common, &place, &panel)) continue;
    ++below;
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CLIPSIBLINGS) << "control " << GetDlgCtrlID(child);
  }
  EXPECT_GE(below, 20);

  SetFocus(form_->FLBox);
  for (HWND child = GetWindow(form_->Pan_Help, GW_HWNDNEXT); child; child = GetWindow(child, GW_HWNDNEXT))
    Repaint(child);
  const std::vector<COLORREF> pixels = ScreenPixels(form_->Handle(), panel);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), inputGrey), 0);
  // The file list itself did paint: with the panel hidden its grey is there.
  Click(form_->But_Help);
  UpdateWindow(form_->Handle());
  const std::vector<COLORREF> list = ScreenPixels(form_->Handle(), PlaceIn(form_->Handle(), form_->FLBox));
  EXPECT_GT(std::count(list.begin(), list.end(), inputGrey), static_cast<long>(list.size() / 2));
}

// The panel's contents are made when it is first shown and the tooltips when
// the mouse first comes over the window; either may come first, and what the
// start-up set (the site label's caption, the hints) is there all the same.
TEST_F(FormHelpTest, PanelCarriesItsTextsAndHints) {
  for (bool mouseFirst : {false, true}) {
    SCOPED_TRACE(mouseFirst ? "the mouse first" : "the panel first");
    MakeForm();
    auto mouseComes = [&] {
      SendMessageW(form_->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form_->Handle()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    if (mouseFirst) mouseComes();
    Click(form_->But_Help);
    if (!mouseFirst) mouseComes();
    EXPECT_EQ(GetDlgItem(form_->Pan_Help, IDC_Lab_Site), form_->Lab_Site);
    EXPECT_EQ(Text(form_->Lab_Site), "www.quorvel.example");
    EXPECT_EQ(Text(form_->Lab_Title1), "Quorvel  ver 1.1");
    EXPECT_EQ(Text(form_->Lab_Title2), "Quorvel  ver 1.1");
    const std::string help = Text(form_->Lab_Help);
    EXPECT_EQ(help.rfind("     Для создания и отправки писем:\r\n     - Выберите почтовый ящик", 0), 0u);
    EXPECT_NE(help.find("в папку \"Sent\" в папке с программой."), std::string::npos);
    EXPECT_NE(help.find("\r\n     - Нажмите кнопку \"Запуск\"."), std::string::npos);
    EXPECT_NE(Text(form_->Lab_Opis).find("\r\n\r\nПрограмма предназначена"), std::string::npos);
    EXPECT_EQ(TipOf(form_->Lab_Site), "Посетить сайт автора:\r\nwww.quorvel.example");
    EXPECT_EQ(TipOf(form_->Lab_Post), "Написать автору:\r\nsupport@quorvel.example");
    // The blue title lies one pixel up and left of its grey shadow.
    RECT one, two;
    GetWindowRect(form_->Lab_Title1, &one);
    GetWindowRect(form_->Lab_Title2, &two);
    EXPECT_EQ(two.left - one.left, 1);
    EXPECT_EQ(two.top - one.top, 1);
  }
}

TEST_F(FormHelpTest, LinksOpenTheSiteAndANewMailWithTheShell) {
  Click(form_->But_Help);
  ClickLabel(form_->Lab_Site);
  ClickLabel(form_->Lab_Post);
  EXPECT_EQ(opened_, (std::vector<std::string>{"http://www.quorvel.example",
                                               "mailto:support@quorvel.example?subject=Quorvel  ver 1.1"}));
}

TEST_F(FormHelpTest, HiddenWindowComesBackByClickOrDoubleClickOnTheIcon) {
  for (UINT mouse : {WM_LBUTTONUP, WM_LBUTTONDBLCLK}) {
    form_->Show(SW_SHOW);
    Click(form_->But_Hide);
    EXPECT_FALSE(IsWindowVisible(form_->Handle()));
    ASSERT_TRUE(form_->RxTray.Active()) << "the notification area took the icon";
    EXPECT_EQ(form_->RxTray.Tip(), L"Quorvel  ver 1.1");
    Tray(mouse);
    EXPECT_TRUE(IsWindowVisible(form_->Handle())) << mouse;
    EXPECT_FALSE(form_->RxTray.Active());
  }
}

TEST_F(FormHelpTest, WindowIsNotHiddenWhenTheIconCannotBeShown) {
  form_->Show(SW_SHOW);
  form_->RxTray.SetIcon(nullptr);  // no picture: nothing goes into the notification area
  Click(form_->But_Hide);
  EXPECT_TRUE(IsWindowVisible(form_->Handle()));
  EXPECT_FALSE(form_->RxTray.Active());
}

TEST_F(FormHelpTest, NewNotificationAreaGetsTheIconBackOrTheWindowComesBack) {
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  form_->Show(SW_SHOW);
  Click(form_->But_Hide);
  ASSERT_TRUE(form_->RxTray.Active());
  SendMessageW(form_->RxTray.Window(), taskbarCreated, 0, 0);
  EXPECT_TRUE(form_->RxTray.Active());
  EXPECT_FALSE(IsWindowVisible(form_->Handle()));

  form_->RxTray.SetIcon(nullptr);  // now it can't be added again
  SendMessageW(form_->RxTray.Window(), taskbarCreated, 0, 0);
  EXPECT_FALSE(form_->RxTray.Active());
  EXPECT_TRUE(IsWindowVisible(form_->Handle())) << "a hidden window is never out of reach";
}

TEST_F(FormHelpTest, MenuRestoresByDefaultAndExitsWithPictures) {
  HMENU menu = form_->PMenu;
  ASSERT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), static_cast<UINT>(IDM_N_Rest));
  const struct {
    UINT id;
    const char* caption;
    int picture;  // -1: none
  } items[] = {{IDM_N_Rest, "&Восстановить", 0},
               {IDM_N_Smtp, "Сервер S&MTP…", -1},
               {IDM_N_Stop, "&Остановить", -1},
               {IDM_N_Close, "В&ыход", 1}};
  for (int i = 0; i < 4; ++i) {
    wchar_t caption[64];
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_BITMAP | MIIM_DATA;
    info.dwTypeData = caption;
    info.cch = 64;
    ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    EXPECT_EQ(info.wID, items[i].id);
    EXPECT_EQ(win32::Narrow(caption), items[i].caption);
    if (items[i].picture < 0) {
      EXPECT_EQ(info.hbmpItem, nullptr);
      continue;
    }
    EXPECT_EQ(info.hbmpItem, HBMMENU_CALLBACK);
    EXPECT_EQ(info.dwItemData, static_cast<ULONG_PTR>(items[i].picture)) << "its picture in ImgList";
  }
  EXPECT_EQ(ImageList_GetImageCount(form_->ImgList), 3);
}

// Each item of the tray menu and of the system menu can be chosen by a key of
// its own: one "&" in its text, and no two items of a menu on the same letter.
// Wine adds "&О Wine" to every system menu; Windows has no such item.
TEST_F(FormHelpTest, EveryMenuItemHasAnAccessKeyOfItsOwn) {
  const struct {
    const char* name;
    HMENU menu;
  } menus[] = {{"tray", form_->PMenu}, {"system", GetSystemMenu(form_->Handle(), FALSE)}};
  for (const auto& m : menus) {
    SCOPED_TRACE(m.name);
    std::vector<wchar_t> keys;
    for (int i = 0; i < GetMenuItemCount(m.menu); ++i) {
      wchar_t text[64] = L"";
      if (GetMenuStringW(m.menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION) == 0) continue;  // a separator
      if (std::wstring(text).find(L"Wine") != std::wstring::npos) continue;
      const std::wstring caption = text;
      const std::size_t amp = caption.find(L'&');
      ASSERT_NE(amp, std::wstring::npos) << win32::Narrow(caption);
      ASSERT_LT(amp + 1, caption.size());
      EXPECT_EQ(caption.find(L'&', amp + 1), std::wstring::npos) << win32::Narrow(caption);
      keys.push_back(static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(
          CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(caption[amp + 1]))))));
    }
    EXPECT_GE(keys.size(), 3u);
    std::vector<wchar_t> unique = keys;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "two items share a key";
  }
}

TEST_F(FormHelpTest, ExitFromTheTrayWhileHiddenSavesAndEnds) {
  form_->Show(SW_SHOW);
  SetText(form_->Edit_To, "me@example.org");
  Click(form_->But_Hide);
  ASSERT_TRUE(form_->RxTray.Active());
  HWND hwnd = form_->Handle();
  form_->RxTray.onCommand(IDM_N_Close);  // as the menu reports "Выход"
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(form_->RxTray.Active()) << "the icon leaves with the window";
  EXPECT_EQ(profiles_.files[SettingsPath()][1],
            (std::pair<std::string, std::string>{"To", "me@example.org"}));
}

TEST(TrayPictures, DrawTheirShapesAtAnySize) {
  for (int size : {16, 24}) {
    auto at = [size](const std::vector<std::uint32_t>& pixels, int x16, int y16) {
      return pixels[(y16 * size / 16) * size + x16 * size / 16];
    };
    const auto restore = DrawPicture(Picture::Restore, size);
    EXPECT_EQ(at(restore, 0, 0), 0u) << "clear outside the frames";
    EXPECT_EQ(at(restore, 8, 1), 0xFF1E50C8u) << "the back frame's title bar";
    EXPECT_EQ(at(restore, 0, 12), 0xFF1E50C8u) << "the front frame's edge";
    EXPECT_EQ(at(restore, 5, 11), 0xFFFFFFFFu) << "inside the front frame";
    const auto exit = DrawPicture(Picture::Exit, size);
    EXPECT_EQ(at(exit, 0, 0), 0u);
    EXPECT_EQ(at(exit, 3, 12), 0xFFD02020u) << "red beside the cross";
    EXPECT_EQ(at(exit, 8, 8), 0xFFFFFFFFu) << "white where the bars cross";
    EXPECT_EQ(at(exit, 5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(at(exit, 10, 5), 0xFFFFFFFFu);
  }
}

}  // namespace
}  // namespace quorvel::window::testing
