#pragma once
// A run's progress on the window's taskbar button, the way Explorer shows a
// copy. The taskbar's interface exists only from Windows 7 on and only once
// the button is there ("TaskbarButtonCreated"); without it nothing shows.
// clang-format off
#include <windows.h>
#include <shobjidl.h>
// clang-format on

#include <functional>
#include <utility>

#include "making/making_window.h"

namespace quorvel::window {

class TaskbarButton {
 public:
  // Gives the taskbar's interface (one reference), or nullptr.
  using Factory = std::function<ITaskbarList3*()>;

  explicit TaskbarButton(Factory factory = {}) : factory_(std::move(factory)) {}
  ~TaskbarButton();
  TaskbarButton(const TaskbarButton&) = delete;
  TaskbarButton& operator=(const TaskbarButton&) = delete;

  // The registered message that announces the button, for the window procedure.
  static UINT CreatedMessage();
  // The button was (re-)created: it shows nothing until told again.
  void Created(HWND window);
  void Show(const RunProgress& progress);

 private:
  void Apply();
  static std::pair<ULONGLONG, ULONGLONG> Value(const RunProgress& progress);

  Factory factory_;
  ITaskbarList3* list_ = nullptr;
  HWND window_ = nullptr;
  RunProgress shown_;  // what the button shows now
  RunProgress wanted_;
};

}  // namespace quorvel::window
