// SPDX-License-Identifier: MIT
// Consoles of other sizes than 80 x 25, and consoles that follow their view:
// bounds, resizes as key reports, and forms and windows kept across resizes.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/placement.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/list_window.hpp>
#include <fieldedit/screen/window.hpp>
#include <fieldedit/terminal/renderer.hpp>
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

ConsoleSize FollowingFrom(ScreenSize view, ScreenSize minimum = kSmallestScreen) {
  ConsoleSize sizing = ConsoleSize::FollowView(minimum);
  sizing.size = view;
  return sizing;
}

struct SizeCase {
  const char* name;
  ConsoleSize sizing;
  ScreenSize want;
};

class SizedConsole : public ::testing::TestWithParam<SizeCase> {};

// The operations' bounds are the console's size, and its last row never
// scrolls, whatever the size.
TEST_P(SizedConsole, BoundsAndScrollingFollowTheSize) {
  MemoryConsole mem(GetParam().sizing);
  Console& console = mem.GetConsole();
  const ScreenSize want = GetParam().want;
  ASSERT_EQ(console.Size(), want);
  EXPECT_NO_THROW(console.Locate(want.rows, want.cols));
  EXPECT_THROW(console.Locate(want.rows + 1, 1), ConsoleError);
  EXPECT_THROW(console.Locate(1, want.cols + 1), ConsoleError);
  EXPECT_THROW(console.CellChar(1, want.cols + 1), ConsoleError);
  EXPECT_EQ(mem.ScreenText().size(), static_cast<std::size_t>((want.cols + 1) * want.rows));
  console.Locate(1, 1);
  console.Write("top");
  console.Locate(want.rows, want.cols);
  console.Write("x");
  EXPECT_EQ(console.Screen().cursorCol, want.cols + 1);  // waits past the row's end
  EXPECT_EQ(console.CellChar(1, 1), 't');
  console.Locate(want.rows, 1);
  console.WriteLine("");
  EXPECT_EQ(console.Screen().cursorRow, want.rows - 1);
  EXPECT_EQ(console.CellChar(want.rows, want.cols), 'x');  // the last row stays
  EXPECT_NE(console.CellChar(1, 1), 't');                  // the others scrolled
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizedConsole,
    ::testing::Values(SizeCase{"default", {}, {80, 25}}, SizeCase{"fixed 132x43", ConsoleSize::Fixed({132, 43}), {132, 43}},
                      SizeCase{"smallest", ConsoleSize::Fixed(kSmallestScreen), kSmallestScreen},
                      SizeCase{"following 200x60", FollowingFrom({200, 60}), {200, 60}},
                      SizeCase{"following a tiny view", FollowingFrom({3, 2}), kSmallestScreen},
                      SizeCase{"following a huge view", FollowingFrom({5000, 3000}), kLargestScreen},
                      SizeCase{"following below the program's minimum", FollowingFrom({60, 10}, {65, 15}), {65, 15}}),
    CaseTestName());

TEST(ConsoleSize, RefusesSizesOutsideTheLimits) {
  MemoryConsole mem;
  for (const ScreenSize size : {ScreenSize{19, 25}, ScreenSize{80, 4}, ScreenSize{1001, 25}, ScreenSize{80, 501}})
    EXPECT_THROW(Console(mem, ConsoleSize::Fixed(size)), std::invalid_argument) << size.cols << "x" << size.rows;
  EXPECT_THROW(Console(mem, ConsoleSize::FollowView({2000, 10})), std::invalid_argument);
}

TEST(ConsoleSize, ResizeKeepsTheCellsBothSizesHaveAndBlanksTheNewInTheCurrentColours) {
  MemoryConsole mem(FollowingFrom({30, 10}));
  Console& console = mem.GetConsole();
  console.SetColours(14, 1);
  console.Locate(10, 30);
  console.Write("z");
  console.Locate(2, 3);
  console.Write("kept");
  console.SetColours(2, 4);
  mem.PushResize({25, 12});
  mem.PushResize({40, 20});
  EXPECT_EQ(console.NextKeyReport(), ExtendedKey(scan::kResize));
  EXPECT_EQ(console.Size(), (ScreenSize{25, 12}));
  EXPECT_EQ(console.NextKeyReport(), ExtendedKey(scan::kResize));
  EXPECT_EQ(console.Size(), (ScreenSize{40, 20}));
  EXPECT_EQ(mem.RowText(2).substr(0, 7), "  kept ");
  EXPECT_EQ(console.CellAttr(2, 3), 0x1e);
  EXPECT_EQ(console.CellChar(10, 30), ' ');  // cut off at 25 columns, not brought back
  EXPECT_EQ(console.CellAttr(20, 40), 0x42);
  EXPECT_EQ(console.Screen().cursorRow, 2);
  EXPECT_EQ(console.Screen().cursorCol, 7);
}

TEST(ConsoleSize, OnlyAConsoleThatFollowsItsViewHearsOfAResize) {
  MemoryConsole fixed;
  fixed.PushResize({100, 40});
  fixed.PushKey(CharKey('a'));
  EXPECT_EQ(fixed.GetConsole().NextKeyReport(), "a");
  EXPECT_EQ(fixed.GetConsole().Size(), (ScreenSize{80, 25}));
  fixed.PushResize({100, 40});
  EXPECT_EQ(fixed.GetConsole().InKey(), "");

  MemoryConsole following(FollowingFrom({80, 25}));
  std::vector<ScreenSize> told;
  following.GetConsole().SetResizeHandler([&](ScreenSize size) { told.push_back(size); });
  following.PushResize({100, 40});
  following.PushKey(CharKey('a'));
  EXPECT_EQ(following.GetConsole().InKey(), ExtendedKey(scan::kResize));
  EXPECT_EQ(following.GetConsole().InKey(), "a");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], (ScreenSize{100, 40}));
}

struct PlaceCase {
  const char* name;
  Placement placement;
  ScreenSize block, screen;
  Position want;
};

class Placing : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placing, PutsTheBlockWhereThePlacementSays) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(Place(c.placement, c.block, c.screen), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, Placing,
    ::testing::Values(PlaceCase{"centred", Placement::Centred(), {20, 5}, {80, 25}, {11, 31}},
                      PlaceCase{"centred, odd room rounds up and left", Placement::Centred(), {21, 4}, {80, 25}, {11, 30}},
                      PlaceCase{"top left", Placement::Anchored(Anchor::Start, Anchor::Start), {20, 5}, {80, 25}, {1, 1}},
                      PlaceCase{"bottom right", Placement::Anchored(Anchor::End, Anchor::End), {20, 5}, {200, 60}, {56, 181}},
                      PlaceCase{"top, centred across", Placement::Anchored(Anchor::Start, Anchor::Centre), {20, 5}, {132, 43}, {1, 57}},
                      PlaceCase{"larger than the screen", Placement::Centred(), {90, 30}, {80, 25}, {1, 1}}),
    CaseTestName());

// The program's own screen, drawn at any size: a row of dots round the edge.
void PaintBackground(Console& console) {
  console.SetColours(7, 0);
  console.ClearScreen();
  console.Locate(1, 1);
  console.Write(std::string(static_cast<std::size_t>(console.Width()), '.'));
  console.Locate(console.Height(), 1);
  console.Write(std::string(static_cast<std::size_t>(console.Width() - 1), '.'));
}

Form CentredForm() {
  Form form;
  form.placement = Placement::Centred();
  form.area = ScreenSize{30, 5};
  form.messageRow = 5;
  Field name;
  name.row = 2;
  name.col = 5;
  name.length = 12;
  Field code = name;
  code.row = 4;
  code.length = 4;
  code.validate = [](const std::string& text) -> std::optional<std::string> {
    if (text.size() == 4) return std::nullopt;
    return "four characters";
  };
  form.fields = {name, code};
  return form;
}

// The same form with what else a form may draw: a title, labels and help on
// a help line, all laid out in its area.
Form LabelledForm() {
  Form form = CentredForm();
  form.title = "Order";
  form.titleRow = 1;
  form.labels = {{2, 1, "Name", {}}, {4, 1, "Code", {}}};
  form.helpRow = 3;
  form.fields[0].help = "Your name";
  form.fields[1].help = "Four characters";
  return form;
}

ListWindow CentredList() {
  ListWindow list;
  list.title = "Pick";
  list.items = {{"a", "Apples", false}, {"b", "Bananas", false}, {"c", "Cherries", false}};
  return list;
}

Window CentredHelp() {
  Window help;
  help.bottom = 4;
  help.right = 24;
  help.lines = {"", " Help for this field"};
  help.placement = Placement::Centred();
  return help;
}

struct Run {
  std::vector<Cell> cells;
  std::string text;
  FormResult result;
};

// The form on a following console with the program's background, F1 opening
// a window over it (the help window unless given); resizes come where the
// keys hold kResize. The screen is taken at the window's last wait and at
// the end.
struct StormRun {
  Run atHelp, atEnd;
};

const KeyReport kResize = ExtendedKey(scan::kResize);

StormRun RunFormWithHelp(ScreenSize view, const std::vector<KeyReport>& keys, const std::vector<ScreenSize>& sizes,
                         Form form = CentredForm(),
                         std::function<void(Console&)> open = [](Console& c) { ShowWindow(c, CentredHelp()); },
                         std::size_t pendingAtShot = 1) {
  MemoryConsole mem(FollowingFrom(view));
  Console& console = mem.GetConsole();
  mem.PushKeysAndResizes(keys, sizes);
  console.SetResizeHandler([&](ScreenSize) { PaintBackground(console); });
  PaintBackground(console);
  StormRun run;
  form.keyHook = [&](const Key& key, int) -> std::optional<Key> {
    if (!key.IsExtended(scan::kF1)) return key;
    mem.SetKeyWaitHook([&] {
      if (mem.PendingKeys() != pendingAtShot) return;
      run.atHelp = {console.Screen().cells, mem.ScreenText(), {}};
      mem.SetKeyWaitHook(nullptr);
    });
    open(console);
    return std::nullopt;
  };
  run.atEnd.result = RunForm(console, form);
  run.atEnd.cells = console.Screen().cells;
  run.atEnd.text = mem.ScreenText();
  return run;
}

std::vector<KeyReport> Keys(const std::string& typed) {
  std::vector<KeyReport> keys;
  for (const char ch : typed) keys.push_back(ch == '?' ? ExtendedKey(scan::kF1) : ch == '!' ? kResize : CharKey(ch));
  return keys;
}

// A window over a form, both open through a storm of resizes: the help
// window shows as it would have at the last size, and when it and the form
// close the screen is the one drawn at that size without any resize.
TEST(ResizeStorm, FormAndWindowAreLaidOutAgainAndGiveBackTheScreen) {
  std::vector<ScreenSize> storm;
  for (int i = 0; i < 30; ++i) storm.push_back({20 + (i * 53) % 200, 5 + (i * 29) % 70});
  storm.push_back({132, 43});
  const std::string stormKeys(storm.size(), '!');
  const std::vector<KeyReport> keys = Keys("ada\r12\r?" + stormKeys + " 34\r");
  const StormRun resized = RunFormWithHelp({80, 25}, keys, storm);
  const StormRun fresh = RunFormWithHelp({132, 43}, Keys("ada\r12\r? 34\r"), {});
  EXPECT_TRUE(resized.atHelp.cells == fresh.atHelp.cells) << resized.atHelp.text << "\nwanted\n" << fresh.atHelp.text;
  EXPECT_TRUE(resized.atEnd.cells == fresh.atEnd.cells) << resized.atEnd.text << "\nwanted\n" << fresh.atEnd.text;
  EXPECT_EQ(resized.atEnd.result.texts, (std::vector<std::string>{"ada", "1234"}));
  EXPECT_EQ(resized.atEnd.result.ending, Ending::Normal);
}

// The same with a list window open over a form with a title, labels and a
// help line: the list is centred again at each size, its highlight kept.
TEST(ResizeStorm, FormAndListWindowAreLaidOutAgainAndGiveBackTheScreen) {
  std::vector<ScreenSize> storm;
  for (int i = 0; i < 30; ++i) storm.push_back({20 + (i * 53) % 200, 5 + (i * 29) % 70});
  storm.push_back({132, 43});
  ListResult picked;
  auto list = [&picked](Console& c) { picked = RunList(c, CentredList()); };
  std::vector<KeyReport> keys = Keys("ada\r12\r?");
  keys.push_back(ExtendedKey(scan::kDown));
  for (std::size_t i = 0; i < storm.size(); ++i) keys.push_back(kResize);
  for (const KeyReport& key : Keys("\r34\r")) keys.push_back(key);
  // The shot: the list's wait for the Enter that closes it.
  const StormRun resized = RunFormWithHelp({80, 25}, keys, storm, LabelledForm(), list, 4);
  EXPECT_EQ(picked.chosen, std::vector<int>{1});
  std::vector<KeyReport> calm = Keys("ada\r12\r?");
  calm.push_back(ExtendedKey(scan::kDown));
  for (const KeyReport& key : Keys("\r34\r")) calm.push_back(key);
  const StormRun fresh = RunFormWithHelp({132, 43}, calm, {}, LabelledForm(), list, 4);
  EXPECT_NE(fresh.atHelp.text.find("Pick"), std::string::npos) << fresh.atHelp.text;
  EXPECT_NE(fresh.atHelp.text.find("Four ch"), std::string::npos) << fresh.atHelp.text;  // the help line
  EXPECT_TRUE(resized.atHelp.cells == fresh.atHelp.cells) << resized.atHelp.text << "\nwanted\n" << fresh.atHelp.text;
  EXPECT_TRUE(resized.atEnd.cells == fresh.atEnd.cells) << resized.atEnd.text << "\nwanted\n" << fresh.atEnd.text;
  EXPECT_EQ(resized.atEnd.result.texts, (std::vector<std::string>{"ada", "1234"}));
}

// With no resize handler to draw the program's screen again, what the window
// and the form covered comes back from what they saved: after a resize they
// leave no trace of where they were.
TEST(ResizeStorm, WithoutAResizeHandlerNothingIsLeftWhereTheyWere) {
  MemoryConsole mem(FollowingFrom({80, 25}));
  Console& console = mem.GetConsole();
  for (int row = 1; row <= 25; ++row) {
    console.Locate(row, 1);
    console.Write(std::string(80, static_cast<char>('a' + row % 26)));
  }
  ScreenState before = console.Screen();
  before.Resize({120, 40});
  mem.PushKey(ExtendedKey(scan::kF1));
  mem.PushResize({120, 40});
  mem.PushKeys({CharKey(' '), CharKey(27)});
  Form form = CentredForm();
  form.keyHook = [&](const Key& key, int) -> std::optional<Key> {
    if (key.IsExtended(scan::kF1)) ShowWindow(console, CentredHelp());
    return key;
  };
  RunForm(console, form);
  // Only the fields, now centred on 120 x 40, differ from the screen before.
  const Form placed = Placed(form, {120, 40});
  int differing = 0;
  for (int row = 1; row <= 40; ++row)
    for (int col = 1; col <= 120; ++col) {
      bool inField = false;
      for (const Field& field : placed.fields)
        inField |= row == field.row && col >= field.col && col < field.col + field.length;
      if (!inField && console.Screen().At(row, col) != before.At(row, col)) ++differing;
    }
  EXPECT_EQ(differing, 0) << mem.ScreenText();
}

// While the form is open the console stays large enough for it; the help
// window over it keeps it larger still.
TEST(ResizeStorm, ConsoleNeverGetsSmallerThanWhatIsOpen) {
  MemoryConsole mem(FollowingFrom({80, 25}));
  Console& console = mem.GetConsole();
  mem.PushResize({22, 6});
  mem.PushKey(CharKey(13));
  mem.PushKey(CharKey(13));
  std::vector<ScreenSize> seen;
  mem.SetKeyWaitHook([&] { seen.push_back(console.Size()); });
  Form form = CentredForm();
  form.fields[1].validate = nullptr;
  RunForm(console, form);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[1], (ScreenSize{30, 6}));
}

// A help line that runs to the last column keeps room for the longest help
// when the console shrinks: the help shows whole, as it did at the start.
TEST(ResizeStorm, HelpLineToTheLastColumnKeepsRoomForTheLongestHelp) {
  MemoryConsole mem(FollowingFrom({80, 25}));
  Console& console = mem.GetConsole();
  mem.PushResize({20, 5});
  mem.PushKey(CharKey(13));
  std::vector<std::string> helpRows;
  mem.SetKeyWaitHook([&] { helpRows.push_back(mem.RowText(3)); });
  Form form;
  form.fields = {Field{.row = 1, .col = 1, .length = 2, .help = "Your name"}};
  form.helpRow = 3;
  form.helpFirst = 15;
  EXPECT_EQ(FormArea(form), (ScreenSize{23, 3}));
  RunForm(console, form);
  ASSERT_EQ(helpRows.size(), 2u);
  EXPECT_EQ(helpRows[1].substr(14), "Your name");
  EXPECT_EQ(console.Size(), (ScreenSize{23, 5}));
}

// A renderer drawing a console that follows its view.
struct ResizedRenderer : ::testing::Test {
  MemoryConsole mem{FollowingFrom({80, 25})};
  Console& console = mem.GetConsole();
  Renderer renderer;
  std::string out;
};

// The renderer repaints a screen of a new size whole, with the terminal's
// screen cleared first (it may have wrapped or cut what it showed).
TEST_F(ResizedRenderer, RepaintsTheNewSizeWhole) {
  console.SetColours(7, 1);
  console.ClearScreen();
  console.Write("hello");
  renderer.Render(console.Screen(), out);
  mem.PushResize({100, 30});
  console.NextKeyReport();
  console.Locate(30, 100);
  console.Write("!");
  out.clear();
  renderer.Render(console.Screen(), out);
  EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("hello"), std::string::npos);
  EXPECT_TRUE(renderer.Shown() == console.Screen().cells);
  out.clear();
  renderer.Render(console.Screen(), out);
  EXPECT_EQ(out, "");
}

// Before the first clear nothing is repainted after a resize, but the
// terminal may have moved its cursor (a shrink pushes rows into the
// scrollback and the cursor up with them): the next cell drawn is reached
// by an absolute move.
TEST_F(ResizedRenderer, BeforeTheFirstClearMovesTheCursorAfresh) {
  console.Locate(1, 1);
  console.Write("ab");
  renderer.Render(console.Screen(), out);
  mem.PushResize({20, 5});
  console.NextKeyReport();
  console.Write("c");
  out.clear();
  renderer.Render(console.Screen(), out);
  const std::size_t final = out.find_first_not_of("0123456789;", 2);
  EXPECT_TRUE(out.starts_with("\x1b[") && final != std::string::npos && out[final] == 'H') << out;
  EXPECT_TRUE(out.ends_with("c")) << out;
}

}  // namespace
}  // namespace fieldedit::testing
