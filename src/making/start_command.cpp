#include "making/start_command.h"

#include <cstdint>
#include <optional>

#include "platform/error.h"

namespace quorvel {

StartOutcome StartCommand(MakingWindow& window, MakingContext& context) {
  WindowInputs in = window.ReadInputs();
  if (in.CB_Acc.empty()) {
    context.dialogs.ShowMessage("Выберите почтовый ящик.");
    return StartOutcome::Refused;
  }
  if (in.Edit_To.empty()) {
    context.dialogs.ShowMessage("Укажите адрес получателя.");
    return StartOutcome::Refused;
  }
  if (context.route) {
    if (std::optional<std::string> problem = context.route->StartProblem(in)) {
      context.dialogs.ShowMessage(*problem);
      return StartOutcome::Refused;
    }
  }
  if (window.SelectedCount() == 0) {
    context.dialogs.ShowMessage("Выберите файлы аттачей.");
    return StartOutcome::Refused;
  }

  context.files.CreateFolder(context.sentDir);  // usually exists already; not examined
  window.LockWindow();

  if (in.RB_MOnlyMake || in.RB_TAfterMake) {
    MakeClick(window, context);
    return StartOutcome::Ran;
  }
  if (!window.StartTimer()) {
    context.dialogs.ShowError(ErrorBoxText("Not enough timers available"));
    // Nothing will ever start the run; a window locked for good is no use.
    window.UnlockWindow();
    return StartOutcome::NoTimer;
  }
  auto at = static_cast<std::uint32_t>((in.RxSpin_THour * 60 + in.RxSpin_TMin) * 60000);
  // Remembered while it waits; the run writes the record anew when it fires.
  if (context.runFile) context.runFile->Begin(RecordOfRun(window, context, RunRecord::Kind::Wait));
  if (context.journal) context.journal->Wait(in.RxSpin_THour, in.RxSpin_TMin);
  window.ShowProgress({RunProgress::Phase::Waiting, 0, 0, at});
  return StartOutcome::Waiting;
}

bool DeferredTick(MakingWindow& window, MakingContext& context) {
  WindowInputs in = window.ReadInputs();
  if (!InStartSpan(in.RxSpin_THour, in.RxSpin_TMin, context.clock.MillisecondsOfDay())) return false;
  // Off before the run: its pauses handle events, and no tick may start a second run.
  window.StopTimer();
  MakeClick(window, context);
  return true;
}

void CancelDeferredStart(MakingWindow& window, MakingContext& context) {
  window.StopTimer();
  if (context.runFile) context.runFile->Discard();
  if (context.journal) {
    context.journal->Stop();
    context.journal->End(0, "stop");
  }
  window.UnlockWindow();
  window.ShowProgress({});
}

void DeferredStartEnds(MakingWindow& window, MakingContext& context, const std::string& how) {
  window.StopTimer();
  if (context.journal) context.journal->End(0, how);
}

bool InStartSpan(int hour, int minute, std::uint32_t millisecondsOfDay) {
  // Times of day only: a span never wraps past midnight.
  std::int64_t begin = (static_cast<std::int64_t>(hour) * 60 + minute) * 60000;
  std::int64_t end = begin + 5000;
  std::int64_t now = millisecondsOfDay;
  return begin <= now && now <= end;
}

}  // namespace quorvel
