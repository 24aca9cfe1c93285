#pragma once
// Times as the journal, the run file and the boxes write them.
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace quorvel {

// A day in milliseconds: times of day wrap round at it.
constexpr std::uint32_t kDayMilliseconds = 24u * 3600 * 1000;

// "07": zero-padded to two digits.
std::string TwoDigits(int n);

// "2026-03-09 07:05:00".
std::string Stamp(const platform::DateTime& t);

}  // namespace quorvel
