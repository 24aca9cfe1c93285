/*
 * Turns the Retry text into wait seconds and falls back to 60, 300, 900 on any flaw in the text.
 */
#include "making/retry_schedule.h"

namespace quorvel {

std::vector<int> DefaultRetrySchedule() {
  return {60, 300, 900};
}

std::vector<int> ParseRetrySchedule(std::string_view text) {
  constexpr int kLongest = 24 * 60 * 60;
  std::vector<int> waits;
  int value = 0;
  bool digits = false;
  // Running one step past the end closes the last number. Empty text, or "60,,300", holds an empty
  // number and so gives the default.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',') {
      if (!digits || value == 0) return DefaultRetrySchedule();
      waits.push_back(value);
      value = 0;
      digits = false;
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + (text[i] - '0');
      // The limit is checked after every digit, so a long run of digits stops before int could
      // overflow.
      if (value > kLongest) return DefaultRetrySchedule();
      digits = true;
    } else {
      return DefaultRetrySchedule();
    }
  }
  return waits;
}

}  // namespace quorvel
