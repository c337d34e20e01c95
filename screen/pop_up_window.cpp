#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/screen/screen.hpp>

namespace fieldedit {
namespace {

Text LineOf(const Table<Text>& winText, int k) { return winText.Holds(k) ? winText(k) : Text(); }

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

void PopUpWindow(Int top, Int bottom, Int left, Int right, Int fg, Int bg, Table<Text>& winText, Int frameFlag) {
  RoutineScope scope("PopUpWindow");
  Console& console = ActiveConsole();
  frameBg = bg;
  frameFg = fg;

  CheckRectangle(console, top, bottom, left, right);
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
