// SPDX-License-Identifier: MIT
#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/screen/screen.hpp>

#include "window_engine.hpp"

namespace fieldedit {
namespace {

Text LineOf(const Table<Text>& winText, int k) { return winText.Holds(k) ? winText(k) : Text(); }

Text LineOf(const Window& window, int k) {
  const auto index = static_cast<std::size_t>(k);
  return index < window.lines.size() ? window.lines[index] : Text();
}

// Refuses the rectangle as creating the save tables (upside down) or saving
// its cells (off the screen) would, but before the tables are made, so bounds
// far off the screen never size an allocation. With the rectangle the right
// way up, its two far corners are on the screen only if all its cells are.
void CheckRectangle(const Console& console, int top, int bottom, int left, int right) {
  if (bottom < top || right < left) Refuse(ErrorKind::SubscriptOutOfRange);
  console.CellChar(top, left);
  console.CellChar(bottom, right);
}

}  // namespace

Key RunWindow(Console& console, const Window& window, const WindowKeyHandler& handle,
              const std::function<void()>& paint) {
  const int top = window.top, bottom = window.bottom, left = window.left, right = window.right;
  const Colours colours = window.colours;
  Table2<Int> cellChar(top, bottom, left, right);
  Table2<Int> cellAttr(top, bottom, left, right);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      cellChar(r, c) = static_cast<Int>(console.CellChar(r, c));
      cellAttr(r, c) = static_cast<Int>(console.CellAttr(r, c));
    }
  }

  // Column left is not painted: without a frame it keeps what it showed.
  for (int r = top; r <= bottom; ++r) {
    console.Locate(r, left + 1);
    console.SetColours(colours.fg, colours.bg);
    console.Write(Spaces(right - left));
    console.Locate(r, left + 1);
    console.Write(LineOf(window, r - top));
  }
  if (window.framed) {
    RoutineScope scope("DoubleFrame");
    DrawFrameOn(console, top, bottom, left, right, window.frameColours.value_or(colours));
  }

  if (paint) paint();

  Key key = WaitForKey(console);
  while (!handle(key)) key = WaitForKey(console);

  // Each saved character goes back as the glyph it showed, so a cell holding a
  // control code neither beeps nor moves the cursor on the way back.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      console.Locate(r, c);
      console.SetColours(cellAttr(r, c) % 16, (cellAttr(r, c) / 16) % 8);
      console.WriteGlyphs(CharOf(cellChar(r, c)));
    }
  }
  return key;
}

void PopUpWindow(Int top, Int bottom, Int left, Int right, Int fg, Int bg, Table<Text>& winText, Int frameFlag) {
  RoutineScope scope("PopUpWindow");
  Console& console = ActiveConsole();
  frameBg = bg;
  frameFg = fg;
  CheckRectangle(console, top, bottom, left, right);
  Window window;
  window.top = top;
  window.bottom = bottom;
  window.left = left;
  window.right = right;
  window.colours = {fg, bg};
  window.framed = frameFlag == 1;
  for (int k = 1; k <= bottom - top + 1; ++k) window.lines.push_back(LineOf(winText, k));
  RunWindow(console, window, [](const Key&) { return true; });
  winText.Discard();
}

}  // namespace fieldedit
