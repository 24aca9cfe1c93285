#pragma once
// A MakingWindow over a WindowInputs record: the window of the tests that
// drive the making run without TForm1.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "making/making_window.h"
#include "making/window_inputs.h"

namespace quorvel::testing {

class PlainWindow : public MakingWindow {
 public:
  // Lists the folder anew: the bare names in list order, or nothing when the
  // folder can't be entered (the rereader reports that itself, and the
  // window gives kRereadError as the text shown).
  using Rereader = std::function<std::optional<std::vector<std::string>>()>;

  static constexpr const char* kRereadError = "Path not found.";

  explicit PlainWindow(WindowInputs inputs = {});

  WindowInputs& Inputs() { return inputs_; }
  // Without a rereader a re-read keeps the names and drops the selection.
  void SetRereader(Rereader rereader) { rereader_ = std::move(rereader); }
  // Runs inside HandlePendingEvents: stands for the events that arrived.
  void SetPendingEvents(std::function<void()> events) { pendingEvents_ = std::move(events); }
  // Lines such as "lock", "unlock", "events", "reread", "timer on" are added here.
  void SetLog(std::vector<std::string>* log) { log_ = log; }
  // Whether StartTimer succeeds.
  void SetTimerAvailable(bool available) { timerAvailable_ = available; }

  // What StopAsked answers until the next ClearStop.
  void RequestStop(StopRequest request) { stop_ = request; }
  // Every progress shown, in order.
  const std::vector<RunProgress>& Progress() const { return progress_; }

  bool Locked() const { return locked_; }
  bool TimerOn() const { return timerOn_; }
  int PendingEventsHandled() const { return pendingEventsHandled_; }
  std::vector<std::string> SelectedNames() const;

  WindowInputs ReadInputs() override;
  void LockWindow() override;
  void UnlockWindow() override;
  int ItemCount() override;
  std::string ItemName(int index) override;
  bool ItemSelected(int index) override;
  int SelectedCount() override;
  bool Reread(std::string* errorShown) override;
  void SelectItem(int index) override;
  void HandlePendingEvents() override;
  bool StartTimer() override;
  void StopTimer() override;
  void ShowProgress(const RunProgress& progress) override;
  StopRequest StopAsked() override { return stop_; }
  void ClearStop() override { stop_ = StopRequest::None; }

 private:
  void Log(const std::string& line);

  WindowInputs inputs_;
  Rereader rereader_;
  std::function<void()> pendingEvents_;
  std::vector<std::string>* log_ = nullptr;
  bool timerAvailable_ = true;
  bool locked_ = false;
  bool timerOn_ = false;
  int pendingEventsHandled_ = 0;
  StopRequest stop_ = StopRequest::None;
  std::vector<RunProgress> progress_;
};

}  // namespace quorvel::testing
