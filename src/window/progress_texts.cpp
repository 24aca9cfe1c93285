/*
 * Builds the tray tooltip from a RunProgress: a message count shared by the running phases, a tail
 * that depends on the phase, and times of day made from milliseconds. An idle progress falls
 * through to the application title.
 */
#include "window/progress_texts.h"

#include <cstdio>

#include "window/app_title.h"

namespace quorvel::window {
namespace {

// "hh:mm" or "hh:mm:ss" of a time of day in milliseconds.
std::string TimeOfDay(std::uint32_t milliseconds, bool seconds) {
  // Times past midnight wrap: 90,061,000 ms is 90061 s, so total / 3600 is 25, shown as 01:01:01
  // through % 24.
  unsigned total = milliseconds / 1000;
  char text[16];
  if (seconds) {
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", total / 3600 % 24, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%02u:%02u", total / 3600 % 24, total / 60 % 60);
  }
  return text;
}

}  // namespace

std::string ProgressTip(const RunProgress& progress) {
  using Phase = RunProgress::Phase;
  const std::string counts =
      "письмо " + std::to_string(progress.message) + " из " + std::to_string(progress.total);
  switch (progress.phase) {
    case Phase::Idle:
      break;
    case Phase::Waiting:
      return "Quorvel: запуск в " + TimeOfDay(progress.at, false);
    case Phase::Starting:
      if (progress.size > 0)
        return "Quorvel: " + counts + ", отправлено " + std::to_string(progress.sent * 100 / progress.size) + " %";
      return "Quorvel: " + counts;
    case Phase::Retrying:
      return "Quorvel: " + counts + ", повтор в " + TimeOfDay(progress.at, false);
    case Phase::Pausing:
      // A nonzero day means the next message is not today, so the date is shown and the seconds
      // are left out.
      if (progress.day != 0) {
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d", progress.day, progress.month);
        return "Quorvel: " + counts + ", следующее " + date + " в " + TimeOfDay(progress.at, false);
      }
      return "Quorvel: " + counts + ", следующее в " + TimeOfDay(progress.at, true);
  }
  return kApplicationTitle;
}

}  // namespace quorvel::window
