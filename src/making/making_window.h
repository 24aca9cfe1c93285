#pragma once
// What the making run and the start command need of the window. TForm1
// implements it over its controls; the tests use a plain one over a
// WindowInputs record.
#include <cstdint>
#include <string>

#include "making/window_inputs.h"

namespace quorvel {

// Where a run stands, for the taskbar button and the tray icon's tooltip.
struct RunProgress {
  enum class Phase { Idle, Waiting, Starting, Pausing, Retrying };
  Phase phase = Phase::Idle;
  int message = 0;  // Starting, Pausing: the message started last (1-based)
  int total = 0;    // Starting, Pausing: the files selected for the run
  // Waiting: the deferred start's time; Pausing: when the next message is
  // started. Milliseconds since midnight.
  std::uint32_t at = 0;
  // Pausing: the date of the next message when that is not today; 0 when it
  // is today.
  int day = 0, month = 0;
  // Starting, through a server: the bytes of the current message gone so
  // far, of size; size 0 when nothing is uploaded. Retrying: at is when the
  // server is tried again.
  std::uint64_t sent = 0, size = 0;

  bool operator==(const RunProgress&) const = default;
};

// What the user asked of a run under way.
enum class StopRequest {
  None,
  Stop,        // no further file; the run ends as a run ends
  EndProgram,  // the logon ends: no further file, and nothing more is done
};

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
  // the folder can't be entered (the window has shown the error, whose text
  // goes to errorShown).
  virtual bool Reread(std::string* errorShown) = 0;
  virtual void SelectItem(int index) = 0;
  // Handles every window event that has arrived meanwhile.
  virtual void HandlePendingEvents() = 0;

  // Timer1: false when the system can't give a timer.
  virtual bool StartTimer() = 0;
  virtual void StopTimer() = 0;

  virtual void ShowProgress(const RunProgress& progress) = 0;
  // What the user asked while the run handled events (in a pause or after
  // one). ClearStop: a new run starts with None.
  virtual StopRequest StopAsked() = 0;
  virtual void ClearStop() = 0;
};

}  // namespace quorvel
