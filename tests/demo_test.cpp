// SPDX-License-Identifier: MIT
// The demonstration on the in-memory console: what the screen model holds at
// every key wait, including the moments the terminal never shows on its own
// (the full shading between two windows is sent only as the net change).
#include <gtest/gtest.h>

#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include "demonstration.hpp"

namespace fieldedit::testing {
namespace {

struct Rect {
  int top, bottom, left, right;
};

bool Inside(const Rect& r, int row, int col) {
  return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
}

int ShadedCellsOutside(const ScreenState& s, const Rect& window) {
  int wrong = 0;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (!Inside(window, r, c) && !(s.At(r, c) == Cell{177, 0x70})) ++wrong;
  return wrong;
}

TEST(Demonstration, ShadingSurroundsEveryWindowAndCoversTheScreenAtTheEnd) {
  MemoryConsole mem;
  ConsoleBinding binding(mem.GetConsole());
  mem.PushKey(ExtendedKey(scan::kCtrlF10));  // ends the editor at once
  // The four windows; the right-justified one has no frame, so its column 10 stays shaded.
  const std::vector<Rect> windows = {{8, 21, 10, 70}, {10, 22, 11, 40}, {6, 11, 4, 40}, {13, 23, 10, 70}};
  std::size_t waits = 0;
  mem.SetKeyWaitHook([&] {
    ++waits;
    if (waits == 1) return;  // the editor's wait
    const std::size_t window = waits - 2;
    ASSERT_LT(window, windows.size());
    EXPECT_EQ(ShadedCellsOutside(mem.GetConsole().Screen(), windows[window]), 0) << "window " << window + 1
                                                                                   << mem.ScreenText();
  });
  mem.SetFallbackKey(CharKey(' '));
  RunDemonstration();
  EXPECT_EQ(waits, 5u);
  EXPECT_EQ(ShadedCellsOutside(mem.GetConsole().Screen(), Rect{0, 0, 0, 0}), 0) << mem.ScreenText();
  EXPECT_EQ(mem.GetConsole().Screen().attr, 0x70);
  EXPECT_FALSE(mem.GetConsole().Screen().cursorVisible);
  EXPECT_EQ(mem.BeepCount(), 0);
}

TEST(Demonstration, CreditsLinesFitInsideTheFrame) {
  MemoryConsole mem;
  ConsoleBinding binding(mem.GetConsole());
  mem.PushKeys({ExtendedKey(scan::kCtrlF10), CharKey(' '), CharKey(' '), CharKey(' ')});
  bool checked = false;
  mem.SetKeyWaitHook([&] {
    if (mem.PendingKeys() != 0) return;  // the credits window is the last wait
    const ScreenState& s = mem.GetConsole().Screen();
    for (int r = 14; r <= 22; ++r) {
      EXPECT_EQ(s.At(r, 10).code, 186) << "row " << r;  // both sides intact: no line ran over them
      EXPECT_EQ(s.At(r, 70).code, 186) << "row " << r;
    }
    checked = true;
  });
  mem.SetFallbackKey(CharKey(' '));
  RunDemonstration();
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace fieldedit::testing
