#pragma once
// The Start button and the deferred start.
#include <cstdint>
#include <string>

#include "making/making_run.h"

namespace quorvel {

enum class StartOutcome { Refused, Ran, Waiting, NoTimer };

// The body of TForm1::But_StartClick.
StartOutcome StartCommand(MakingWindow& window, MakingContext& context);

// The body of TForm1::Timer1Timer; true when the run was made in this tick.
bool DeferredTick(MakingWindow& window, MakingContext& context);

// "Остановить" while a deferred start waits: the timer goes off and the
// window unlocks; no message is made.
void CancelDeferredStart(MakingWindow& window, MakingContext& context);

// The program ends while a deferred start waits; how: "exit" or "logoff".
// The timer goes off; no message is made.
void DeferredStartEnds(MakingWindow& window, MakingContext& context, const std::string& how);

// Whether a time of day (milliseconds since midnight) lies in the start span
// hour:minute:00.000 to hour:minute:05.000, both ends included.
bool InStartSpan(int hour, int minute, std::uint32_t millisecondsOfDay);

}  // namespace quorvel
