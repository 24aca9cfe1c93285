/*
 * Checks that ParseRetrySchedule accepts only a strict comma-separated list of positive whole
 * seconds up to 86400 and otherwise returns DefaultRetrySchedule as a whole. Leading zeros pass;
 * empty items, signs, spaces, other separators, fractions, suffixes, zero and overlong numbers all
 * fall back.
 */
#include "making/retry_schedule.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(RetryScheduleTest, StrictListOrTheDefault) {
  const std::vector<int> kDefault = {60, 300, 900};
  EXPECT_EQ(DefaultRetrySchedule(), kDefault);
  struct Case {
    const char* text;
    std::vector<int> waits;
  } cases[] = {
      {"60,300,900", kDefault},
      {"30", {30}},
      {"10,10,3600,86400", {10, 10, 3600, 86400}},
      {"007,1", {7, 1}},
      {"", kDefault},
      {"0", kDefault},
      {"60,0", kDefault},
      {"-60", kDefault},
      {"+60", kDefault},
      {"60,", kDefault},
      {",60", kDefault},
      {"60,,300", kDefault},
      {"60, 300", kDefault},
      {" 60", kDefault},
      {"60;300", kDefault},
      {"1.5", kDefault},
      {"60s", kDefault},
      {"86401", kDefault},
      {"99999999999999999999", kDefault},
  };
  // The quoted text labels which row failed.
  for (const Case& c : cases) EXPECT_EQ(ParseRetrySchedule(c.text), c.waits) << '"' << c.text << '"';
}

}  // namespace
}  // namespace quorvel
