#pragma once
// What the making run and the start command need of the window. TForm1
// implements it over its controls; the tests use a plain one over a
// WindowInputs record.
#include <string>

#include "making/window_inputs.h"

namespace quorvel {

class MakingWindow {
 public:
  virtual ~MakingWindow() = default;

  // The current inputs; FLBox may be left empty (the item operations below
  // give the file list).
  virtual WindowInputs ReadInputs() = 0;

  // Disable / enable every direct child control except But_Close and But_Hide.
  virtual void LockWindow() = 0;
  virtual void UnlockWindow() = 0;

  virtual int ItemCount() = 0;
  virtual std::string ItemName(int index) = 0;
  virtual bool ItemSelected(int index) = 0;
  virtual int SelectedCount() = 0;
  // Makes the list's folder current again, empties the list and lists the
  // folder anew with the file mask; nothing selected afterwards. False when
  // the folder can't be entered (the window has shown the error).
  virtual bool Reread() = 0;
  virtual void SelectItem(int index) = 0;
  // Handles every window event that has arrived meanwhile.
  virtual void HandlePendingEvents() = 0;

  // Timer1: false when the system can't give a timer.
  virtual bool StartTimer() = 0;
  virtual void StopTimer() = 0;
};

}  // namespace quorvel
