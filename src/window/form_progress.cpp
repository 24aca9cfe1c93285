// TForm1: a run's progress on the taskbar button and in the tray's tooltip,
// and "Остановить".
#include "making/start_command.h"
#include "platform/win32/encoding.h"
#include "window/menu_items.h"
#include "window/progress_texts.h"
#include "window/unit1.h"

namespace quorvel::window {
namespace {

constexpr ULONGLONG kTipInterval = 1000;

bool Busy(const RunProgress& progress) {
  return progress.phase != RunProgress::Phase::Idle;
}

}  // namespace

void TForm1::ShowProgress(const RunProgress& progress) {
  const bool busyChanged = Busy(progress) != Busy(progress_);
  progress_ = progress;
  if (busyChanged) EnableStopItems();
  taskbar_.Show(progress_);
  UpdateTrayTip();
}

void TForm1::ClearStop() {
  // Once the logon ends no run starts again.
  if (stop_ != StopRequest::EndProgram) stop_ = StopRequest::None;
}

void TForm1::N_StopClick() {
  switch (progress_.phase) {
    case RunProgress::Phase::Idle:
      break;
    case RunProgress::Phase::Waiting:
      CancelDeferredStart(*this, context_);
      FinishRoute(false);
      break;
    case RunProgress::Phase::Starting:
    case RunProgress::Phase::Pausing:
    case RunProgress::Phase::Retrying:
      if (stop_ == StopRequest::None) {
        stop_ = StopRequest::Stop;
        stoppedRun_ = true;
      }
      services_.waiter.Interrupt();  // a pause under way ends now
      break;
  }
}

// Above the separator before "Закрыть", set apart by a separator of its own.
void TForm1::AddStopToSystemMenu() {
  if (HMENU menu = GetSystemMenu(hwnd_, FALSE))
    InsertAboveMenuItem(menu, SC_CLOSE, kSysStop, kStopMenuItem, MF_GRAYED);
}

void TForm1::EnableStopItems() {
  const UINT state = MF_BYCOMMAND | (Busy(progress_) ? MF_ENABLED : MF_GRAYED);
  if (HMENU menu = GetSystemMenu(hwnd_, FALSE)) EnableMenuItem(menu, kSysStop, state);
  if (PMenu) EnableMenuItem(PMenu, IDM_N_Stop, state);
  EnableSmtpItems();
}

// The tooltip says where the run stands. Messages started one right after
// another (no pause) change it at most once a second: the notification area
// is another process.
// Without the icon nothing is shown: hiding the window gives the text then.
void TForm1::UpdateTrayTip() {
  if (!RxTray.Active()) return;
  const ULONGLONG now = GetTickCount64();
  if (progress_.phase == RunProgress::Phase::Starting && tipPhase_ == RunProgress::Phase::Starting &&
      now - tipTime_ < kTipInterval)
    return;
  const std::wstring tip = win32::Widen(ProgressTip(progress_));
  if (tip == RxTray.Tip()) return;
  RxTray.SetHint(tip);
  tipPhase_ = progress_.phase;
  tipTime_ = now;
}

}  // namespace quorvel::window
