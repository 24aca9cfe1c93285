#pragma once
// When a message the server put off with a temporary reply is tried again:
// [SMTP] Retry=60,300,900, the waits in seconds before each further try.
#include <string_view>
#include <vector>

namespace quorvel {

std::vector<int> DefaultRetrySchedule();

// Whole positive numbers of seconds (at most a day each) separated by
// commas, nothing else, not even blanks; any other text gives the default.
std::vector<int> ParseRetrySchedule(std::string_view text);

}  // namespace quorvel
