// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include "memory_fixture.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using ConsoleTest = MemoryScreenTest;
using testing::PrintTo;

// Where the cursor ends after writing a text from a starting position, and
// whether rows scrolled (row 1 no longer holds its marker).
struct WriteCase {
  const char* name;
  int row, col;
  Text text;
  // True sends the text through WriteLine, which also ends the row, and false through Write.
  bool lineEnd;
  // A wantCol of 81 is the cursor waiting past column 80: the row is full, but nothing has moved
  // to the next row yet.
  int wantRow, wantCol;
  // Judged only by the marker at row 1, column 1, so a clear counts here as well as a scroll.
  bool wantScroll;
};

// The fixture already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class WriteAlgorithm : public ConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteAlgorithm, CursorAndScroll) {
  const WriteCase& c = GetParam();
  // The marker goes in before the case's own position is set, because writing it moves the cursor.
  con().Locate(1, 1);
  con().Write("M");
  con().Locate(c.row, c.col);
  if (c.lineEnd)
    con().WriteLine(c.text);
  else
    con().Write(c.text);
  EXPECT_EQ(con().Screen().cursorRow, c.wantRow) << c.name;
  EXPECT_EQ(con().Screen().cursorCol, c.wantCol) << c.name;
  // Homing the cursor leaves the marker alone, which is how code 11 (no change) is told from code
  // 12 (marker gone), though both end at 1,1.
  EXPECT_EQ(con().CellChar(1, 1) != 'M', c.wantScroll) << c.name << Dump();
}

// Ten characters at column 75 do not fit in the 6 columns left, so the whole text starts on row 6
// and ends at column 11. From column 1 no fresh row would help, so 85 characters fill the 80
// columns of row 5 and put 5 on row 6, leaving the cursor at column 6. Tab stops are 8 columns
// apart (1, 9, 17), and from column 77 the tab has only columns 77 to 80 to fill, so the cursor
// waits at 81.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteAlgorithm,
    ::testing::Values(
        WriteCase{"fits in the row", 5, 10, "abc", false, 5, 13, false},
        WriteCase{"exactly to column 80 waits past the end", 5, 71, "0123456789", false, 5, 81, false},
        WriteCase{"row 25 column 80 does not scroll", 25, 80, "x", false, 25, 81, false},
        WriteCase{"too long for the rest of the row starts on the next", 5, 75, "0123456789", false, 6, 11, false},
        WriteCase{"from column 1 a long text wraps in place", 5, 1, Text(85, 'w'), false, 6, 6, false},
        WriteCase{"line end after column 80 advances one row only", 5, 71, "0123456789", true, 6, 1, false},
        WriteCase{"line end on row 23 moves down", 23, 1, "a", true, 24, 1, false},
        WriteCase{"line end on row 24 scrolls", 24, 1, "a", true, 24, 1, true},
        WriteCase{"line end on row 25 scrolls rows 1-24, cursor to 24", 25, 1, "a", true, 24, 1, true},
        WriteCase{"tab from column 1 goes to 9", 3, 1, "\t", false, 3, 9, false},
        WriteCase{"tab from column 9 goes to 17", 3, 9, "\t", false, 3, 17, false},
        WriteCase{"tab from column 77 fills the row", 3, 77, "\t", false, 3, 81, false},
        WriteCase{"code 10 is a line end", 3, 5, "\n", false, 4, 1, false},
        WriteCase{"code 13 is a line end", 3, 5, "\r", false, 4, 1, false},
        WriteCase{"code 11 homes the cursor", 3, 5, "\x0b", false, 1, 1, false},
        WriteCase{"code 28 right", 3, 5, "\x1c", false, 3, 6, false},
        WriteCase{"code 29 left", 3, 5, "\x1d", false, 3, 4, false},
        WriteCase{"code 30 up", 3, 5, "\x1e", false, 2, 5, false},
        WriteCase{"code 31 down", 3, 5, "\x1f", false, 4, 5, false},
        WriteCase{"code 29 stops at column 1", 3, 1, "\x1d", false, 3, 1, false},
        WriteCase{"code 12 clears the screen", 3, 5, "\x0c", false, 1, 1, true}));

// The bottom row is written first, so that the scroll caused by the line end on row 24 has
// something it could wrongly move.
TEST_F(ConsoleTest, RowTwentyFiveNeverScrolls) {
  con().Locate(25, 1);
  con().Write("bottom");
  con().Locate(24, 1);
  con().WriteLine("x");
  EXPECT_EQ(Chars(25, 1, 6), "bottom");
  EXPECT_EQ(Chars(23, 1, 1), "x");  // row 24 moved up to 23
  EXPECT_EQ(Chars(24, 1, 1), " ");
}

// A backend skips a row whose write count has not moved, so every change
// of a cell must move its row's count: writes, the tab, a clear, a scroll.
TEST_F(ConsoleTest, EveryChangeOfACellCountsInItsRow) {
  struct Change {
    const char* name;
    std::function<void(Console&)> apply;
    // Rows are numbered from 1, and a row missing from this list must keep its count.
    std::vector<int> rows;  // the rows whose count moves
  };
  // A scroll moves rows 1 to 24 and leaves row 25 out, while a clear touches all 25.
  std::vector<int> scrolled, all;
  for (int row = 1; row <= kRows; ++row) {
    if (row < kRows) scrolled.push_back(row);
    all.push_back(row);
  }
  // In the second entry the first glyph fills column 80 of row 3 and the cursor waits there, so
  // the next glyph lands on row 4 and both rows count. The scroll runs on the screen the clear has
  // just blanked: its rows must count even though their cells look the same afterwards.
  const Change changes[] = {
      {"write", [](Console& c) { c.Locate(3, 5), c.Write("ab"); }, {3}},
      {"write past the row's end", [](Console& c) { c.Locate(3, 80), c.WriteGlyphs("a"), c.WriteGlyphs("b"); }, {3, 4}},
      {"tab", [](Console& c) { c.Locate(7, 2), c.Write("\t"); }, {7}},
      {"clear", [](Console& c) { c.ClearScreen(); }, all},
      {"scroll", [](Console& c) { c.Locate(24, 1), c.WriteLine(""); }, scrolled},
      {"cursor and colours only", [](Console& c) { c.Locate(9, 9), c.SetColours(1, 2), c.ShowCursor(0, 7); }, {}},
  };
  // The changes run one after another on the same console, so each is judged by the difference it
  // makes and not by absolute counts.
  for (const Change& change : changes) {
    const auto before = con().Screen().rowWrites;
    change.apply(con());
    const auto after = con().Screen().rowWrites;
    for (int row = 1; row <= kRows; ++row) {
      // Only whether the count moved matters, not by how much, so an operation may count a row
      // more than once.
      const bool moved = after[static_cast<std::size_t>(row - 1)] != before[static_cast<std::size_t>(row - 1)];
      const bool wanted = std::find(change.rows.begin(), change.rows.end(), row) != change.rows.end();
      EXPECT_EQ(moved, wanted) << change.name << ", row " << row;
    }
  }
}

TEST_F(ConsoleTest, ScrolledInRowTakesTheCurrentColours) {
  con().SetColours(14, 4);
  con().Locate(24, 1);
  // The text is empty, so the attribute checked below can only come from the blank row scrolled
  // in: background 4 and foreground 14 give 0x4E.
  con().WriteLine("");
  EXPECT_EQ(CellAt(24, 40).attr, 0x4E);
}

TEST_F(ConsoleTest, BeepCodeSoundsWithoutTouchingTheScreen) {
  con().Locate(4, 4);
  con().Write("\a");
  EXPECT_EQ(mem_.BeepCount(), 1);
  EXPECT_EQ(con().Screen().cursorCol, 4);
  EXPECT_EQ(CellAt(4, 4).code, ' ');
}

TEST_F(ConsoleTest, WriteGlyphsShowsControlCodes) {
  con().Locate(2, 2);
  // Write would beep, end the row and clear the screen for these three codes; here each takes one
  // cell, moving the cursor from column 2 to 5.
  con().WriteGlyphs(Text("\a\r\x0c", 3));
  EXPECT_EQ(Chars(2, 2, 4), "\a\r\x0c");
  EXPECT_EQ(mem_.BeepCount(), 0);
  EXPECT_EQ(con().Screen().cursorCol, 5);
}

// The attribute byte a cell gets for a pair of colours, written out by hand:
// background bits 4..6 (bright backgrounds lose their top bit), foreground
// bits 0..3, blink bit 7 for foregrounds 16..31.
struct AttributeCase {
  int fg, bg;
  int want;
  std::string Name() const { return "fg " + std::to_string(fg) + " bg " + std::to_string(bg); }
};

class AttributeBytes : public ConsoleTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributeBytes, CellGetsTheByte) {
  const AttributeCase& c = GetParam();
  con().SetColours(c.fg, c.bg);
  con().Locate(1, 1);
  con().Write("a");
  EXPECT_EQ(con().CellAttr(1, 1), c.want);
  // The current attribute must be the same byte as the one stored in the cell.
  EXPECT_EQ(con().Screen().attr, c.want);
}

// For foreground 20 on background 12, 20 is 16 + 4, giving the blink bit 0x80 and foreground 4,
// and 12 loses its top bit to become 4, or 0x40; together they make 0xC4. Background 8 becomes 0
// in the same way, so 15 on 8 gives 0x0F.
INSTANTIATE_TEST_SUITE_P(Colours, AttributeBytes,
                         ::testing::Values(AttributeCase{0, 0, 0x00}, AttributeCase{7, 0, 0x07},
                                           AttributeCase{0, 7, 0x70}, AttributeCase{15, 1, 0x1F},
                                           AttributeCase{7, 1, 0x17}, AttributeCase{14, 4, 0x4E},
                                           AttributeCase{15, 8, 0x0F}, AttributeCase{1, 15, 0x71},
                                           AttributeCase{16, 0, 0x80}, AttributeCase{20, 12, 0xC4},
                                           AttributeCase{31, 15, 0xFF}, AttributeCase{24, 7, 0xF8}));

TEST_F(ConsoleTest, ClearUsesCurrentColoursAndHomesCursor) {
  con().SetColours(0, 7);
  con().Locate(10, 10);
  con().ClearScreen();
  // The last cell shows that a clear reaches row 25, which scrolling leaves alone.
  EXPECT_EQ(CellAt(25, 80), (Cell{' ', 0x70}));
  EXPECT_EQ(con().Screen().cursorRow, 1);
  EXPECT_EQ(con().Screen().cursorCol, 1);
}

// The cell keeps code 0 as written; only reading it through CellChar turns it into 32.
TEST_F(ConsoleTest, NulCellReadsAsSpace) {
  con().Locate(3, 3);
  con().Write(Text(1, '\0'));
  EXPECT_EQ(CellAt(3, 3).code, 0);
  EXPECT_EQ(con().CellChar(3, 3), 32);
}

TEST_F(ConsoleTest, CursorStartsHiddenAndKeepsVisibilityOnMove) {
  EXPECT_FALSE(con().Screen().cursorVisible);
  con().ShowCursor(4, 7);
  // Moving the cursor must neither hide it nor change the shape set by ShowCursor.
  con().Locate(5, 5);
  EXPECT_TRUE(con().Screen().cursorVisible);
  EXPECT_EQ(con().Screen().cursorFirst, 4);
  con().HideCursor();
  EXPECT_FALSE(con().Screen().cursorVisible);
}

// Each operation at its bounds: just inside is accepted, just outside refused.
struct RangeCase {
  const char* name;
  std::function<void(Console&)> call;
  const char* refusedBy;  // the operation the refusal names, nullptr when accepted
};

class ConsoleRanges : public ConsoleTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ConsoleRanges, RefusedOnlyOutside) {
  const RangeCase& c = GetParam();
  if (c.refusedBy) {
    // A refusal must carry both the error kind and the name of the operation that was called.
    EXPECT_TRUE(Refused([&] { c.call(con()); }, ErrorKind::IllegalFunctionCall, c.refusedBy));
  } else {
    EXPECT_NO_THROW(c.call(con())) << c.name;
  }
}

// Cursor lines run from 0 to 31, foregrounds from 0 to 31 and backgrounds from 0 to 15. Each
// refused call has just one argument out of range, so one bad value must be enough.
INSTANTIATE_TEST_SUITE_P(Bounds, ConsoleRanges,
                         ::testing::Values(RangeCase{"locate 1,1", [](Console& k) { k.Locate(1, 1); }, nullptr},
                                           RangeCase{"locate 25,80", [](Console& k) { k.Locate(25, 80); }, nullptr},
                                           RangeCase{"locate row 0", [](Console& k) { k.Locate(0, 1); }, "Locate"},
                                           RangeCase{"locate row 26", [](Console& k) { k.Locate(26, 1); }, "Locate"},
                                           RangeCase{"locate col 0", [](Console& k) { k.Locate(1, 0); }, "Locate"},
                                           RangeCase{"locate col 81", [](Console& k) { k.Locate(1, 81); }, "Locate"},
                                           RangeCase{"show 0,31", [](Console& k) { k.ShowCursor(0, 31); }, nullptr},
                                           RangeCase{"show 32", [](Console& k) { k.ShowCursor(32, 7); }, "ShowCursor"},
                                           RangeCase{"show -1", [](Console& k) { k.ShowCursor(6, -1); }, "ShowCursor"},
                                           RangeCase{"colours 31,15", [](Console& k) { k.SetColours(31, 15); }, nullptr},
                                           RangeCase{"colours fg 32", [](Console& k) { k.SetColours(32, 0); }, "SetColours"},
                                           RangeCase{"colours bg 16", [](Console& k) { k.SetColours(0, 16); }, "SetColours"},
                                           RangeCase{"colours fg -1", [](Console& k) { k.SetColours(-1, 0); }, "SetColours"},
                                           RangeCase{"read 25,80", [](Console& k) { k.CellChar(25, 80); }, nullptr},
                                           RangeCase{"read char 26", [](Console& k) { k.CellChar(26, 1); }, "CellChar"},
                                           RangeCase{"read attr col 81", [](Console& k) { k.CellAttr(1, 81); }, "CellAttr"}),
                         CaseTestName());

TEST_F(ConsoleTest, WaitKeyUsesAnExtendedReportUpWhole) {
  mem_.PushKeys({ExtendedKey(scan::kUp), CharKey('a')});
  // WaitKey returns just the leading NUL of the extended report and drops the rest, so the next
  // InKey gives the "a" and not the remainder of the Up key. With the queue empty, InKey returns
  // an empty text without waiting.
  EXPECT_EQ(con().WaitKey(), Text(1, '\0'));
  EXPECT_EQ(con().InKey(), "a");
  EXPECT_EQ(con().InKey(), "");
}

}  // namespace
}  // namespace fieldedit::testing
