#include "console/console.hpp"
#include "console/error.hpp"
#include "console/settings.hpp"
#include "console/text.hpp"
#include "screen/screen.hpp"

namespace fieldedit {
namespace {

Text LineOf(const Table<Text>& winText, int k) { return winText.Holds(k) ? winText(k) : Text(); }

}  // namespace

void PopUpWindow(Int top, Int bottom, Int left, Int right, Int fg, Int bg, Table<Text>& winText, Int frameFlag) {
  RoutineScope scope("PopUpWindow");
  Console& console = ActiveConsole();
  frameBg = bg;
  frameFg = fg;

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
    console.SetColours(fg, bg);
    console.Write(Spaces(right - left));
    console.Locate(r, left + 1);
    console.Write(LineOf(winText, r - top + 1));
  }
  if (frameFlag == 1) DoubleFrame(top, bottom, left, right);

  console.WaitKey();

  // Each saved character goes back as the glyph it showed, so a cell holding a
  // control code neither beeps nor moves the cursor on the way back.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      console.Locate(r, c);
      console.SetColours(cellAttr(r, c) % 16, (cellAttr(r, c) / 16) % 8);
      console.WriteGlyphs(CharOf(cellChar(r, c)));
    }
  }
  winText.Discard();
  cellChar.Discard();
  cellAttr.Discard();
}

}  // namespace fieldedit
