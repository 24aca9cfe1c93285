/*
 * Checks how one stored string reads through ReadIntegerSetting and ReadFlagSetting, and how
 * ReadTextSetting treats a missing key against an empty one, using the fake profile store. Each
 * row stores its text under "N" in "q.ini" and names the integer read with default 42 and the flag
 * read with each default.
 */
#include <gtest/gtest.h>

#include <climits>

#include "environment/settings_keys.h"
#include "support/fakes.h"

namespace quorvel {
namespace {

struct ValueCase {
  const char* stored;
  int integer;           // read with the default 42
  bool flagDefaultTrue;  // read with the default true
  bool flagDefaultFalse;
};

class StoredValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(StoredValueTest, ReadsAsIntegerAndFlag) {
  const ValueCase& c = GetParam();
  testing::FakeProfiles profiles;
  profiles.files["q.ini"] = {{"N", c.stored}};
  EXPECT_EQ(ReadIntegerSetting(profiles, "q.ini", "N", 42), c.integer);
  EXPECT_EQ(ReadFlagSetting(profiles, "q.ini", "N", true), c.flagDefaultTrue);
  EXPECT_EQ(ReadFlagSetting(profiles, "q.ini", "N", false), c.flagDefaultFalse);
}

// Decimal with a sign or leading space, and hex with 0x, 0X or $, all read; a value outside int
// range or with stray characters gives the default 42. A flag is true when the number is nonzero,
// and text that gives no number keeps the flag's default, so "yes" and "" read as true or false by
// default.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredValueTest,
    ::testing::Values(
        ValueCase{"0x0A", 10, true, true}, ValueCase{"0X1f", 31, true, true},
        ValueCase{"$1F", 31, true, true}, ValueCase{" -5", -5, true, true}, ValueCase{"+7", 7, true, true},
        ValueCase{"-$10", -16, true, true}, ValueCase{"0", 0, false, false}, ValueCase{"2", 2, true, true},
        ValueCase{"-1", -1, true, true}, ValueCase{"2147483647", INT_MAX, true, true},
        ValueCase{"-2147483648", INT_MIN, true, true}, ValueCase{"2147483648", 42, true, false},
        ValueCase{"99999999999999999999", 42, true, false}, ValueCase{"0xFFFFFFFF", 42, true, false},
        ValueCase{"0x", 42, true, false}, ValueCase{"0xG", 42, true, false}, ValueCase{"$", 42, true, false},
        ValueCase{"-", 42, true, false}, ValueCase{"abc", 42, true, false}, ValueCase{"yes", 42, true, false},
        ValueCase{"1.5", 42, true, false}, ValueCase{"5x", 42, true, false}, ValueCase{"", 42, true, false}));

// A missing file gives each default, the key matches regardless of case ("type" answers "Type"),
// and a stored empty text is returned rather than the default.
TEST(StoredValueTest, MissingKeyOrFileGivesTheDefaultAndATextKeepsItsEmptyValue) {
  testing::FakeProfiles profiles;
  EXPECT_EQ(ReadIntegerSetting(profiles, "q.ini", "N", 7), 7);
  EXPECT_EQ(ReadTextSetting(profiles, "q.ini", "Type", "*.*"), "*.*");
  profiles.files["q.ini"] = {{"type", ""}};
  EXPECT_EQ(ReadTextSetting(profiles, "q.ini", "Type", "*.*"), "");
}

}  // namespace
}  // namespace quorvel
