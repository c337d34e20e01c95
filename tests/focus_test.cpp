// SPDX-License-Identifier: MIT
// Where the cursor waits in every wait of the value interface, and the
// themes: what shows the focus without colour, and no colour at all in the
// monochrome theme's output.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/list_window.hpp>
#include <fieldedit/screen/window.hpp>
#include <fieldedit/terminal/renderer.hpp>

#include "focus_scenes.hpp"
#include "scoped_env.hpp"

namespace fieldedit::testing {
namespace {

std::string Cell(Position at) { return std::to_string(at.row) + "," + std::to_string(at.col); }

// The cursor at each wait of the scene, as "row,col".
std::vector<std::string> CursorAtEachWait(const FocusScene& scene) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  ClearForScenes(console);
  std::vector<std::string> seen;
  mem.SetKeyWaitHook([&] { seen.push_back(Cell({console.Screen().cursorRow, console.Screen().cursorCol})); });
  for (const KeyReport& key : scene.keys) mem.PushKey(key);
  scene.run(console);
  return seen;
}

class FocusCursor : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FocusCursor, StandsOnTheFocusAtEveryWait) {
  const FocusScene& scene = FocusScenes()[GetParam()];
  std::vector<std::string> want;
  for (const Position at : scene.cursor) want.push_back(Cell(at));
  EXPECT_EQ(CursorAtEachWait(scene), want) << scene.name;
}

INSTANTIATE_TEST_SUITE_P(EveryWait, FocusCursor, ::testing::Range<std::size_t>(0, FocusScenes().size()));

}  // namespace
}  // namespace fieldedit::testing

namespace fieldedit::testing {
namespace {

// A menu of two items, the second highlighted, on a cleared screen.
ListWindow Fruit() {
  return ListWindow{
      .items = {{"a", "Apple"}, {"b", "Banana"}}, .current = 1, .top = 4, .bottom = 7, .left = 30, .right = 45};
}

struct ThemeCase {
  const char* name;
  ColourTheme theme;
  std::vector<std::string> rows;  // rows 4..7, columns 30..45
  Colours body, focus;
};

class ThemedMenu : public ::testing::TestWithParam<ThemeCase> {};

// The whole screen as it waits: the window over the cleared screen, its
// highlighted row (row 6, inside the frame) in the focus colours.
TEST_P(ThemedMenu, ShowsTheWholeScreenInTheThemesColoursAndMarks) {
  const ThemeCase& want = GetParam();
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  console.SetTheme(want.theme);
  ClearForScenes(console);
  MemoryConsole expected;
  Console& picture = expected.GetConsole();
  ClearForScenes(picture);
  for (std::size_t k = 0; k < want.rows.size(); ++k) {
    picture.Locate(4 + static_cast<int>(k), 30);
    picture.SetColours(want.body.fg, want.body.bg);
    picture.Write(ToCp437(want.rows[k], "row", -1, "text"));
  }
  picture.SetColours(want.focus.fg, want.focus.bg);
  picture.Locate(6, 31);
  // Between the frame's edges, 3 bytes each in UTF-8.
  picture.Write(ToCp437(want.rows[2].substr(3, 14), "row", -1, "text"));
  bool waited = false;
  mem.SetKeyWaitHook([&] {
    if (waited) return;
    waited = true;
    EXPECT_EQ(mem.ScreenText(), expected.ScreenText()) << want.name;
    EXPECT_EQ(console.Screen().cells, picture.Screen().cells) << want.name << ": the colours differ";
  });
  mem.PushKey(CharKey(13));
  RunList(console, Fruit());
  EXPECT_TRUE(waited);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTheme, ThemedMenu,
    ::testing::Values(ThemeCase{"Pc",
                                ColourTheme::Pc,
                                {"╔══════════════╗", "║ a  Apple     ║", "║ b  Banana    ║", "╚══════════════╝"},
                                {0, 7},
                                {15, 1}},
                      ThemeCase{"HighContrast",
                                ColourTheme::HighContrast,
                                {"╔══════════════╗", "║ a  Apple     ║", "║>b  Banana    ║", "╚══════════════╝"},
                                {15, 0},
                                {0, 7}},
                      ThemeCase{"Monochrome",
                                ColourTheme::Monochrome,
                                {"╔══════════════╗", "║ a  Apple     ║", "║>b  Banana    ║", "╚══════════════╝"},
                                {7, 0},
                                {0, 7}}),
    [](const auto& run) { return std::string(run.param.name); });

}  // namespace
}  // namespace fieldedit::testing

namespace fieldedit::testing {
namespace {

std::uint8_t Attr(Colours colours) { return static_cast<std::uint8_t>(colours.bg % 8 * 16 + colours.fg % 16); }

struct ThemedCells {
  ColourTheme theme;
  Colours edited, field, window;
};

class ThemedValues : public ::testing::TestWithParam<ThemedCells> {};

// A form's edited and waiting fields and a window's cells take the theme's
// colours; the PC theme keeps the values' own.
TEST_P(ThemedValues, FormsAndWindowsTakeTheThemesColours) {
  const ThemedCells& want = GetParam();
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  console.SetTheme(want.theme);
  ClearForScenes(console);
  Form form;
  form.fields = {Field{.row = 5, .col = 10, .length = 4}, Field{.row = 7, .col = 10, .length = 4}};
  form.fieldColours = {14, 2};
  int waits = 0;
  mem.SetKeyWaitHook([&] {
    ++waits;
    EXPECT_EQ(console.Screen().At(5, 10).attr, Attr(want.edited));
    EXPECT_EQ(console.Screen().At(7, 10).attr, Attr(want.field));
  });
  mem.PushKey(CharKey(27));
  RunForm(console, form);
  mem.SetKeyWaitHook([&] {
    ++waits;
    EXPECT_EQ(console.Screen().At(13, 25).attr, Attr(want.window));
  });
  mem.PushKey(CharKey(' '));
  ShowWindow(console,
             Window{.top = 12, .bottom = 14, .left = 20, .right = 40, .lines = {"", " Done."}, .colours = {14, 5}});
  EXPECT_EQ(waits, 2);
}

struct EnvironmentCase {
  std::optional<std::string> noColour;
  std::optional<ColourTheme> asked;
  ColourTheme taken;
};

// Any non-empty NO_COLOR gives monochrome; a program's own choice wins.
TEST(RunTheme, FollowsNoColourUnlessTheProgramChooses) {
  const std::vector<EnvironmentCase> cases = {{std::nullopt, std::nullopt, ColourTheme::Pc},
                                              {"", std::nullopt, ColourTheme::Pc},
                                              {"1", std::nullopt, ColourTheme::Monochrome},
                                              {"no", std::nullopt, ColourTheme::Monochrome},
                                              {"1", ColourTheme::Pc, ColourTheme::Pc},
                                              {std::nullopt, ColourTheme::HighContrast, ColourTheme::HighContrast}};
  for (const EnvironmentCase& c : cases) {
    const ScopedEnv env({{"NO_COLOR", c.noColour}});
    RunOptions options;
    options.theme = c.asked;
    EXPECT_EQ(RunTheme(options), c.taken) << "NO_COLOR " << c.noColour.value_or("unset");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, ThemedValues,
                         ::testing::Values(ThemedCells{ColourTheme::Pc, {15, 1}, {14, 2}, {14, 5}},
                                           ThemedCells{ColourTheme::HighContrast, {0, 7}, {15, 0}, {15, 0}},
                                           ThemedCells{ColourTheme::Monochrome, {0, 7}, {7, 0}, {7, 0}}));

}  // namespace
}  // namespace fieldedit::testing

namespace fieldedit::testing {
namespace {

// The bytes the terminal gets for each key of the scene, after the first
// frame (the whole window or form).
std::vector<std::size_t> BytesPerKey(const FocusScene& scene) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  Renderer renderer;
  std::string out;
  ClearForScenes(console);
  renderer.Render(console.Screen(), out);
  std::vector<std::size_t> bytes;
  mem.SetKeyWaitHook([&] {
    out.clear();
    renderer.Render(console.Screen(), out);
    bytes.push_back(out.size());
  });
  for (const KeyReport& key : scene.keys) mem.PushKey(key);
  scene.run(console);
  bytes.erase(bytes.begin());
  return bytes;
}

struct NoiseCase {
  std::size_t scene, key;  // the key of FocusScenes()[scene] whose frame is measured
  std::size_t most;        // what the cells that changed cost, with a move and a colour change each
  const char* what;
};

// A typed character is one byte; moving the highlight or to the next field
// redraws the two rows or fields whose colours changed and moves the
// (hidden) cursor, nothing else: no window or form drawn again.
TEST(RedrawNoise, AKeyRewritesOnlyWhatItChanged) {
  const std::vector<NoiseCase> cases = {
      {0, 0, 1, "a typed character"},
      {0, 2, 2 * 8 + 2 * 8 + 2 * 8, "Enter to the next field: two fields of 8 and 6 cells"},
      {1, 0, 2 * 19 + 2 * 8 + 2 * 8, "Down in a menu: two items of 19 cells"},
      {2, 0, 1 + 8 + 2, "Space in a radio list: the mark"},
      {3, 1, 2 * 19 + 2 * 8 + 2 * 8, "Home in a check list: two items of 19 cells"},
  };
  for (const NoiseCase& c : cases) {
    const std::vector<std::size_t> bytes = BytesPerKey(FocusScenes()[c.scene]);
    ASSERT_LT(c.key, bytes.size()) << c.what;
    EXPECT_LE(bytes[c.key], c.most) << c.what;
  }
}

}  // namespace
}  // namespace fieldedit::testing
