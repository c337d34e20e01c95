// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/renderer.hpp>

#include <gtest/gtest.h>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/screen/window.hpp>
#include "demonstration.hpp"
#include "table_cases.hpp"

namespace fieldedit {
namespace {

// A console whose screen the renderer draws; each Step returns the bytes one
// flush sends.
class RendererTest : public ::testing::Test {
 protected:
  explicit RendererTest(RenderOptions options = {}) : renderer_(options) {}
  Console& con() { return mem_.GetConsole(); }
  std::string Step() {
    std::string out;
    renderer_.Render(con().Screen(), out);
    return out;
  }
  void Paint() {
    con().SetColours(0, 7);
    con().ClearScreen();
    con().Locate(3, 5);
    con().Write("This field accepts 0 to 9 & space only");
    con().SetColours(7, 1);
    con().Locate(3, 44);
    con().Write("     ");
    con().Locate(3, 44);
    con().ShowCursor(6, 7);
    Step();
  }
  MemoryConsole mem_;
  Renderer renderer_;
};

TEST_F(RendererTest, NothingIsDrawnBeforeTheFirstClear) {
  EXPECT_EQ(Step(), "\x1b[?25l");
  con().Locate(5, 5);
  con().Write("x");
  EXPECT_EQ(Step(), "\x1b[5;5H\x1b[0;37;40mx");
}

// Screen readers follow the terminal's cursor: a hidden one is moved to its
// cell at the end of the frame too, and costs nothing once it stands there.
TEST_F(RendererTest, AHiddenCursorIsMovedToItsCell) {
  Paint();
  con().HideCursor();
  EXPECT_EQ(Step(), "\x1b[?25l");
  con().Locate(10, 20);
  EXPECT_EQ(Step(), "\x1b[10;20H");
  EXPECT_EQ(Step(), "");
}

TEST_F(RendererTest, FirstClearErasesInTheCommonColourAndDrawsTheRest) {
  // Blank rows 1..20 white on blue outnumber rows 21..25 black on grey, and the
  // current colours at the flush are neither.
  con().SetColours(0, 7);
  con().ClearScreen();
  con().SetColours(7, 1);
  for (int r = 1; r <= 20; ++r) {
    con().Locate(r, 1);
    con().Write(std::string(80, ' '));
  }
  con().SetColours(0, 7);
  con().Locate(22, 5);
  con().Write("hello");
  con().SetColours(15, 4);
  // The erase in white on blue, then only rows 21..25 in black on grey; the
  // hidden cursor goes back after "hello", where the model has it.
  EXPECT_EQ(Step(),
            "\x1b[0;37;44m\x1b[H\x1b[2J"
            "\x1b[21H\x1b[30;47m\x1b[80X\n    hello\x1b[71X\r\n\x1b[80X\n\x1b[80X\n\x1b[80X\x1b[22;10H\x1b[?25l");

  con().SetColours(0, 7);
  con().ClearScreen();
  con().Locate(1, 1);
  con().Write("a");
  EXPECT_EQ(Step().find("\x1b[2J"), std::string::npos);  // later clears are differences like any other
}

TEST_F(RendererTest, TypedCharacterInOverwriteCostsOneByte) {
  Paint();
  con().Locate(3, 44);
  con().Write("1");
  con().Locate(3, 45);
  const std::string first = Step();  // the first one may set the colours
  con().Write("2");
  con().Locate(3, 46);
  EXPECT_EQ(Step(), "2");
  EXPECT_LE(first.size(), 12u);
}

// A wide character typed after another, or over one, sends its UTF-8 and at
// most one cursor move, like a narrow one.
TEST_F(RendererTest, TypedWideCharacterSendsItsUtf8AndAtMostOneMove) {
  Paint();
  con().Locate(3, 44);
  con().WriteCharacter("山");
  con().Locate(3, 46);
  Step();  // the first one may set the colours
  con().WriteCharacter("田");
  con().Locate(3, 48);
  EXPECT_EQ(Step(), "田");
  con().Locate(3, 44);
  con().WriteCharacter("水");
  con().Locate(3, 46);
  EXPECT_EQ(Step(), "\x1b[4D水");
  EXPECT_EQ(renderer_.Shown(), con().Screen().cells);
}

TEST_F(RendererTest, CursorMovesUseTheShortestForm) {
  Paint();
  struct Move {
    int row, col;
    std::string want;
  };
  const Move moves[] = {
      {3, 45, " "},        // one right over a cell already shown in the current colours
      {3, 44, "\b"},       // one left
      {3, 48, "\x1b[4C"},  // several right
      {3, 40, "\x1b[8D"},  // further left on the same row
      {13, 25, "\x1b[13;25H"},
      {14, 25, "\n"},
      {15, 1, "\r\n"},
      {16, 9, "\n\x1b[8C"},  // a line feed, then along the row
      {16, 30, "\x1b[21C"},
      {17, 5, "\n\x1b[5G"},
  };
  for (const Move& m : moves) {
    con().Locate(m.row, m.col);
    EXPECT_EQ(Step(), m.want) << m.row << "," << m.col;
  }
}

TEST_F(RendererTest, WindowShownAndRestoredBeforeAFlushCostsNothing) {
  Paint();
  const ScreenState before = con().Screen();
  con().SetColours(15, 4);
  for (int r = 8; r <= 21; ++r) {
    con().Locate(r, 11);
    con().Write(std::string(60, ' '));
  }
  for (int r = 8; r <= 21; ++r)
    for (int c = 10; c <= 70; ++c) {
      con().Locate(r, c);
      con().SetColours(before.At(r, c).attr & 15, before.At(r, c).attr >> 4);
      con().WriteGlyphs(std::string(1, static_cast<char>(before.At(r, c).code)));
    }
  con().Locate(3, 44);
  EXPECT_EQ(Step(), "");
}

TEST_F(RendererTest, CellContentNeverReachesTheTerminalAsAControlByte) {
  Paint();
  con().SetColours(0, 7);
  con().Locate(10, 1);
  std::string all;
  for (int code = 0; code < 80; ++code) all += static_cast<char>(code);
  con().WriteGlyphs(all);
  con().Locate(11, 1);
  for (int code = 80; code < 160; ++code) con().WriteGlyphs(std::string(1, static_cast<char>(code)));
  con().Locate(12, 1);
  for (int code = 160; code < 256; ++code) con().WriteGlyphs(std::string(1, static_cast<char>(code)));
  const std::string out = Step();
  // Only the renderer's own controls: ESC sequences, and none of BEL, BS, CR, LF.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto ch = static_cast<unsigned char>(out[i]);
    if (ch == 0x1b) {
      while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7e && out[i] != '[')) ++i;
      continue;
    }
    ASSERT_TRUE(ch >= 0x20 || ch == '\r' || ch == '\n') << "byte " << int(ch) << " at " << i;
  }
  EXPECT_NE(out.find("\xe2\x80\xa2"), std::string::npos);  // code 7 as its bullet glyph
  EXPECT_NE(out.find("\xe2\x95\x94"), std::string::npos);  // code 201 as the corner
}

// Write counts say nothing across consoles: a row of another console's
// screen with the same count is compared all the same.
TEST_F(RendererTest, AnotherConsolesScreenIsComparedWhole) {
  Paint();
  MemoryConsole other;
  other.GetConsole().SetColours(0, 7);
  other.GetConsole().ClearScreen();
  other.GetConsole().Locate(3, 5);
  other.GetConsole().Write("This field accepts 0 to 9 & space only");
  other.GetConsole().SetColours(7, 1);
  other.GetConsole().Locate(3, 44);
  other.GetConsole().Write("12345");
  ASSERT_EQ(other.GetConsole().Screen().rowWrites, con().Screen().rowWrites);
  std::string out;
  renderer_.Render(other.GetConsole().Screen(), out);
  EXPECT_EQ(out, "12345\x1b[?25l");
}

// The rows to compare come from the model's log of rows written: a row
// written again after a frame, and more rows than the log holds, are drawn
// all the same; what the terminal then shows is the model.
TEST_F(RendererTest, RowsWrittenBetweenFramesAreAllDrawn) {
  struct WriteCase {
    const char* name;
    std::vector<std::vector<int>> framesOfRows;  // the rows written before each frame
  };
  std::vector<int> manyRows;
  for (int row = 1; row <= 24; ++row) manyRows.push_back(row % 2 == 0 ? row : 25 - row);
  std::vector<int> beyondTheLog;
  for (int i = 0; i < 40; ++i) beyondTheLog.push_back(i % 2 == 0 ? 5 : 20);
  const WriteCase cases[] = {
      {"the same row in two frames", {{5}, {5}, {5}}},
      {"rows in any order", {{7, 3, 7, 22}}},
      {"more rows than the log holds", {manyRows}},
      {"two rows by turns past the log", {beyondTheLog, {5}}},
  };
  for (const WriteCase& c : cases) {
    Paint();
    int n = 0;
    for (const std::vector<int>& rows : c.framesOfRows) {
      for (const int row : rows) {
        con().Locate(row, 10);
        con().Write(std::string(1, static_cast<char>('a' + n++ % 26)));
      }
      Step();
      const Cell* shown = renderer_.Shown().data();
      for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kCols; ++col)
          ASSERT_EQ(shown[(row - 1) * kCols + col - 1], con().Screen().At(row, col)) << c.name << " " << row << "," << col;
    }
  }
}

TEST_F(RendererTest, InvalidateRepaintsEverything) {
  Paint();
  renderer_.Invalidate();
  const std::string out = Step();
  EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("This field accepts"), std::string::npos);
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos);  // cursor shape sent again
}

TEST_F(RendererTest, ColoursFollowThePcPalette) {
  Paint();
  struct ColourCase {
    int fg, bg;
    std::string sgr;
  };
  const ColourCase cases[] = {
      {1, 0, "\x1b[34;40m"},  {4, 0, "\x1b[31m"}, {6, 3, "\x1b[33;46m"}, {14, 3, "\x1b[93m"},
      {15, 5, "\x1b[97;45m"}, {31, 5, "\x1b[5m"}, {15, 5, "\x1b[25m"},
  };
  int col = 1;
  for (const auto& c : cases) {
    con().SetColours(c.fg, c.bg);
    con().Locate(24, col);
    con().Write("z");
    con().Locate(24, col + 1);
    const std::string out = Step();
    EXPECT_NE(out.find(c.sgr), std::string::npos) << c.fg << "/" << c.bg << ": " << out;
    col += 2;
  }
}

// A field of 20 cells at row 5, column 20, holding "hello".
void PaintWideField(Console& con) {
  con.SetColours(0, 7);
  con.ClearScreen();
  con.SetColours(7, 1);
  con.Locate(5, 20);
  con.Write("hello" + std::string(15, ' '));
  con.Locate(5, 25);
  con.ShowCursor(6, 7);
}

TEST_F(RendererTest, BackspaceErasesOnlyTheCellTheTerminalDoesNotShowBlank) {
  PaintWideField(con());
  Step();
  con().Locate(5, 24);
  con().Write(" ");
  con().Locate(5, 24);
  EXPECT_EQ(Step(), "\b \b");
}

RenderOptions XtermOptions() {
  RenderOptions options;
  options.repeat = options.decGraphics = options.insertDelete = options.repeatNonAscii = true;
  return options;
}

class XtermRendererTest : public RendererTest {
 protected:
  XtermRendererTest() : RendererTest(XtermOptions()) {}
};

TEST_F(XtermRendererTest, RunsOfOneGlyphRepeatAndTheShadeComesFromTheDecSet) {
  Paint();
  con().SetColours(0, 7);
  con().Locate(19, 1);
  con().Write(std::string(80, '*'));
  con().Locate(20, 1);
  con().WriteGlyphs(std::string(40, '\xb1') + "shade");
  con().Locate(3, 44);
  const std::string out = Step();
  EXPECT_NE(out.find("*\x1b[79b"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b(0a\x1b[39b\x1b(Bshade"), std::string::npos) << out;
  EXPECT_EQ(out.find("\xe2"), std::string::npos) << out;  // no UTF-8 shade
}

// A glyph after the last column goes on at the next row: the line wrap
// needs no move, but an erase there would act on the row above.
TEST_F(XtermRendererTest, TheLineWrapCarriesGlyphsButNoErase) {
  Paint();
  con().SetColours(0, 7);
  con().Locate(19, 1);
  con().Write(std::string(80, '*') + std::string(80, '#'));
  con().SetColours(7, 1);
  con().Locate(21, 1);
  con().Write(std::string(30, ' '));
  con().Locate(20, 80);
  con().Write("!");
  con().Locate(3, 44);
  // The blanks would otherwise be an ECH, shorter than a REP.
  EXPECT_EQ(Step(), "\x1b[19H\x1b[30;47m*\x1b[79b#\x1b[77b#\x1b[37;44m! \x1b[29b\x1b[3;44H");
}

// Only a glyph goes on at the next row by itself: the cursor shown at the
// start of the row after one drawn to its end still needs its move, as the
// terminal's cursor waits in the last column.
TEST_F(XtermRendererTest, TheCursorAfterARowDrawnToItsEndIsMovedToTheNextRow) {
  Paint();
  con().SetColours(0, 7);
  con().Locate(19, 71);
  con().Write("0123456789");
  con().Locate(20, 1);
  EXPECT_EQ(Step(), "\x1b[19;71H\x1b[30;47m0123456789\x1b[20H");
}

// One window closed and the next opened over the shade in one frame, as
// the demonstration does: each colour and each character set is chosen
// once, not on every row the windows cover.
TEST_F(XtermRendererTest, AWindowClosedAndTheNextOpenedAreDrawnAColourAtATime) {
  con().SetColours(0, 7);
  con().ClearScreen();
  for (int row = 1; row <= kRows; ++row) {
    con().Locate(row, 1);
    con().WriteGlyphs(std::string(kCols, '\xb1'));
  }
  Step();
  const Window results{8, 21, 10, 70, {"", "Results"}, Colours{15, 4}, true, std::nullopt};
  const Window next{10, 22, 10, 40, {"", "Right Justified"}, Colours{15, 3}, false, std::nullopt};
  std::vector<std::string> frames;
  ScreenState waiting;  // the screen while the next window waits
  mem_.SetKeyWaitHook([&] {
    frames.push_back(Step());
    waiting = con().Screen();
  });
  mem_.PushKeys({" ", " "});
  ShowWindow(con(), results);
  ShowWindow(con(), next);
  ASSERT_EQ(frames.size(), 2u);
  const std::string& frame = frames[1];
  auto count = [&frame](const std::string& part) {
    std::size_t n = 0;
    for (auto at = frame.find(part); at != std::string::npos; at = frame.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\x1b[30;47m"), 1u) << ::testing::PrintToString(frame);
  EXPECT_EQ(count("\x1b[97;46m"), 1u) << ::testing::PrintToString(frame);
  EXPECT_EQ(count("\x1b(0"), 1u) << ::testing::PrintToString(frame);
  EXPECT_EQ(count("\x1b(B"), 1u) << ::testing::PrintToString(frame);
  EXPECT_TRUE(std::equal(renderer_.Shown().begin(), renderer_.Shown().end(), waiting.cells.begin()));
}

// Deleting or inserting in a field that reaches column 80 moves the text
// already shown instead of rewriting it.
TEST_F(XtermRendererTest, TextShiftedInAFieldReachingTheRowEndMovesInPlace) {
  const std::string text = "the quick brown fox jumps over the lazy";  // 39 of the 41 cells from column 40
  struct Edit {
    const char* name;
    std::string after;
    int cursor;
    const char* sequence;
  };
  const Edit edits[] = {
      {"Del", text.substr(0, 4) + text.substr(5) + "   ", 44, "\x1b[P"},
      {"insert", text.substr(0, 4) + "X" + text.substr(4) + " ", 45, "\x1b[@"},
  };
  for (const Edit& edit : edits) {
    con().SetColours(0, 7);
    con().ClearScreen();
    con().SetColours(7, 1);
    con().Locate(5, 40);
    con().Write(text + "  ");
    con().Locate(5, 44);
    con().ShowCursor(6, 7);
    Step();
    con().Locate(5, 40);
    con().Write(edit.after);
    con().Locate(5, edit.cursor);
    const std::string out = Step();
    EXPECT_LE(out.size(), 8u) << edit.name << ": " << out;
    EXPECT_NE(out.find(edit.sequence), std::string::npos) << edit.name << ": " << out;
    EXPECT_TRUE(std::equal(renderer_.Shown().begin(), renderer_.Shown().end(), con().Screen().cells.begin()))
        << edit.name;
  }
}

// The wrap and the shifts act at the terminal's right margin: they are
// relied on only where that is the screen's. In a wider terminal the cursor
// stands after the screen's last column, a CR LF from the next row; where
// the width is unknown, so is the cursor.
TEST(TerminalWidthRenderer, TheWrapAndTheShiftsOnlyAtTheScreensWidth) {
  struct WidthCase {
    const char* name;
    int terminalCols;  // -1: never told
    const char* betweenRows;
    bool shifts;
  };
  const WidthCase cases[] = {
      {"never told", -1, "", true},
      {"the screen's width", kCols, "", true},
      {"one column wider", kCols + 1, "\r\n", false},
      {"100 columns", 100, "\r\n", false},
      {"unknown", 0, "\x1b[20H", false},
  };
  for (const WidthCase& c : cases) {
    MemoryConsole mem;
    Console& con = mem.GetConsole();
    Renderer renderer(XtermOptions());
    if (c.terminalCols >= 0) renderer.SetTerminalWidth(c.terminalCols);
    auto step = [&] {
      std::string out;
      renderer.Render(con.Screen(), out);
      return out;
    };
    con.SetColours(0, 7);
    con.ClearScreen();
    con.Locate(19, 1);
    con.Write(std::string(80, '*') + std::string(80, '#'));
    const std::string text = "the quick brown fox jumps over the lazy";
    con.SetColours(7, 1);
    con.Locate(5, 40);
    con.Write(text + "  ");
    con.Locate(5, 44);
    con.ShowCursor(6, 7);
    const std::string paint = step();
    EXPECT_NE(paint.find("*\x1b[79b" + std::string(c.betweenRows) + "#\x1b[79b"), std::string::npos)
        << c.name << ": " << ::testing::PrintToString(paint);
    con.Locate(5, 40);
    con.Write(text.substr(0, 4) + text.substr(5) + "   ");
    con.Locate(5, 44);
    const std::string del = step();
    EXPECT_EQ(del.find("\x1b[P") != std::string::npos, c.shifts) << c.name << ": " << ::testing::PrintToString(del);
    EXPECT_TRUE(std::equal(renderer.Shown().begin(), renderer.Shown().end(), con.Screen().cells.begin())) << c.name;
  }
}

// tmux repeats only a one-byte glyph (ASCII, or the shade from the DEC set):
// a REP after any other glyph goes out only where the terminal repeats it.
TEST(RepeatRenderer, RepeatsAGlyphOutsideAsciiOnlyWhereTheTerminalDoes) {
  for (const bool repeatNonAscii : {false, true}) {
    RenderOptions options = XtermOptions();
    options.repeatNonAscii = repeatNonAscii;
    MemoryConsole mem;
    Console& con = mem.GetConsole();
    con.SetColours(0, 7);
    con.ClearScreen();
    con.Locate(8, 10);
    con.WriteGlyphs("\xc9" + std::string(30, '\xcd') + "\xbb");
    con.Locate(9, 10);
    con.Write(std::string(30, '*'));
    con.Locate(10, 10);
    con.WriteGlyphs(std::string(30, '\xb1'));
    Renderer renderer(options);
    std::string out;
    renderer.Render(con.Screen(), out);
    const bool repeatsFrame = out.find("\xe2\x95\x90\x1b[") != std::string::npos;
    EXPECT_EQ(repeatsFrame, repeatNonAscii) << ::testing::PrintToString(out);
    EXPECT_EQ(out.find(std::string(30, '*')), std::string::npos) << ::testing::PrintToString(out);
    EXPECT_NE(out.find("\x1b(0a\x1b["), std::string::npos) << ::testing::PrintToString(out);
    if (!repeatNonAscii) {
      std::string frame = "\xe2\x95\x94";
      for (int i = 0; i < 30; ++i) frame += "\xe2\x95\x90";
      EXPECT_NE(out.find(frame + "\xe2\x95\x97"), std::string::npos) << ::testing::PrintToString(out);
    }
  }
}

// A terminal that erases in its default colours opens ICH's and DCH's cells
// in them, not in the field's: without bce a Del or an insert in a field is
// drawn, never shifted.
TEST(NoBceRenderer, DelAndInsertInAFieldAreDrawnNotShifted) {
  RenderOptions options = XtermOptions();
  options.backgroundErase = false;
  const std::string text = "the quick brown fox jumps over the lazy";
  for (const std::string& after : {text.substr(0, 4) + text.substr(5) + "   ", text.substr(0, 4) + "X" + text.substr(4) + " "}) {
    MemoryConsole mem;
    Console& con = mem.GetConsole();
    Renderer renderer(options);
    std::string out;
    con.SetColours(0, 7);
    con.ClearScreen();
    con.SetColours(7, 1);
    con.Locate(5, 40);
    con.Write(text + "  ");
    con.Locate(5, 44);
    con.ShowCursor(6, 7);
    renderer.Render(con.Screen(), out);
    con.Locate(5, 40);
    con.Write(after);
    con.Locate(5, 44);
    out.clear();
    renderer.Render(con.Screen(), out);
    EXPECT_EQ(out.find("\x1b[P"), std::string::npos) << ::testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[@"), std::string::npos) << ::testing::PrintToString(out);
    EXPECT_NE(out.find("brown"), std::string::npos) << ::testing::PrintToString(out);
    EXPECT_TRUE(std::equal(renderer.Shown().begin(), renderer.Shown().end(), con.Screen().cells.begin()));
  }
}

// Without bce the erase leaves rows in the terminal's default colours, so a
// first paint draws every cell (kitty's case: REP but no bce); a row of one
// glyph still goes out as the glyph and a REP.
TEST(NoBceRenderer, TheFirstPaintRepeatsEachRowItDrawsWhole) {
  RenderOptions options = XtermOptions();
  options.backgroundErase = false;
  MemoryConsole mem;
  Console& con = mem.GetConsole();
  Renderer renderer(options);
  con.SetColours(0, 7);
  con.ClearScreen();
  con.Locate(2, 1);
  con.Write(std::string(40, '-'));
  con.HideCursor();
  std::string out;
  renderer.Render(con.Screen(), out);
  // Each row fills its last column, and the line wrap carries on to the next.
  std::string rows = " \x1b[79b-\x1b[39b \x1b[39b";
  for (int row = 3; row <= kRows; ++row) rows += " \x1b[79b";
  // The hidden cursor back after the dashes.
  EXPECT_EQ(out, "\x1b[0;30;47m\x1b[H\x1b[2J" + rows + "\x1b[2;41H\x1b[?25l");
}

// Edits in a field with more of the row after it (the demo's second field,
// Ctrl F6 and Ctrl F3 on it): a shift would move that
// too, so it must not cost more than drawing the field's cells, nor leave
// colours behind that the next key pays for. Each ceiling is what drawing
// the changed cells costs.
TEST_F(XtermRendererTest, EditsInAFieldWithTextAfterItCostNoMoreThanDrawingIt) {
  struct Edit {
    const char* name;
    std::string field;  // the field's 25 cells from column 50 of row 5
    int cursorRow, cursorCol;
    std::size_t ceiling;
  };
  const std::string text = "cdefghijklmnopqrst";
  const Edit edits[] = {
      {"insert X", "X" + text, 5, 51, 24},
      {"insert Y", "XY" + text, 5, 52, 24},
      {"to the start", "XY" + text, 5, 50, 2},
      {"centre and leave", "  XY" + text + "   ", 7, 64, 29},
      {"come back", "  XY" + text + "   ", 5, 50, 7},
      {"delete input", "", 5, 50, 9},
  };
  con().SetColours(0, 7);
  con().ClearScreen();
  con().SetColours(7, 1);
  con().Locate(5, 50);
  con().Write(text + std::string(25 - text.size(), ' '));
  con().Locate(7, 64);
  con().Write(std::string(10, ' '));  // the next field
  con().Locate(5, 50);
  con().ShowCursor(6, 7);
  Step();
  for (const Edit& edit : edits) {
    con().Locate(5, 50);
    con().Write(edit.field + std::string(25 - edit.field.size(), ' '));
    con().Locate(edit.cursorRow, edit.cursorCol);
    const std::string out = Step();
    EXPECT_LE(out.size(), edit.ceiling) << edit.name << ": " << ::testing::PrintToString(out);
    EXPECT_TRUE(std::equal(renderer_.Shown().begin(), renderer_.Shown().end(), con().Screen().cells.begin()))
        << edit.name;
  }
}

// The demonstration's first screen, the instructions and eight fields on
// the screen colours, drawn from nothing with xterm's set.
std::string DemonstrationStartup(RenderOptions options) {
  MemoryConsole mem;
  ConsoleBinding binding(mem.GetConsole());
  Renderer renderer(options);
  std::string out;
  bool drawn = false;
  mem.SetKeyWaitHook([&] {
    if (!drawn) renderer.Render(mem.GetConsole().Screen(), out);
    drawn = true;
  });
  mem.PushKey(ExtendedKey(scan::kCtrlF10));
  mem.SetFallbackKey(CharKey(' '));
  RunDemonstration();
  return out;
}

TEST(DemonstrationRenderer, StartupScreenWithXtermsSetFitsIn850Bytes) {
  const std::string out = DemonstrationStartup(XtermOptions());
  EXPECT_LE(out.size(), 850u) << ::testing::PrintToString(out);
}

class AsciiRendererTest : public RendererTest {
 protected:
  AsciiRendererTest() : RendererTest(RenderOptions{false, false, true, false}) {}
};

TEST_F(AsciiRendererTest, StandInsWithoutUtf8) {
  Paint();
  con().Locate(5, 1);
  con().Write("\xc9\xcd\xbb\xb1");
  con().Locate(6, 1);
  const std::string out = Step();
  EXPECT_NE(out.find("+=+#"), std::string::npos) << out;
  for (const char ch : out) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
}

class LinuxConsoleRendererTest : public RendererTest {
 protected:
  LinuxConsoleRendererTest() : RendererTest(RenderOptions{true, false, true, true}) {}
};

TEST_F(LinuxConsoleRendererTest, BoldForBrightAndItsOwnCursorShapes) {
  Paint();
  con().SetColours(14, 1);
  con().Locate(5, 1);
  con().Write("b");
  con().ShowCursor(4, 7);
  const std::string out = Step();
  EXPECT_NE(out.find("\x1b[1;33m"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[?6c"), std::string::npos) << out;
  EXPECT_EQ(out.find(" q"), std::string::npos);
}

class TrueColourRendererTest : public RendererTest {
 protected:
  TrueColourRendererTest() : RendererTest(RenderOptions{true, true, true, false}) {}
};

TEST_F(TrueColourRendererTest, ExactVgaPalette) {
  Paint();
  con().SetColours(6, 2);
  con().Locate(5, 1);
  con().Write("b");
  EXPECT_NE(Step().find("38;2;170;85;0;48;2;0;170;0m"), std::string::npos);
}

// Every control sequence in the output as its parameters and final bytes,
// "25;1H" or "?25l" or "2 q".
std::vector<std::string> Sequences(const std::string& out) {
  std::vector<std::string> found;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7e)) ++end;
    found.push_back(out.substr(at + 2, end - at - 1));
  }
  return found;
}

// SGR parameter lists of the output.
std::vector<std::string> SgrParameters(const std::string& out) {
  std::vector<std::string> found;
  for (const auto& s : Sequences(out))
    if (s.back() == 'm') found.push_back(s.substr(0, s.size() - 1));
  return found;
}

struct Limit {
  const char* name;
  RenderOptions options;
  // Whether a sequence is one this terminal lacks.
  bool (*lacks)(const std::string& sequence);
};

using testing::PrintTo;

// Whether an SGR sequence ("0;1;33m") holds a parameter from low to high.
bool HasParameter(const std::string& sequence, int low, int high) {
  if (sequence.back() != 'm') return false;
  const std::string sgr = sequence.substr(0, sequence.size() - 1);
  for (std::size_t at = 0; at < sgr.size();) {
    const std::size_t end = std::min(sgr.find(';', at), sgr.size());
    const int p = std::stoi(sgr.substr(at, end - at));
    if (p >= low && p <= high) return true;
    at = end + 1;
  }
  return false;
}

class LimitedTerminal : public RendererTest, public ::testing::WithParamInterface<Limit> {
 protected:
  LimitedTerminal() : RendererTest(GetParam().options) {}
};

TEST_P(LimitedTerminal, SendsNothingTheTerminalLacksThroughPaintTypingAndCursorChanges) {
  Paint();
  con().SetColours(14, 1);
  con().Locate(5, 1);
  con().Write("bright" + std::string(30, ' '));
  con().ShowCursor(0, 7);
  std::string out = Step();
  con().HideCursor();
  out += Step();
  con().ShowCursor(6, 7);
  out += Step();
  con().Locate(5, 40);
  con().Write("x");
  con().Locate(5, 2);  // far left along the row
  out += Step();
  con().Locate(20, 2);  // far down the column
  out += Step();
  con().SetColours(0, 7);
  con().ClearScreen();
  out += Step();
  for (const auto& sequence : Sequences(out)) EXPECT_FALSE(GetParam().lacks(sequence)) << sequence;
}

INSTANTIATE_TEST_SUITE_P(
    Options, LimitedTerminal,
    ::testing::Values(Limit{"NoEraseChars", RenderOptions{true, false, true, false, 16, false},
                            [](const std::string& s) { return s.back() == 'X'; }},
                      Limit{"NoCursorShapes", RenderOptions{true, false, true, false, 16, true, false},
                            [](const std::string& s) { return s.find(" q") != std::string::npos || s.back() == 'c'; }},
                      Limit{"NoCursorVisibility", RenderOptions{true, false, true, false, 16, true, true, false},
                            [](const std::string& s) { return s.find("?25") != std::string::npos; }},
                      Limit{"NoLineColumnMoves", RenderOptions{true, false, true, false, 16, true, true, true, false},
                            [](const std::string& s) { return s.back() == 'G' || s.back() == 'd'; }},
                      Limit{"EightColours", RenderOptions{true, false, true, false, 8},
                            [](const std::string& s) { return HasParameter(s, 90, 107); }},
                      Limit{"NoColour", RenderOptions{true, false, true, false, 0},
                            [](const std::string& s) { return HasParameter(s, 30, 49) || HasParameter(s, 90, 107); }}),
    testing::CaseTestName());

TEST(MonochromeRenderer, DarkOnLightInReverseVideoBrightInBold) {
  MemoryConsole mem;
  Console& con = mem.GetConsole();
  Renderer renderer(RenderOptions{true, false, true, false, 0});
  struct Case {
    int fg, bg;
    const char* sgr;
  };
  const Case cases[] = {
      {0, 7, "0;7"},   // the screen colours: black on grey
      {7, 1, "0"},     // the fields: grey on blue
      {14, 1, "0;1"},  // yellow on blue
      {15, 7, "0;1"},  // white on grey: the lighter stays in front
      {1, 7, "0;7"},   // blue on grey
  };
  for (const Case& c : cases) {
    con.SetColours(c.fg, c.bg);
    con.Locate(1, 1);
    con.Write("x");
    std::string out;
    renderer.Render(con.Screen(), out);
    const auto sgr = SgrParameters(out);
    ASSERT_EQ(sgr.size(), 1u) << out;
    EXPECT_EQ(sgr[0], c.sgr) << c.fg << " on " << c.bg;
  }
}

}  // namespace
}  // namespace fieldedit
