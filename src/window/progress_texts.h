#pragma once
// How a run's progress reads in the tray icon's tooltip.
#include <string>

#include "making/making_window.h"

namespace quorvel::window {

// "Quorvel: письмо 3 из 10, следующее в 14:32:05" (or "следующее 15.12 в
// 14:32" when the next is not today) and its kin; the application title when
// idle.
std::string ProgressTip(const RunProgress& progress);

}  // namespace quorvel::window
