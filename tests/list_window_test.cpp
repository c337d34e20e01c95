// SPDX-License-Identifier: MIT
// List windows: menus, radio lists and check lists on an in-memory console,
// compared as whole screens, glyphs and colours.
#include <fieldedit/screen/list_window.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/text.hpp>
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

constexpr int kEnter = 13, kEsc = 27;

// A screen of varied cells under the window, so the restore is seen.
void PaintBackground(Console& console) {
  // Codes run from 33 to 122 and the background colour stays in 0..7. Cell 10, 27 gets code 33 +
  // 97 % 90 = 40, foreground 37 % 16 = 5 and background 270 % 8 = 6. Neighbours in a row differ in
  // glyph and foreground, so cells put back one column off would show.
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      console.Locate(r, c);
      console.SetColours((r + c) % 16, (r * c) % 8);
      console.WriteGlyphs(CharOf(33 + (r * 7 + c) % 90));
    }
}

// What the screen shows: the window's rows (UTF-8) at top, left over the
// background, and the colours: 'w' the window's, 'h' the highlight's, other
// cells as the background left them.
struct Picture {
  int top, left;
  std::vector<std::string> rows;
  std::vector<std::string> colours;  // one per row, as wide as the window
};

// The codes whose glyphs a row of UTF-8 shows, control-code glyphs such as
// the arrows among them.
Text GlyphCodes(const std::string& utf8) {
  Text codes;
  // Takes the longest glyph that matches at this byte and moves on by its length: the three bytes
  // of ║ become the single code 186. One code per screen cell is what lets ExpectScreen index
  // glyphs and colours by the same column.
  for (std::size_t at = 0; at < utf8.size();) {
    int best = -1;
    std::size_t length = 0;
    for (int code = 1; code <= 255; ++code) {
      const std::string_view glyph = Cp437Utf8(static_cast<std::uint8_t>(code));
      // The strict comparison keeps the lowest code among glyphs of equal length and never accepts
      // an empty one, so a match always moves the position on.
      if (glyph.size() > length && utf8.compare(at, glyph.size(), glyph) == 0) best = code, length = glyph.size();
    }
    // A character with no code would leave length at 0 and the loop standing still, so a mistyped
    // picture ends the test here.
    if (best < 0) throw std::invalid_argument("no glyph for the row at " + std::to_string(at));
    codes += static_cast<char>(best);
    at += length;
  }
  return codes;
}

// Draws the wanted screen on a second console, background first and the window over it, and
// compares that with what the list drew. Cells outside the picture are therefore checked too: a
// list that writes beyond its frame fails.
void ExpectScreen(MemoryConsole& mem, const ScreenState& background, const Picture& want, Colours window,
                  Colours highlight, const std::string& when) {
  MemoryConsole expected;
  Console& console = expected.GetConsole();
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const Cell cell = background.At(r, c);
      console.Locate(r, c);
      // The attribute holds the foreground in its low four bits and the background in the three
      // above them: 101 splits into 5 and 6.
      console.SetColours(cell.attr % 16, cell.attr / 16 % 8);
      console.WriteGlyphs(CharOf(cell.code));
    }
  for (std::size_t k = 0; k < want.rows.size(); ++k) {
    const int row = want.top + static_cast<int>(k);
    const std::string& colours = want.colours[k];
    const Text glyphs = GlyphCodes(want.rows[k]);
    // The colour string sets the width, so a picture's row and its colour string must cover the
    // same number of cells.
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const Colours cell = colours[i] == 'h' ? highlight : window;
      console.Locate(row, want.left + static_cast<int>(i));
      console.SetColours(cell.fg, cell.bg);
      console.WriteGlyphs(glyphs.substr(i, 1));
    }
  }
  // The text goes first because its failure is readable as a screen. The cells compared after it
  // hold the attributes as well; the cursor is in neither comparison.
  EXPECT_EQ(mem.ScreenText(), expected.ScreenText()) << when;
  EXPECT_EQ(mem.GetConsole().Screen().cells, console.Screen().cells) << when << ": the colours differ";
}

// Five items on three list rows, so the list has to scroll. Cheese starts out marked, which the
// Esc and refusal tests below rely on too.
ListWindow Toppings() {
  return ListWindow{.kind = ListKind::Check,
                    .title = "Toppings",
                    .text = {"Choose what goes on it:"},
                    .items = {{"cheese", "Käse", true},
                              {"ham", "Schinken"},
                              {"olives", "Oliven"},
                              {"onion", "Zwiebeln"},
                              {"pepper", "Paprika"}},
                    .listRows = 3};
}

// The toppings window at 10, 27 with three list rows, the highlight on one.
Picture ToppingsShowing(const std::string& first, const std::string& second, const std::string& third,
                        int highlighted) {
  // Centred on 25 by 80: seven rows leave 18, so the top is 9 + 1 = 10, and 27 columns leave 53,
  // so the left is 26 + 1 = 27. The width comes from the 23 characters of the text line, a blank
  // on either side and the frame.
  Picture picture{10,
                  27,
                  {"╔═══════ Toppings ════════╗", "║ Choose what goes on it: ║", "║                         ║", first, second,
                   third, "╚═════════════════════════╝"},
                  std::vector<std::string>(7, std::string(27, 'w'))};
  // The number counts rows shown, not items: pepper is item 4 but stands on row 2 after scrolling.
  // The first three picture rows are the title, the text and a blank. The highlight leaves the
  // frame alone, its scroll arrows included.
  picture.colours[static_cast<std::size_t>(3 + highlighted)] = "w" + std::string(25, 'h') + "w";
  return picture;
}

TEST(CheckList, MarksScrollsAndPutsTheScreenBack) {
  MemoryConsole mem;
  PaintBackground(mem.GetConsole());
  const ScreenState background = mem.GetConsole().Screen();
  const ListWindow list = Toppings();
  const auto expect = [&](const Picture& picture, const char* when) {
    ExpectScreen(mem, background, picture, list.colours, list.highlightColours, when);
  };
  // One entry per key pushed below. An entry runs while the list waits for its key, so it sees the
  // work of the keys before it: the third sees Down and Space, the fourth also End. The empty
  // entry keeps the two in step.
  const std::vector<std::function<void()>> checks = {
      [&] {
        expect(ToppingsShowing("║ [X] cheese  Käse        ║", "║ [ ] ham     Schinken    ║",
                               "║ [ ] olives  Oliven      ↓", 0),
               "at the start");
      },
      [] {},  // Down
      [&] {
        expect(ToppingsShowing("║ [X] cheese  Käse        ║", "║ [X] ham     Schinken    ║",
                               "║ [ ] olives  Oliven      ↓", 1),
               "ham marked");
      },
      [&] {
        // End highlights item 4, and with three rows the list then starts at item 2. The arrow
        // moves to the top row, as there are items above and none below.
        expect(ToppingsShowing("║ [ ] olives  Oliven      ↑", "║ [ ] onion   Zwiebeln    ║",
                               "║ [ ] pepper  Paprika     ║", 2),
               "scrolled to the end");
      }};
  std::size_t wait = 0;
  mem.SetKeyWaitHook([&] {
    if (wait < checks.size()) checks[wait++]();
  });
  mem.PushKeys({ExtendedKey(scan::kDown), CharKey(' '), ExtendedKey(scan::kEnd), CharKey(kEnter)});
  const ListResult result = RunList(mem.GetConsole(), list);
  // The pictures are compared only inside the hook, so without this count a list that waited for
  // too few keys would pass unchecked.
  EXPECT_EQ(wait, checks.size());
  EXPECT_FALSE(result.cancelled);
  // The highlight ends on pepper, yet the answer is the marked items in list order: in a check
  // list Enter does not add the highlighted one.
  EXPECT_EQ(result.current, 4);
  EXPECT_EQ(result.chosen, (std::vector<int>{0, 1}));
  EXPECT_EQ(result.tags, (std::vector<std::string>{"cheese", "ham"}));
  EXPECT_EQ(mem.GetConsole().Screen().cells, background.cells);
  EXPECT_EQ(mem.BeepCount(), 0);
}

// Two tags begin with l and they are not neighbours, which gives the hot keys something to step
// between.
ListWindow Orders() {
  return ListWindow{.kind = ListKind::Menu,
                    .title = "Orders",
                    .items = {{"add", "Enter an order"}, {"list", "List the orders"}, {"quit", "Quit"},
                              {"label", "Print labels"}}};
}

TEST(Menu, HotKeysJumpByTagAndEnterTakesTheHighlightedItem) {
  MemoryConsole mem;
  const ScreenState background = mem.GetConsole().Screen();
  const ListWindow list = Orders();
  bool seen = false;
  // The hook runs at each wait for a key, and only the first still shows the menu as it opened,
  // with the highlight on item 0.
  mem.SetKeyWaitHook([&] {
    if (seen) return;
    seen = true;
    const std::string h = "w" + std::string(24, 'h') + "w", w(26, 'w');
    ExpectScreen(mem, background,
                 {10,
                  28,
                  {"╔════════ Orders ════════╗", "║ add    Enter an order  ║", "║ list   List the orders ║",
                   "║ quit   Quit            ║", "║ label  Print labels    ║", "╚════════════════════════╝"},
                  {w, h, w, w, w, w}},
                 list.colours, list.highlightColours, "the menu");
  });
  // l: list, L again: label (round from the one highlighted), q: quit, x: no tag, a beep.
  mem.PushKeys({CharKey('l'), CharKey('L'), CharKey('x'), CharKey('Q'), CharKey(kEnter)});
  const ListResult result = RunList(mem.GetConsole(), list);
  // Quit stands above label, so Q typed on item 3 had to go past the end and round to item 2.
  EXPECT_EQ(result.chosen, std::vector<int>{2});
  EXPECT_EQ(result.tags, std::vector<std::string>{"quit"});
  EXPECT_EQ(mem.BeepCount(), 1);
}

TEST(Menu, WithoutTagsShowsTheTextsJumpsByThemAndStillAnswersWithTheTag) {
  MemoryConsole mem;
  ListWindow list = Orders();
  list.showTags = false;
  std::string row;
  mem.SetKeyWaitHook([&] {
    if (row.empty()) row = mem.RowText(11);
  });
  // No tag begins with p, so only a search through the texts can reach "Print labels", item 3.
  mem.PushKeys({CharKey('p'), CharKey(kEnter)});
  const ListResult result = RunList(mem.GetConsole(), list);
  // Without the tag column the longest text, 15 characters, makes the window 19 wide. That leaves
  // 61 columns, 30 on the left and the odd one on the right.
  EXPECT_EQ(row, std::string(30, ' ') + "║ Enter an order  ║" + std::string(31, ' '));
  EXPECT_EQ(result.tags, std::vector<std::string>{"label"});
}

// The (hidden) cursor follows the highlight, on the item's first character,
// for screen readers.
TEST(Menu, TheCursorStandsOnTheHighlightedItem) {
  MemoryConsole mem;
  std::vector<std::pair<int, int>> cursor;
  mem.SetKeyWaitHook([&] {
    const ScreenState& screen = mem.GetConsole().Screen();
    cursor.emplace_back(screen.cursorRow, screen.cursorCol);
  });
  mem.PushKeys({Key::Extended(scan::kDown).Report(), Key::Extended(scan::kEnd).Report(), CharKey('a'),
                CharKey(kEnter)});
  RunList(mem.GetConsole(), Orders());
  // One position per wait: at the start, then after Down, End and the letter a. Rows are 11 plus
  // the item's index, and column 30 is the window's left edge, 28, plus the frame and a blank.
  EXPECT_EQ(cursor, (std::vector<std::pair<int, int>>{{11, 30}, {12, 30}, {14, 30}, {11, 30}}));
}

// Foot rows under the list for the caller's buttons, drawn by its paint hook
// where the window is; its key hook takes keys first and can end the list.
TEST(Menu, FootRowsAndHooksLeaveRoomAndTakeKeysFirst) {
  MemoryConsole mem;
  ListWindow list = Orders();
  // Two foot rows make the window eight rows high, from 9 to 16. The items take 10 to 13 and the
  // foot 14 and 15, so bottom - 1 is the last foot row.
  list.footRows = 2;
  std::vector<int> footAt;
  list.paintHook = [&](const Window& placed) {
    footAt.push_back(placed.bottom - 1);
    mem.GetConsole().Locate(placed.bottom - 1, placed.left + 2);
    mem.GetConsole().Write("<Ok>");
  };
  int tabs = 0;
  list.keyHook = [&](const Key& key) {
    // The first Tab is swallowed and the list keeps running; the second ends it. Down gets the
    // default answer, so the list still moves its own highlight.
    if (key.IsChar(9)) return ++tabs == 1 ? ListKeyAnswer::Taken : ListKeyAnswer::Cancel;
    return ListKeyAnswer::Default;
  };
  std::string foot;
  mem.SetKeyWaitHook([&] {
    if (foot.empty()) foot = mem.RowText(15);
  });
  mem.PushKeys({CharKey(9), Key::Extended(scan::kDown).Report(), CharKey(9)});
  const ListResult result = RunList(mem.GetConsole(), list);
  // A single entry: the paint hook ran once for the window and not again when the highlight moved.
  EXPECT_EQ(footAt, std::vector<int>{15});
  EXPECT_EQ(foot, std::string(27, ' ') + "║ <Ok>                   ║" + std::string(27, ' '));
  EXPECT_TRUE(result.cancelled);
  // Cancelling through the key hook still reports where the highlight stood, here on item 1 after
  // Down.
  EXPECT_EQ(result.current, 1);
  EXPECT_EQ(mem.BeepCount(), 0);
}

TEST(RadioList, SpaceMovesTheOneMarkAndTheDefaultItemIsHighlighted) {
  MemoryConsole mem;
  // The mark is on courier and the highlight on pickup, so the two cannot be mistaken for each
  // other. Space acts on the highlighted item.
  ListWindow list{.kind = ListKind::Radio,
                  .items = {{"post", "", false}, {"courier", "", true}, {"pickup", "", false}},
                  .current = 2};
  std::string shown;
  mem.SetKeyWaitHook([&] {
    // Taken at the first wait, before Space, so the mark is still on courier.
    if (shown.empty()) shown = mem.RowText(12) + "\n" + mem.RowText(13) + "\n" + mem.RowText(14);
  });
  mem.PushKeys({CharKey(' '), CharKey(kEnter)});
  const ListResult result = RunList(mem.GetConsole(), list);
  const std::string before(32, ' '), after(33, ' ');
  EXPECT_EQ(shown, before + "║ ( ) post    ║" + after + "\n" + before + "║ (*) courier ║" + after + "\n" + before +
                       "║ ( ) pickup  ║" + after);
  EXPECT_EQ(result.chosen, std::vector<int>{2});
  EXPECT_EQ(result.tags, std::vector<std::string>{"pickup"});
}

TEST(ListWindowEsc, CancelsAndIsToldApartUnlessTheListForbidsIt) {
  MemoryConsole mem;
  ListWindow list = Toppings();
  mem.PushKeys({ExtendedKey(scan::kDown), CharKey(kEsc)});
  const ListResult cancelled = RunList(mem.GetConsole(), list);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.current, 1);
  // Cheese was marked all along, but a cancelled list returns no choice; only the highlight's
  // place is kept.
  EXPECT_TRUE(cancelled.chosen.empty());
  list.escCancels = false;
  mem.PushKeys({CharKey(kEsc), CharKey(kEnter)});
  const ListResult kept = RunList(mem.GetConsole(), list);
  EXPECT_FALSE(kept.cancelled);
  EXPECT_EQ(kept.tags, std::vector<std::string>{"cheese"});
  // Both runs used this console, so the count is for all four keys: the one beep is for the Esc
  // that was refused.
  EXPECT_EQ(mem.BeepCount(), 1);
}

// A drop-down's window: where its top-left corner lands for a cell.
struct DropDown {
  const char* name;
  ListKind kind;
  int items, nearRow, nearCol;
  int top, left, width;  // the window's, frame included
};

class NearACell : public ::testing::TestWithParam<DropDown> {};

TEST_P(NearACell, OpensUnderTheCellOrOverItOrCentred) {
  const DropDown& c = GetParam();
  ListWindow list{.kind = c.kind, .nearRow = c.nearRow, .nearCol = c.nearCol};
  // The texts are empty, so the longest tag sets the width: "item0" gives 5 + 4 = 9, and twelve
  // items reach "item10" and 10. A radio list's marks add 4, which makes 13.
  for (int i = 0; i < c.items; ++i) list.items.push_back({"item" + std::to_string(i), ""});
  MemoryConsole mem;
  const ScreenState before = mem.GetConsole().Screen();
  ScreenState shown;
  mem.SetKeyWaitHook([&] { shown = mem.GetConsole().Screen(); });
  mem.PushKey(CharKey(kEsc));
  RunList(mem.GetConsole(), list);
  // The codes of ╔ and ╗. Finding both in their places fixes the window's top, left edge and
  // width.
  EXPECT_EQ(shown.At(c.top, c.left).code, 0xC9);
  EXPECT_EQ(shown.At(c.top, c.left + c.width - 1).code, 0xBB);
  EXPECT_EQ(mem.GetConsole().Screen().cells, before.cells);
}

// Six rows under row 19 are 20..25 and just fit. Under row 20 they would reach 26, so the window
// goes above, on 14..19. Column 78 would put the left edge at 76 and the right at 84, so it moves
// back to 72. Twelve items need 14 rows, which fit neither below row 12 nor above it: the top
// becomes 6, centred, while the left edge still follows the cell, 10 - 2 = 8.
INSTANTIATE_TEST_SUITE_P(
    Cells, NearACell,
    // A menu of 4 is 6 rows high, its items 2 columns right of the corner (6 after a radio list's marks).
    ::testing::Values(DropDown{"under the cell", ListKind::Menu, 4, 6, 10, 7, 8, 9},
                      DropDown{"on the last rows", ListKind::Menu, 4, 19, 10, 20, 8, 9},
                      DropDown{"over the cell with no room below", ListKind::Menu, 4, 20, 10, 14, 8, 9},
                      DropDown{"moved left at the right edge", ListKind::Menu, 4, 6, 78, 7, 72, 9},
                      DropDown{"moved right at the left edge", ListKind::Menu, 4, 6, 1, 7, 1, 9},
                      DropDown{"a radio list's items under the cell", ListKind::Radio, 4, 6, 10, 7, 4, 13},
                      DropDown{"rows centred where neither fits", ListKind::Menu, 12, 12, 10, 6, 8, 10}),
    CaseTestName());

// A list longer than the screen: 40 items on the 23 rows a frame leaves.
struct Navigation {
  const char* name;
  std::vector<KeyReport> keys;
  int current;
  std::string firstRow;  // the item on the list's first row
};

class LongList : public ::testing::TestWithParam<Navigation> {};

TEST_P(LongList, KeysMoveTheHighlightAndScroll) {
  ListWindow list;
  for (int i = 0; i < 40; ++i) list.items.push_back({"item" + std::to_string(i), ""});
  MemoryConsole mem;
  std::string firstRow;
  mem.SetKeyWaitHook([&] {
    // With one key pending only Enter is left, so this is the screen after the case's own keys.
    // Row 1 is the frame, row 2 the first item shown.
    if (mem.PendingKeys() == 1) firstRow = mem.RowText(2);
  });
  for (const KeyReport& key : GetParam().keys) mem.PushKey(key);
  mem.PushKey(CharKey(kEnter));
  const ListResult result = RunList(mem.GetConsole(), list);
  EXPECT_EQ(result.current, GetParam().current);
  EXPECT_EQ(result.chosen, std::vector<int>{GetParam().current});
  // The wanted text ends in a blank so that "item1 " does not match item10 or item17.
  EXPECT_NE(firstRow.find(GetParam().firstRow), std::string::npos) << firstRow;
}

// A page is the 23 rows shown, and the list scrolls no further than the highlight needs. Page down
// from 0 gives 23 with item 1 on top; a second stops at 39, with 39 - 22 = 17 on top. Page up from
// 39 gives 16, one above the first row shown, so 16 becomes the top.
INSTANTIATE_TEST_SUITE_P(
    Keys, LongList,
    ::testing::Values(Navigation{"up at the top stays", {ExtendedKey(scan::kUp)}, 0, "item0 "},
                      Navigation{"down", {ExtendedKey(scan::kDown), ExtendedKey(scan::kDown)}, 2, "item0 "},
                      Navigation{"page down", {ExtendedKey(scan::kPgDn)}, 23, "item1 "},
                      Navigation{"page down twice stops at the end",
                                 {ExtendedKey(scan::kPgDn), ExtendedKey(scan::kPgDn)}, 39, "item17 "},
                      Navigation{"end then page up", {ExtendedKey(scan::kEnd), ExtendedKey(scan::kPgUp)}, 16, "item16 "},
                      Navigation{"end then home", {ExtendedKey(scan::kEnd), ExtendedKey(scan::kHome)}, 0, "item0 "},
                      Navigation{"a letter goes round to the next tag", {CharKey('i'), CharKey('I')}, 2, "item0 "},
                      Navigation{"down at the bottom row scrolls one",
                                 std::vector<KeyReport>(23, ExtendedKey(scan::kDown)), 23, "item1 "}),
    CaseTestName());

struct BadList {
  const char* name;
  // Changes a list that is otherwise valid, so the message can only come from the rule the case
  // breaks.
  std::function<void(ListWindow&)> spoil;
  const char* message;
};

class ListRefusal : public ::testing::TestWithParam<BadList> {};

TEST_P(ListRefusal, ThrowsBeforeDrawing) {
  MemoryConsole mem;
  ListWindow list = Toppings();
  GetParam().spoil(list);
  EXPECT_EQ(DescriptionRefusal([&] { RunList(mem.GetConsole(), list); }), GetParam().message);
  // The description is checked before the first draw, so a refused list leaves the screen as it
  // was.
  EXPECT_EQ(mem.PresentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ListRefusal,
    ::testing::Values(
        BadList{"no items", [](ListWindow& l) { l.items.clear(); }, "list: no items"},
        BadList{"current past the end", [](ListWindow& l) { l.current = 5; }, "list: current outside 0..4"},
        BadList{"two marks in a radio list",
                [](ListWindow& l) {
                  // Cheese is already marked, so marking item 3 makes two. A check list allows
                  // that, hence the change of kind.
                  l.kind = ListKind::Radio;
                  l.items[3].marked = true;
                },
                "list: more than one item marked in a radio list"},
        BadList{"a tag that is not UTF-8", [](ListWindow& l) { l.items[2].tag = "\xE2\x82"; },
                "items[2]: tag is not UTF-8 (byte 0xE2 at offset 0)"},
        BadList{"rows below 0", [](ListWindow& l) { l.listRows = -1; }, "list: listRows below 0"},
        BadList{"a cell off the screen to open near", [](ListWindow& l) { l.nearRow = 26, l.nearCol = 1; },
                "list: nearRow, nearCol not a cell of the screen"},
        BadList{"half a cell to open near", [](ListWindow& l) { l.nearCol = 5; },
                "list: nearRow, nearCol not a cell of the screen"},
        BadList{"a rectangle with no row for the items",
                [](ListWindow& l) {
                  // Four rows less two for the frame leave two, and the text line and the blank
                  // under it use both.
                  l.top = 5, l.bottom = 8, l.left = 10, l.right = 40;
                },
                "list: the rectangle leaves no row or column for the items"},
        BadList{"a rectangle off the screen",
                [](ListWindow& l) {
                  l.top = 20, l.bottom = 27, l.left = 10, l.right = 40;
                },
                "window: a cell off the screen (rows 1..25, columns 1..80)"},
        BadList{"a rectangle from the least int",
                [](ListWindow& l) {
                  // The bounds have to be tested before a size is worked out from them:
                  // subtracting the least int can overflow, which is undefined for int.
                  l.top = l.left = std::numeric_limits<int>::min();
                },
                "window: a cell off the screen (rows 1..25, columns 1..80)"}),
    CaseTestName());

}  // namespace
}  // namespace fieldedit::testing
