// SPDX-License-Identifier: MIT
// WrapText: the lines every box cuts a caller's text into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fieldedit/console/wrap.hpp>
#include "table_cases.hpp"

namespace fieldedit {
namespace {

using testing::CaseTestName;
using testing::PrintTo;

// The lines field holds the whole expected result in order, so a case checks how many lines there
// are as well as where each one is cut.
struct WrapCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

class WrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, CutsAtSpacesAndLineEnds) { EXPECT_EQ(WrapText(GetParam().text, GetParam().width), GetParam().lines); }

// In "ab  cd" at width 2 the first space is dropped at the break. The second opens the next line
// and takes a column, so only "c" fits beside it. Literals are split before a "b" or an "e"
// because a hex escape would swallow that letter as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTable,
    ::testing::Values(WrapCase{"empty", "", 8, {""}},
                      WrapCase{"fits", "one two", 8, {"one two"}},
                      WrapCase{"exactly the width", "one two!", 8, {"one two!"}},
                      WrapCase{"a space just past the width", "one two! x", 8, {"one two!", "x"}},
                      WrapCase{"at the last space that fits", "one two three\nfour", 8, {"one two", "three", "four"}},
                      WrapCase{"a word longer than the width is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
                      WrapCase{"a leading space is no place to break", " abcdefgh", 4, {" abc", "defg", "h"}},
                      WrapCase{"one space dropped at a break, the others kept", "ab  cd", 2, {"ab", " c", "d"}},
                      WrapCase{"line ends kept, empty lines too", "a\n\nb\n", 8, {"a", "", "b", ""}},
                      WrapCase{"characters, not bytes", "\xc3\xa9t\xc3\xa9 \xc3\xa0 Paris", 5,
                               {"\xc3\xa9t\xc3\xa9 \xc3\xa0", "Paris"}},
                      WrapCase{"wide characters by their columns", "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa", 4,
                               {"\xe5\xb1\xb1\xe7\x94\xb0", "\xe5\xa4\xaa"}},
                      WrapCase{"a wide character never in halves", "a\xe5\xb1\xb1", 2, {"a", "\xe5\xb1\xb1"}},
                      WrapCase{"wider than the width: alone on its line", "\xe5\xb1\xb1" "b", 1, {"\xe5\xb1\xb1", "b"}},
                      WrapCase{"a mark stays with its base", "e\xcc\x81" "e\xcc\x81" "e\xcc\x81", 2,
                               {"e\xcc\x81" "e\xcc\x81", "e\xcc\x81"}},
                      WrapCase{"a width below 1 is 1", "ab", 0, {"a", "b"}}),
    CaseTestName());

// A script's gauge text or a caller's question may be one line of megabytes:
// wrapping it may take no more than a pass or two over it.
TEST(WrapText, OneLineOfMegabytes) {
  std::string words;
  // Each word takes 8 columns with its space, so nine make 9 * 8 - 1 = 71 and a tenth would need
  // 79, over the 76 allowed.
  for (int i = 0; i < 500000; ++i) words += "abcdefg ";
  const std::vector<std::string> lines = WrapText(words, 76);
  // 55555 lines of nine words use 499995, and the five left over make the last line. ASSERT stops
  // here on a mismatch, since front() below needs a line to exist.
  ASSERT_EQ(lines.size(), 500000u / 9 + 1);
  EXPECT_EQ(lines.front().size(), 71u);
  const std::vector<std::string> cut = WrapText(std::string(4 << 20, 'x'), 76);
  // With no space to break at, 4194304 characters give 55188 full lines and one of 16.
  EXPECT_EQ(cut.size(), (4u << 20) / 76 + 1);
}

}  // namespace
}  // namespace fieldedit
