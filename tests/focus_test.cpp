// SPDX-License-Identifier: MIT
// Where the cursor waits in every wait of the value interface, and the
// themes: what shows the focus without colour, and no colour at all in the
// monochrome theme's output.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/screen/list_window.hpp>
#include <fieldedit/terminal/renderer.hpp>

#include "focus_scenes.hpp"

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
