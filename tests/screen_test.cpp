// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/screen/screen.hpp>
#include "memory_fixture.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

// Checks double-line frames, text justification and pop-up windows by running them against a
// console held in memory and reading its cells back. The drawing routines take no console
// argument, so a fixture has to make its console the current one before they are called.
// DoubleFrame takes its colours from the shared frameFg and frameBg, which PopUpWindow sets. A
// window waits for a key and restores the screen before it returns, so its open state is checked
// from a hook that runs during the wait. Refusals are checked by error kind and by the routine
// that raised them.
constexpr char kTL = '\xC9', kTR = '\xBB', kBL = '\xC8', kBR = '\xBC', kSide = '\xBA', kEdge = '\xCD';

class ScreenTest : public MemoryScreenTest {
 protected:
  // A screen of varied cells: each a different character and attribute.
  void PaintVariedScreen() {
    // Codes run from 33 to 122, so no cell starts as a blank, a null or a control code: row 2,
    // column 3 gets 33 + 17 = 50. Foregrounds from 16 to 31 blink, which the restore test relies
    // on.
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        con().Locate(r, c);
        con().SetColours((r + c) % 32, (r * c) % 16);
        con().WriteGlyphs(CharOf(33 + (r * 7 + c) % 90));
      }
  }
  // Returned by value, so later drawing does not alter what was captured.
  ScreenState Snapshot() { return con().Screen(); }
  // Index 0 stays unset because window lines count from 1.
  Table<Text> Lines(std::initializer_list<Text> lines) {
    Table<Text> table(0, static_cast<int>(lines.size()));
    int k = 1;
    for (const auto& line : lines) table(k++) = line;
    return table;
  }
};

TEST_F(ScreenTest, FrameDrawsEveryPieceInFrameColours) {
  frameFg = 15;
  frameBg = 4;
  // Shown first, so that finding it hidden afterwards proves the frame hid it.
  con().ShowCursor(6, 7);
  DoubleFrame(3, 6, 10, 15);
  EXPECT_EQ(Chars(3, 10, 15), std::string() + kTL + std::string(4, kEdge) + kTR);
  EXPECT_EQ(Chars(4, 10, 15), std::string() + kSide + "    " + kSide);
  EXPECT_EQ(Chars(6, 10, 15), std::string() + kBL + std::string(4, kEdge) + kBR);
  // Background 4 times 16 plus foreground 15 is 79, or 0x4F.
  EXPECT_EQ(CellAt(4, 15).attr, 0x4F);
  EXPECT_EQ(CellAt(4, 12).attr, 0x07);  // inside untouched
  EXPECT_FALSE(con().Screen().cursorVisible);
  // The bottom-right corner is the last piece, and the cursor stays on it instead of moving past.
  EXPECT_EQ(con().Screen().cursorRow, 6);
  EXPECT_EQ(con().Screen().cursorCol, 15);
  EXPECT_EQ(con().Screen().attr, 0x4F);
}

struct FrameCase {
  const char* name;
  int top, bottom, left, right;
  // The length of each string sets how many columns are compared, and rows not listed are not
  // checked.
  std::vector<std::pair<int, std::string>> rows;  // row, characters from column left
};

class DegenerateFrames : public ScreenTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DegenerateFrames, OrderDecidesWhatShows) {
  const FrameCase& c = GetParam();
  DoubleFrame(static_cast<Int>(c.top), static_cast<Int>(c.bottom), static_cast<Int>(c.left), static_cast<Int>(c.right));
  for (const auto& [row, chars] : c.rows)
    EXPECT_EQ(Chars(row, c.left, c.left + static_cast<int>(chars.size()) - 1), chars) << c.name << " row " << row;
}

// Later pieces overwrite earlier ones: with top and bottom both 2, the bottom corners replace the
// top ones. With top 5 and bottom 3, each edge still goes to its own row, but row 4 gets no sides.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DegenerateFrames,
    ::testing::Values(
        FrameCase{"two columns wide", 2, 4, 5, 6, {{2, {kTL, kTR}}, {3, {kSide, kSide}}, {4, {kBL, kBR}}}},
        FrameCase{"two rows high", 2, 3, 5, 8, {{2, {kTL, kEdge, kEdge, kTR}}, {3, {kBL, kEdge, kEdge, kBR}}}},
        FrameCase{"single row", 2, 2, 5, 8, {{2, {kBL, kEdge, kEdge, kBR}}}},
        FrameCase{"bottom above top",
                  5,
                  3,
                  5,
                  8,
                  {{5, {kTL, kEdge, kEdge, kTR}}, {4, "    "}, {3, {kBL, kEdge, kEdge, kBR}}}},
        FrameCase{"bottom-right corner of the screen",
                  23,
                  25,
                  78,
                  80,
                  {{23, {kTL, kEdge, kTR}}, {24, {kSide, ' ', kSide}}, {25, {kBL, kEdge, kBR}}}}));

// Column 80 of row 25 is where ordinary output could scroll the screen; the text in row 1 would
// then have moved.
TEST_F(ScreenTest, FrameOnTheLastRowsNeverScrolls) {
  con().Locate(1, 1);
  con().Write("top");
  DoubleFrame(24, 25, 1, 80);
  EXPECT_EQ(Chars(1, 1, 3), "top");
  EXPECT_EQ(CellAt(25, 80).code, static_cast<unsigned char>(kBR));
}

// Neither frameFg nor frameBg is set here, so the result needs both to be 0 on entry.
TEST_F(ScreenTest, FrameBeforeAnyWindowIsBlackOnBlack) {
  DoubleFrame(2, 4, 2, 4);
  EXPECT_EQ(CellAt(2, 2).attr, 0x00);
}

// With left and right both 7, the edge between the corners would be 7 - 7 - 1 = -1 characters
// long. The refusal comes only at that point, so the side in row 3 is already on the screen.
TEST_F(ScreenTest, FrameNarrowerThanTwoIsRefusedAfterCornersAndSides) {
  EXPECT_TRUE(Refused([] { DoubleFrame(2, 4, 7, 7); }, ErrorKind::IllegalFunctionCall, "DoubleFrame"));
  EXPECT_EQ(CellAt(3, 7).code, static_cast<unsigned char>(kSide));
  EXPECT_EQ(CellAt(2, 8).code, ' ');
}

struct JustifyCase {
  const char* name;
  Text text;
  int mode, left, right;
  Text want;
};

class Justify : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(Justify, ResultStoredForModesOneToThree) {
  const JustifyCase& c = GetParam();
  Text text = c.text;
  const Text result = JustifyText(text, static_cast<Int>(c.mode), static_cast<Int>(c.left), static_cast<Int>(c.right));
  EXPECT_EQ(result, c.want) << c.name;
  // JustifyText also changes its argument: modes 1 to 3 store the result in it, and other modes
  // leave it as it was.
  EXPECT_EQ(text, c.mode >= 1 && c.mode <= 3 ? c.want : c.text) << c.name;
}

// Mode 3 fills right - left - 1 columns: 40 - 10 - 1 = 29, less 15 characters, gives 14 spaces.
// Mode 2 halves right - left less the text: (60 - 28) / 2 = 16. Text of odd length first gains a
// trailing space, so 13 becomes 14 and (36 - 14) / 2 = 11. Halves drop toward zero, which is why a
// shortfall of one, (3 - 4) / 2, is accepted with no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, Justify,
    ::testing::Values(
        JustifyCase{"centre even", "Press any key to continue...", 2, 10, 70,
                    Spaces(16) + "Press any key to continue..."},
        JustifyCase{"centre odd pads one space", "Centered Text", 2, 4, 40, Spaces(11) + "Centered Text "},
        JustifyCase{"right", "Right Justified", 3, 10, 40, Spaces(14) + "Right Justified"},
        JustifyCase{"same width, other columns", "Right Justified", 3, 0, 30, Spaces(14) + "Right Justified"},
        JustifyCase{"centre shortfall of one gives no spaces", "abcd", 2, 0, 3, "abcd"},
        JustifyCase{"mode 1 empty", "   ", 1, 0, 10, ""}, JustifyCase{"mode 2 empty", "", 2, 0, 11, Spaces(5)},
        JustifyCase{"mode 3 all spaces", "  ", 3, 0, 10, Spaces(9)},
        JustifyCase{"mode 1 keeps trailing", "  ab  ", 1, 0, 10, "ab  "},
        JustifyCase{"mode 2 drops both sides", "  ab  ", 2, 0, 10, "    ab"},
        JustifyCase{"mode 3 drops both sides", "  ab  ", 3, 0, 10, "       ab"},
        JustifyCase{"tab is not trimmed", "\tab", 1, 0, 10, "\tab"},
        JustifyCase{"mode 0 unchanged", "  x ", 0, 0, 10, "  x "},
        JustifyCase{"mode -1 unchanged", "  x ", -1, 0, 10, "  x "},
        JustifyCase{"mode 4 unchanged", "  x ", 4, 0, 10, "  x "}));

// Mode 3 would need 5 - 0 - 1 - 6 = -2 spaces, and mode 2 would need (2 - 6) / 2 = -2.
TEST(JustifyRefusal, NegativeSpacesRefusedWithTextUnchanged) {
  for (const auto& [mode, right] : {std::pair{3, 5}, std::pair{2, 2}}) {
    Text text = "abcdef";
    EXPECT_TRUE(Refused([&] { JustifyText(text, static_cast<Int>(mode), 0, static_cast<Int>(right)); },
                        ErrorKind::IllegalFunctionCall, "JustifyText"))
        << "mode " << mode;
    EXPECT_EQ(text, "abcdef");
  }
}

TEST_F(ScreenTest, FramedWindowRestoresEveryCellItCovered) {
  PaintVariedScreen();
  con().Locate(2, 2);
  // These seven cells lie inside the window, in columns 2 to 8, so the restore has to put back
  // control codes and a null.
  con().WriteGlyphs(Text("\a\t\n\r\x0c\x1f", 6) + Text(1, '\0'));
  const ScreenState before = Snapshot();
  Table<Text> lines = Lines({"hidden", "  inner text longer than the window", "third"});
  mem_.SetFallbackKey(CharKey(' '));
  PopUpWindow(1, 4, 1, 20, 15, 4, lines, 1);
  // PopUpWindow erases the caller's table, so a table has to be filled again before each call.
  EXPECT_FALSE(lines.Exists());
  EXPECT_EQ(frameFg, 15);
  EXPECT_EQ(frameBg, 4);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      Cell want = before.At(r, c);
      if (r <= 4 && c <= 20) {
        want.attr &= 0x7F;  // blinking comes back steady
        if (want.code == 0) want.code = ' ';
      }
      // The line has 35 characters and starts at column 2, so it ends at column 36, while only
      // columns up to 20 are saved and restored.
      if (r == 2 && c >= 21 && c <= 36) continue;  // the long line ran past the window
      ASSERT_EQ(CellAt(r, c), want) << "row " << r << " col " << c << Dump();
    }
  EXPECT_EQ(mem_.BeepCount(), 0);  // control-code glyphs came back as glyphs
  EXPECT_FALSE(con().Screen().cursorVisible);
  // The restore ends by writing column 20 of row 4, which leaves the cursor one column further on.
  EXPECT_EQ(con().Screen().cursorRow, 4);
  EXPECT_EQ(con().Screen().cursorCol, 21);
}

class WindowContentTest : public ::testing::Test {
 protected:
  // Every cell gets the same shade glyph, so anything a window leaves behind stands out.
  WindowContentTest() : binding_(mem_.GetConsole()) {
    mem_.GetConsole().SetColours(0, 7);
    mem_.GetConsole().ClearScreen();
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        mem_.GetConsole().Locate(r, c);
        mem_.GetConsole().Write("\xB1");
      }
  }
  std::string Chars(int row, int first, int last) {
    std::string out;
    for (int c = first; c <= last; ++c) out += static_cast<char>(mem_.GetConsole().Screen().At(row, c).code);
    return out;
  }
  MemoryConsole mem_;
  // Declared after mem_, so it is built once the console exists and destroyed before it.
  ConsoleBinding binding_;
};

TEST_F(WindowContentTest, FramedWindowCoversBorderRowsAndColumns) {
  Table<Text> lines(0, 4);
  lines(1) = "top line";
  lines(2) = "0123456789";  // one character too many for the inside
  lines(3) = "abc";
  lines(4) = "bottom";
  mem_.SetKeyWaitHook([&] {
    EXPECT_EQ(Chars(10, 10, 20), "\xC9" + std::string(9, '\xCD') + "\xBB");
    // The literal is split because a hex escape takes in every hex digit that follows it; joined,
    // the digits would become part of the escape.
    EXPECT_EQ(Chars(11, 10, 20),
              "\xBA"
              "012345678\xBA");
    EXPECT_EQ(Chars(12, 10, 20),
              "\xBA"
              "abc      \xBA");
    EXPECT_EQ(mem_.GetConsole().Screen().At(12, 15).attr, 0x5F);
  });
  PopUpWindow(10, 13, 10, 20, 15, 5, lines, 1);
  EXPECT_EQ(Chars(11, 10, 20), std::string(11, '\xB1'));
}

// Text starts at left + 1, here column 79, with or without a frame. Column 78 therefore keeps its
// shade, and the unset second line still blanks columns 79 and 80.
TEST_F(WindowContentTest, UnframedWindowLeavesColumnLeftAlone) {
  Table<Text> lines(0, 2);
  lines(1) = "hi";
  mem_.GetConsole().ShowCursor(6, 7);
  mem_.SetKeyWaitHook([&] {
    EXPECT_EQ(Chars(24, 78, 80), "\xB1hi");
    EXPECT_EQ(Chars(25, 78, 80), "\xB1  ");
    EXPECT_EQ(mem_.GetConsole().Screen().At(25, 80).attr, 0x3F);
  });
  PopUpWindow(24, 25, 78, 80, 15, 3, lines, 0);
  EXPECT_EQ(Chars(24, 78, 80), "\xB1\xB1\xB1");
  EXPECT_EQ(Chars(25, 78, 80), "\xB1\xB1\xB1");
  EXPECT_EQ(Chars(1, 1, 3), "\xB1\xB1\xB1");  // no scroll
  // Unlike a framed window, this one never goes through DoubleFrame, which hides the cursor.
  EXPECT_TRUE(mem_.GetConsole().Screen().cursorVisible);
}

TEST_F(WindowContentTest, MissingLinesShowEmptyAndTwoWindowsLeaveNoTrace) {
  const ScreenState before = mem_.GetConsole().Screen();
  for (int i = 0; i < 2; ++i) {
    Table<Text> lines(0, 1);  // fewer lines than rows
    lines(1) = "only";
    PopUpWindow(5, 9, 30, 50, 15, 6, lines, 1);
  }
  // Only the cells are compared, as the cursor and the current colours may differ after a window.
  EXPECT_EQ(mem_.GetConsole().Screen().cells, before.cells);
}

TEST_F(WindowContentTest, ExtendedKeyIsConsumedWhole) {
  Table<Text> lines(0, 1);
  mem_.PushKeys({ExtendedKey(scan::kF1), CharKey('n')});
  PopUpWindow(5, 5, 30, 50, 15, 6, lines, 0);
  // Had part of the F1 key stayed in the queue, it would be read here ahead of the n.
  EXPECT_EQ(mem_.GetConsole().InKey(), "n");
}

struct WindowRefusal {
  const char* name;
  int top, bottom, left, right, fg, frame;
  ErrorKind kind;
  // True when the refusal comes after some drawing, so the cells must then differ from the earlier
  // copy.
  bool drawnBefore;
  const char* where = "PopUpWindow";  // the innermost routine, which refused
};

class WindowRefusals : public WindowContentTest, public ::testing::WithParamInterface<WindowRefusal> {};

TEST_P(WindowRefusals, RefusedBeforeDrawing) {
  const WindowRefusal& c = GetParam();
  const ScreenState before = mem_.GetConsole().Screen();
  // Large enough for the rows of every case, so a refusal comes from the rectangle or the colour
  // and not from too few lines.
  Table<Text> lines(0, 30);
  EXPECT_TRUE(Refused(
      [&] {
        PopUpWindow(static_cast<Int>(c.top), static_cast<Int>(c.bottom), static_cast<Int>(c.left),
                    static_cast<Int>(c.right), static_cast<Int>(c.fg), 1, lines, static_cast<Int>(c.frame));
      },
      c.kind, c.where));
  EXPECT_EQ(mem_.GetConsole().Screen().cells == before.cells, !c.drawnBefore) << c.name;
}

// Left 80 is refused because the text would start in column 81. The one-column frame passes
// PopUpWindow's own checks and is stopped inside DoubleFrame, after corners and sides are drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowRefusals,
    ::testing::Values(WindowRefusal{"bottom above top", 5, 4, 1, 10, 15, 0, ErrorKind::SubscriptOutOfRange, false},
                      WindowRefusal{"right left of left", 5, 6, 10, 9, 15, 0, ErrorKind::SubscriptOutOfRange, false},
                      WindowRefusal{"off the screen", 24, 26, 1, 10, 15, 0, ErrorKind::IllegalFunctionCall, false},
                      WindowRefusal{"left 80", 5, 6, 80, 80, 15, 0, ErrorKind::IllegalFunctionCall, false},
                      WindowRefusal{"bad colour", 5, 6, 1, 10, 32, 0, ErrorKind::IllegalFunctionCall, false},
                      WindowRefusal{"frame one column wide", 5, 7, 10, 10, 15, 1, ErrorKind::IllegalFunctionCall, true,
                                    "DoubleFrame"}));

#ifndef _WIN32
// The address space is capped through POSIX, so these run on POSIX systems only.
// A hostile rectangle is refused as a small one is, and before the save
// tables are made for it: the call runs in a child process whose address space
// is capped a little above what it already uses, so tables sized by the
// rectangle would fail to allocate there.
struct HostileWindow {
  const char* name;
  int top, bottom, left, right;
  ErrorKind kind;
};

class HostileWindows : public WindowContentTest, public ::testing::WithParamInterface<HostileWindow> {};

constexpr rlim_t kAddressSpaceHeadroom = rlim_t{64} << 20;

// The first number in statm is the process's total size in pages, so the cap is the present size
// plus 64 MiB. Status 4 keeps a failed setrlimit apart from the test's own 0 and 1.
void CapAddressSpace() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  const rlimit cap{pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + kAddressSpaceHeadroom, RLIM_INFINITY};
  if (setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(4);
}

// Exits with status 0 when refused with the wanted kind in PopUpWindow;
// otherwise says what happened (bad_alloc, another refusal, accepted) on the
// standard error the death test shows, and exits with 1.
[[noreturn]] void RunCapped(const HostileWindow& c) {
  // The cap has to be in place before the call, or large tables could still be allocated.
  CapAddressSpace();
  Table<Text> lines(0, 1);
  const ::testing::AssertionResult refused = Refused(
      [&] {
        PopUpWindow(static_cast<Int>(c.top), static_cast<Int>(c.bottom), static_cast<Int>(c.left),
                    static_cast<Int>(c.right), 15, 1, lines, 0);
      },
      c.kind, "PopUpWindow");
  if (!refused) std::fputs(refused.message(), stderr);
  std::_Exit(refused ? 0 : 1);
}

TEST_P(HostileWindows, RefusedWithoutAllocatingForTheRectangle) {
  // The capped code runs in a child process, so the limit ends with it and later tests keep their
  // full address space.
  EXPECT_EXIT(RunCapped(GetParam()), ::testing::ExitedWithCode(0), "") << GetParam().name;
}

constexpr int kIntMin = -32768, kIntMax = 32767;

// The first rectangle alone covers 32767 * 32767 cells, over a billion, far beyond the headroom.
// The last is both upside down and off the screen, and its expected kind shows that the order of
// the bounds is checked before the screen limits.
INSTANTIATE_TEST_SUITE_P(Cases, HostileWindows,
                         ::testing::Values(HostileWindow{"every positive row and column", 1, kIntMax, 1, kIntMax,
                                                         ErrorKind::IllegalFunctionCall},
                                           HostileWindow{"every row and column", kIntMin, kIntMax, kIntMin, kIntMax,
                                                         ErrorKind::IllegalFunctionCall},
                                           HostileWindow{"as large as a table may be", 1, 16384, 1, kIntMax,
                                                         ErrorKind::IllegalFunctionCall},
                                           HostileWindow{"upside down and off the screen", kIntMax, kIntMin, kIntMin,
                                                         kIntMax, ErrorKind::SubscriptOutOfRange}));
#endif

}  // namespace
}  // namespace fieldedit::testing
