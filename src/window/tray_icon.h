#pragma once
// The notification-area icon with its pop-up menu, on a hidden window of its
// own so its mouse messages reach us whether or not the main window is shown.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <functional>
#include <string>

namespace quorvel::window {

class TrayIcon {
 public:
  TrayIcon();
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  void SetIcon(HICON icon);  // not owned
  // The tooltip: the hint up to its first "|", at most 63 characters; an
  // icon in the notification area takes it at once.
  void SetHint(const std::wstring& hint);
  const std::wstring& Tip() const { return tip_; }
  // Puts the icon into the notification area, or takes it out. With no icon
  // nothing is added. False when the notification area refused it.
  bool SetActive(bool active);
  bool Active() const { return active_; }
  void SetMenu(HMENU menu) { menu_ = menu; }  // not owned
  // Pictures of menu items that have HBMMENU_CALLBACK and their index in
  // images as item data; drawn through the list, so their alpha is kept.
  void SetMenuImages(HIMAGELIST images) { images_ = images; }  // not owned
  HWND Window() const { return hwnd_; }

  // Left click (button released on the icon).
  std::function<void()> onClick;
  // A command chosen from the menu, by its item id.
  std::function<void(UINT id)> onCommand;
  // The notification area was re-created and took the icon back no more:
  // whatever the icon gave access to must be offered another way.
  std::function<void()> onLost;

  // The callback message of the icon, for tests that play the mouse.
  static constexpr UINT kCallbackMessage = WM_APP + 1;

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void ShowMenu();
  void ClickDefaultItem();
  bool Add();
  void Remove();

  HWND hwnd_ = nullptr;
  HICON icon_ = nullptr;
  HMENU menu_ = nullptr;
  HIMAGELIST images_ = nullptr;
  std::wstring tip_;
  bool active_ = false;
  UINT taskbarCreated_ = 0;
};

}  // namespace quorvel::window
