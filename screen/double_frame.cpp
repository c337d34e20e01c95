// SPDX-License-Identifier: MIT
#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/screen/screen.hpp>
#include <fieldedit/screen/window.hpp>

#include "window_engine.hpp"

namespace fieldedit {
namespace {

// Draws a double-line rectangle from six code page 437 characters, each piece placed, coloured and
// written through DrawPiece. DoubleFrame draws on the active console in the shared frameFg and
// frameBg and runs no check of its own, while DrawFrame takes its console and colours as arguments
// and checks the rectangle before the first write.
constexpr int kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188, kSide = 186, kEdge = 205;

void DrawPiece(Console& console, int row, int col, const Text& piece, Colours colours) {
  console.Locate(row, col);
  console.SetColours(colours.fg, colours.bg);
  console.Write(piece);
}

}  // namespace

// The pieces go in a fixed order, later ones over earlier ones, which decides
// what a degenerate rectangle shows: a single row reads bottom corners and edge.
void DrawFrameOn(Console& console, int top, int bottom, int left, int right, Colours colours) {
  DrawPiece(console, top, left, CharOf(kTopLeft), colours);
  DrawPiece(console, top, right, CharOf(kTopRight), colours);
  DrawPiece(console, bottom, left, CharOf(kBottomLeft), colours);
  DrawPiece(console, bottom, right, CharOf(kBottomRight), colours);
  const int lastSideRow = bottom - 1;
  // Rows 3 to 6 get sides on rows 4 and 5; a frame of one or two rows gets none.
  for (int row = top + 1; row <= lastSideRow; ++row) {
    DrawPiece(console, row, left, CharOf(kSide), colours);
    DrawPiece(console, row, right, CharOf(kSide), colours);
  }
  // Fills the columns strictly between the corners: left 10 and right 20 give 9 characters,
  // columns 11 to 19.
  const Text edge = RepeatChar(right - left - 1, kEdge);
  DrawPiece(console, top, left + 1, edge, colours);
  DrawPiece(console, bottom, left + 1, edge, colours);
  console.HideCursor();
}

void DoubleFrame(Int top, Int bottom, Int left, Int right) {
  RoutineScope scope("DoubleFrame");
  DrawFrameOn(ActiveConsole(), top, bottom, left, right, {frameFg, frameBg});
}

// The Window is built only for CheckWindow to test against the console's size; no window is
// opened.
void DrawFrame(Console& console, int top, int bottom, int left, int right, Colours colours) {
  Window window;
  window.top = top;
  window.bottom = bottom;
  window.left = left;
  window.right = right;
  window.colours = colours;
  CheckWindow(window, console.Size());
  DrawFrameOn(console, top, bottom, left, right, colours);
}

}  // namespace fieldedit
