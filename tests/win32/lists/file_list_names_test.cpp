/*
 * Checks two helpers of the file lists: SplitMask, which breaks a mask into its patterns, and
 * SortLikeListBox, which orders names as a sorted list box would. The sort test builds a hidden
 * list box with LBS_SORT and feeds it the same names. The order that box gives back is the
 * expected one, so the test follows whatever comparison the running system's list box uses. A
 * second case checks that names differing only in case keep their input order.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "window/file_lists.h"

namespace quorvel::window {
namespace {

// Empty pieces between or after semicolons are dropped, but spaces stay part of a pattern: "*.txt;
// *.doc" gives " *.doc" with its leading space.
TEST(SplitMask, SplitsAtSemicolonsAndDropsEmptyPatterns) {
  struct Case {
    std::wstring mask;
    std::vector<std::wstring> patterns;
  };
  const Case cases[] = {
      {L"*.*", {L"*.*"}},
      {L"", {}},
      {L";", {}},
      {L"*.txt;*.doc", {L"*.txt", L"*.doc"}},
      {L"a?;;b*;", {L"a?", L"b*"}},
      {L"*.txt; *.doc", {L"*.txt", L" *.doc"}},
  };
  for (const Case& c : cases) {
    // The mask is copied unit by unit into a narrow string only to label a failing case.
    EXPECT_EQ(SplitMask(c.mask), c.patterns) << std::string(c.mask.begin(), c.mask.end());
  }
}

// The order a sorted list box gives the same names is the reference.
std::vector<std::wstring> SortedByListBox(const std::vector<std::wstring>& names) {
  // The box has no parent and is never shown; LBS_HASSTRINGS makes it keep each string so
  // LB_GETTEXT can read it back in sorted order.
  HWND box = CreateWindowExW(0, L"LISTBOX", L"", LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  for (const std::wstring& name : names)
    SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  std::vector<std::wstring> sorted;
  int count = static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // Each read assumes a name fits in 256 wide characters, which every name passed here does.
    wchar_t text[256] = {};
    SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    sorted.push_back(text);
  }
  DestroyWindow(box);
  return sorted;
}

// The names mix Latin and Cyrillic, upper and lower case, digits, and hyphens, apostrophes,
// underscores and spaces, where list-box order differs from plain code-unit order.
TEST(SortLikeListBox, OrdersWithoutRegardToCaseAsASortedListBoxDoes) {
  const std::vector<std::wstring> names = {
      L"b.txt", L"A.txt", L"C.txt", L"Яблоко.txt", L"арбуз.txt", L"Банан.txt", L"ёж.txt", L"Ель.txt", L"a_b",
      L"a-c", L"a b", L"ab", L"10.txt", L"9.txt", L"~x", L"_y", L"co-op", L"coop", L"co'op.txt", L"Co op",
      // Long alike beginnings: their sort keys agree further than
      // the part kept for sorting.
      L"Отчёт за квартал по складу 2.txt", L"отчёт за квартал по складу 10.txt",
      L"ОТЧЁТ ЗА КВАРТАЛ ПО СКЛАДУ_1.txt", L"Отчёт за квартал по складу-1.txt",
      L"report for the quarter, store b", L"Report for the quarter store a",
      L"report for the quarter-store c", L"REPORT FOR THE QUARTER"};
  // A copy is sorted so the list box receives the names in their original order.
  std::vector<std::wstring> sorted = names;
  SortLikeListBox(sorted);
  EXPECT_EQ(sorted, SortedByListBox(names));

  // Names equal but for case compare equal and keep their order.
  std::vector<std::wstring> mixed = {L"B.txt",
                                     L"A.txt",
                                     L"c.txt",
                                     L"Б.txt",
                                     L"b.TXT",
                                     L"а.txt",
                                     L"Long alike names, the second.txt",
                                     L"LONG ALIKE NAMES, THE FIRST.TXT",
                                     L"long alike names, the second.TXT"};
  SortLikeListBox(mixed);
  // The sort must be stable: "B.txt" came before "b.TXT" in the input and stays ahead of it, as
  // does the first "second.txt" name ahead of its twin with the upper-case extension.
  EXPECT_EQ(mixed, (std::vector<std::wstring>{L"A.txt", L"B.txt", L"b.TXT", L"c.txt",
                                              L"LONG ALIKE NAMES, THE FIRST.TXT",
                                              L"Long alike names, the second.txt",
                                              L"long alike names, the second.TXT", L"а.txt", L"Б.txt"}));
}

}  // namespace
}  // namespace quorvel::window
