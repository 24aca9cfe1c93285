/*
 * Turns numbers and date-times into fixed-width, zero-padded text through snprintf.
 */
#include "making/time_text.h"

#include <cstdio>

namespace quorvel {

std::string TwoDigits(int n) {
  // Sixteen bytes hold any int with its sign, so nothing is cut: 123 stays "123", and only 0 to 9
  // gain a leading zero.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::string Stamp(const platform::DateTime& t) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buffer;
}

}  // namespace quorvel
