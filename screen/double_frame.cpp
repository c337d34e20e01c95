#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/screen/screen.hpp>

namespace fieldedit {
namespace {

constexpr int kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188, kSide = 186, kEdge = 205;

void DrawPiece(Console& console, int row, int col, const Text& piece) {
  console.Locate(row, col);
  console.SetColours(frameFg, frameBg);
  console.Write(piece);
}

}  // namespace

// The pieces go in a fixed order, later ones over earlier ones, which decides
// what a degenerate rectangle shows: a single row reads bottom corners and edge.
void DoubleFrame(Int top, Int bottom, Int left, Int right) {
  RoutineScope scope("DoubleFrame");
  Console& console = ActiveConsole();
  DrawPiece(console, top, left, CharOf(kTopLeft));
  DrawPiece(console, top, right, CharOf(kTopRight));
  DrawPiece(console, bottom, left, CharOf(kBottomLeft));
  DrawPiece(console, bottom, right, CharOf(kBottomRight));
  const int lastSideRow = bottom - 1;
  for (int row = top + 1; row <= lastSideRow; ++row) {
    DrawPiece(console, row, left, CharOf(kSide));
    DrawPiece(console, row, right, CharOf(kSide));
  }
  const Text edge = RepeatChar(right - left - 1, kEdge);
  DrawPiece(console, top, left + 1, edge);
  DrawPiece(console, bottom, left + 1, edge);
  console.HideCursor();
}

}  // namespace fieldedit
