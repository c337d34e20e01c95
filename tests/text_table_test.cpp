// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/table.hpp>
#include <fieldedit/console/text.hpp>
#include "table_cases.hpp"

namespace fieldedit {
namespace {

using testing::CaseTestName;
using testing::PrintTo;
using testing::Refused;

// One call with its expected outcome. The call is kept as a function so that a refusal is thrown
// inside the check and not while the list of cases is being built.
struct TextCase {
  const char* name;
  std::function<Text()> call;
  Text want;             // ignored when refused
  const char* refusedBy;  // the operation the refusal names, nullptr when accepted
};

class TextOperations : public ::testing::TestWithParam<TextCase> {};

// A refused case must match in both the kind of error and the operation it names; its expected
// text is not looked at.
TEST_P(TextOperations, ResultOrRefusal) {
  const TextCase& c = GetParam();
  if (c.refusedBy) {
    EXPECT_TRUE(Refused(c.call, ErrorKind::IllegalFunctionCall, c.refusedBy));
  } else {
    EXPECT_EQ(c.call(), c.want) << c.name;
  }
}

// The length is given because a text made from the bare literal would end at the NUL and come out
// empty.
const Text kNulTab("\0\t", 2);

// OverwriteText changes its argument in place. Working on a copy and returning it lets these cases
// be compared like those of the operations that give back a value.
Text Overwritten(Text text, int p, int n, const Text& source) {
  OverwriteText(text, p, n, source);
  return text;
}

// Positions count from 1. One past the end, position 4 of "abc", gives TextMid an empty result but
// is refused by OverwriteText. Lengths beyond the text are cut, negative ones refused. Overwriting
// "abcde" from 4 with nine characters of "XYZ" has room for two, hence "abcXY". Character codes
// run from 0 to 255, so 205 gives \xCD and 256 is refused.
INSTANTIATE_TEST_SUITE_P(
    Bounds, TextOperations,
    ::testing::Values(
        TextCase{"spaces 0", [] { return Spaces(0); }, "", nullptr},
        TextCase{"spaces 3", [] { return Spaces(3); }, "   ", nullptr},
        TextCase{"spaces -1", [] { return Spaces(-1); }, "", "Spaces"},
        TextCase{"repeat 205", [] { return RepeatChar(2, 205); }, "\xCD\xCD", nullptr},
        TextCase{"repeat code 256", [] { return RepeatChar(1, 256); }, "", "RepeatChar"},
        TextCase{"left 2", [] { return TextLeft("abc", 2); }, "ab", nullptr},
        TextCase{"left past length", [] { return TextLeft("abc", 9); }, "abc", nullptr},
        TextCase{"left -1", [] { return TextLeft("abc", -1); }, "", "TextLeft"},
        TextCase{"right 2", [] { return TextRight("abc", 2); }, "bc", nullptr},
        TextCase{"right past length", [] { return TextRight("abc", 4); }, "abc", nullptr},
        TextCase{"right -1", [] { return TextRight("abc", -1); }, "", "TextRight"},
        TextCase{"mid 2,1", [] { return TextMid("abc", 2, 1); }, "b", nullptr},
        TextCase{"mid past end", [] { return TextMid("abc", 4, 1); }, "", nullptr},
        TextCase{"mid p 0", [] { return TextMid("abc", 0, 1); }, "", "TextMid"},
        TextCase{"mid n -1", [] { return TextMid("abc", 1, -1); }, "", "TextMid"},
        TextCase{"overwrite keeps length", [] { return Overwritten("abcde", 4, 9, "XYZ"); }, "abcXY", nullptr},
        TextCase{"overwrite at n", [] { return Overwritten("abcde", 1, 1, "XYZ"); }, "Xbcde", nullptr},
        TextCase{"overwrite past end", [] { return Overwritten("abc", 4, 1, "X"); }, "", "OverwriteText"},
        TextCase{"overwrite p 0", [] { return Overwritten("abc", 0, 1, "X"); }, "", "OverwriteText"},
        TextCase{"first code of empty", [] { return Text(1, static_cast<char>(FirstCode(""))); }, "", "FirstCode"},
        TextCase{"char of 255", [] { return CharOf(255); }, "\xFF", nullptr},
        TextCase{"char of -1", [] { return CharOf(-1); }, "", "CharOf"},
        TextCase{"trim keeps nul and tab", [] { return TrimBoth("  " + kNulTab + "  "); }, kNulTab, nullptr},
        TextCase{"trim leading only", [] { return TrimLeading("  a  "); }, "a  ", nullptr},
        TextCase{"trim trailing only", [] { return TrimTrailing("  a  "); }, "  a", nullptr},
        TextCase{"fit pads", [] { return FitText("ab", 4); }, "ab  ", nullptr},
        TextCase{"fit cuts", [] { return FitText("abcdef", 4); }, "abcd", nullptr}),
    CaseTestName());

// A table refuses its bounds or an index outside them for whatever routine
// runs; these run in none, so the table is named.
void ExpectSubscriptOutOfRange(const std::function<void()>& call) {
  EXPECT_TRUE(Refused(call, ErrorKind::SubscriptOutOfRange, "Table"));
}

TEST(Table, BoundsAreInclusiveAndChecked) {
  // Bounds 0 to 8 make nine elements, each starting out empty. Both ends are usable, and the first
  // index beyond either is refused.
  Table<Text> table(0, 8);
  EXPECT_EQ(table(0), "");
  table(8) = "x";
  ExpectSubscriptOutOfRange([&] { table(9); });
  ExpectSubscriptOutOfRange([&] { table(-1); });
}

TEST(Table, UpperBelowLowerIsRefusedButEqualIsOne) {
  ExpectSubscriptOutOfRange([] { Table<Int>{5, 4}; });
  // With equal bounds the size is 5 - 5 + 1, one element, which starts at zero.
  Table<Int> single(5, 5);
  EXPECT_EQ(single(5), 0);
}

TEST(Table, RecreateDiscardsOldContents) {
  Table<Int> table(1, 3);
  table(2) = 7;
  // The bounds are the same as before, so a table that kept its storage when nothing seemed to
  // change would still show the 7.
  table.Create(1, 3);
  EXPECT_EQ(table(2), 0);
}

TEST(Table, DiscardedTableHoldsNothing) {
  Table<Text> table(0, 3);
  table.Discard();
  EXPECT_FALSE(table.Exists());
  // Index 1 was valid before the discard, so the refusal shows that the old bounds are gone along
  // with the elements.
  ExpectSubscriptOutOfRange([&] { table(1); });
  table.Discard();  // discarding a missing table does nothing
  EXPECT_FALSE(table.Exists());
}

TEST(Table2, IndexedByItsOwnBounds) {
  Table2<Int> cells(8, 21, 10, 70);
  // 14 rows by 61 columns, neither counted from 0 or 1, so an index used without taking off its
  // lower bound would miss the last corner.
  cells(21, 70) = 5;
  EXPECT_EQ(cells(21, 70), 5);
  ExpectSubscriptOutOfRange([&] { cells(7, 10); });
  // Each index has to be checked against its own bounds. Column 71 of row 8, worked out as one
  // flat position, is the first cell of row 9 and so lies inside the storage.
  ExpectSubscriptOutOfRange([&] { cells(8, 71); });
  // Reversed bounds are refused for the rows and, in the next line, for the columns.
  ExpectSubscriptOutOfRange([] { Table2<Int>{3, 2, 1, 1}; });
  ExpectSubscriptOutOfRange([] { Table2<Int>{1, 1, 3, 2}; });
}

// Bounds whose table could not be held: the size overflows int or size_t, or
// the elements would take more than kMaxTableBytes. Each is refused before
// anything is allocated.
struct HostileBounds {
  const char* name;
  // Kept as a function so that the refusal is thrown inside the check.
  std::function<void()> create;
};

class HostileTableBounds : public ::testing::TestWithParam<HostileBounds> {};

TEST_P(HostileTableBounds, RefusedAsSubscriptOutOfRange) { ExpectSubscriptOutOfRange(GetParam().create); }

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
// How many elements fit in the limit, rounded down. Bounds are inclusive, so 1 to kMaxInts + 1 and
// 0 to kMaxTexts each ask for exactly one element more.
constexpr int kMaxInts = static_cast<int>(kMaxTableBytes / sizeof(Int));
constexpr int kMaxTexts = static_cast<int>(kMaxTableBytes / sizeof(Text));

INSTANTIATE_TEST_SUITE_P(Sizes, HostileTableBounds,
                         ::testing::Values(HostileBounds{"zero to int max",
                                                         [] {
                                                           // 2147483648 elements, one more than an int can
                                                           // count.
                                                           Table<Int>{0, kIntMax};
                                                         }},
                                           HostileBounds{"int min to int max",
                                                         [] {
                                                           // The distance between the bounds alone overflows
                                                           // int, so the size has to be worked out in a wider
                                                           // type.
                                                           Table<Int>{kIntMin, kIntMax};
                                                         }},
                                           HostileBounds{"one int past the limit",
                                                         [] {
                                                           Table<Int>{1, kMaxInts + 1};
                                                         }},
                                           HostileBounds{"one text past the limit",
                                                         [] {
                                                           // Starting at 0 makes this kMaxTexts + 1 elements,
                                                           // although the upper bound itself equals the limit.
                                                           Table<Text>{0, kMaxTexts};
                                                         }},
                                           HostileBounds{"recreated past the limit",
                                                         [] { Table<Int>(0, 3).Create(kIntMin, 0); }},
                                           HostileBounds{"rows times columns overflow size_t",
                                                         [] {
                                                           // Each side has 2^32 entries, and their product,
                                                           // 2^64, wraps to 0 in a 64-bit size_t. A check made
                                                           // after multiplying would take this for an empty
                                                           // table.
                                                           Table2<Int>{kIntMin, kIntMax, kIntMin, kIntMax};
                                                         }},
                                           HostileBounds{"rows overflow int",
                                                         [] {
                                                           // A single column, so here it is the row count by
                                                           // itself that no longer fits in an int.
                                                           Table2<Int>{kIntMin, kIntMax, 1, 1};
                                                         }},
                                           HostileBounds{"rows times columns past the limit",
                                                         [] {
                                                           // Neither side is large and nothing overflows: 16384
                                                           // times 32769 is 536887296 cells. The product has to
                                                           // be held against the limit, not each side.
                                                           Table2<Int>{1, 16384, 1, 32769};
                                                         }}),
                         CaseTestName());

TEST(RoutineScope, NamesTheInnermostRoutine) {
  // The same failing call is used throughout, so a change in the name reported can come only from
  // the scopes around it.
  const auto spacesMinusOne = [] { Spaces(-1); };
  constexpr ErrorKind kIllegal = ErrorKind::IllegalFunctionCall;
  // With no scope open, the operation that failed is named itself.
  EXPECT_TRUE(Refused(spacesMinusOne, kIllegal, "Spaces"));
  {
    RoutineScope outer("PopUpWindow");
    {
      RoutineScope inner("DoubleFrame");
      // Inside a scope the routine takes the operation's place, and the innermost of the nested
      // scopes wins.
      EXPECT_TRUE(Refused(spacesMinusOne, kIllegal, "DoubleFrame"));
    }
    // The inner scope has ended with its block, so the outer name is back. After the outer block
    // the operation is named again, which shows that a scope leaves nothing behind.
    EXPECT_TRUE(Refused(spacesMinusOne, kIllegal, "PopUpWindow"));
  }
  EXPECT_TRUE(Refused(spacesMinusOne, kIllegal, "Spaces"));
}

}  // namespace
}  // namespace fieldedit
