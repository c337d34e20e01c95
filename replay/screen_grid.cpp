// SPDX-License-Identifier: MIT
#include "screen_grid.hpp"

#include <vterm.h>

#include <algorithm>
#include <cstdio>

#include <fieldedit/console/cp437.hpp>

namespace fieldedit::replay {
namespace {

// Turns the bytes a program sent into a grid of comparable cells and describes how two such grids
// differ. Feed and Resize drive a libvterm terminal held in Impl; Grid then copies its cells,
// cursor and size into plain values, with colours and attributes reduced to short strings, so
// comparing cells is comparing text. DescribeDifference works on two finished grids and does not
// touch the emulator. The cursor's visibility takes its own path: a callback records it in Impl
// while bytes are fed, and Grid reads it from there.
std::string ColourName(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return "-";
  if (VTERM_COLOR_IS_INDEXED(&colour)) return "c" + std::to_string(colour.indexed.idx);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.rgb.red, colour.rgb.green, colour.rgb.blue);
  return text;
}

// The letters come out in a fixed order, so equal attributes give equal strings: bold with reverse
// is "br", whichever was set first.
std::string AttrsOf(const VTermScreenCellAttrs& attrs) {
  std::string out;
  if (attrs.bold) out += 'b';
  if (attrs.underline) out += 'u';
  if (attrs.italic) out += 'i';
  if (attrs.blink) out += 'k';
  if (attrs.reverse) out += 'r';
  if (attrs.strike) out += 's';
  return out;
}

}  // namespace

// libvterm keeps the pointers to callbacks and to this object, so an Impl must not move while vt
// lives; VtermScreen holds it on the heap and cannot be copied.
struct VtermScreen::Impl {
  explicit Impl(ScreenSize size) : vt(vterm_new(size.rows, size.cols)) {
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    callbacks.settermprop = &Impl::SetTermProp;
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Impl() { vterm_free(vt); }

  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Impl*>(user)->cursorVisible = value->boolean != 0;
    return 1;
  }

  VTerm* vt;
  VTermScreen* screen;
  VTermScreenCallbacks callbacks{};
  bool cursorVisible = true;
};

VtermScreen::VtermScreen(ScreenSize size) : impl_(std::make_unique<Impl>(size)) {}
VtermScreen::~VtermScreen() = default;

// A character or escape sequence may be split between two calls, as libvterm keeps its parser
// state in vt.
void VtermScreen::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

void VtermScreen::Resize(ScreenSize size) { vterm_set_size(impl_->vt, size.rows, size.cols); }

ScreenGrid VtermScreen::Grid() const {
  ScreenGrid grid;
  int rows = 0, cols = 0;
  vterm_get_size(impl_->vt, &rows, &cols);
  grid.size = {cols, rows};
  grid.cells.reserve(static_cast<std::size_t>(rows * cols));
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(impl_->screen, VTermPos{row, col}, &cell);
      GridCell out;
      // A new GridCell holds a space, which would otherwise stand before the cell's own
      // characters.
      out.text.clear();
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) out.text += EncodeUtf8(cell.chars[i]);
      // An erased cell and one with a space look the same.
      if (out.text.empty() && (col == 0 || grid.cells.back().text != "" || cell.width != 0)) out.text = " ";
      out.fg = ColourName(cell.fg, true);
      out.bg = ColourName(cell.bg, false);
      out.attrs = AttrsOf(cell.attrs);
      grid.cells.push_back(std::move(out));
    }
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &cursor);
  grid.cursorRow = cursor.row;
  grid.cursorCol = cursor.col;
  grid.cursorVisible = impl_->cursorVisible;
  return grid;
}

namespace {

std::string Glyphs(const ScreenGrid& grid, int row) {
  std::string text;
  for (int col = 0; col < grid.size.cols; ++col) text += grid.At(row, col).text;
  return text;
}

std::string CellText(const GridCell& cell) {
  return "'" + cell.text + "' fg " + cell.fg + " bg " + cell.bg + (cell.attrs.empty() ? "" : " " + cell.attrs);
}

std::string CursorText(const ScreenGrid& grid) {
  return "row " + std::to_string(grid.cursorRow + 1) + " col " + std::to_string(grid.cursorCol + 1) +
         (grid.cursorVisible ? "" : " (hidden)");
}

}  // namespace

std::string DescribeDifference(const ScreenGrid& expected, const ScreenGrid& actual, const std::string& expectedName,
                               const std::string& actualName, int maxCells) {
  // A hidden cursor's place is nothing the user sees (programs leave it
  // wherever their last write ended): it counts only while it shows.
  const bool cursorDiffers =
      expected.cursorVisible != actual.cursorVisible ||
      (expected.cursorVisible && (expected.cursorRow != actual.cursorRow || expected.cursorCol != actual.cursorCol));
  // Does not use the == of ScreenGrid, which would also count the place of a hidden cursor.
  if (expected.size == actual.size && expected.cells == actual.cells && !cursorDiffers) return "";
  std::string out;
  if (expected.size != actual.size)
    out += "size: " + expectedName + " " + std::to_string(expected.size.cols) + "x" +
           std::to_string(expected.size.rows) + ", " + actualName + " " + std::to_string(actual.size.cols) + "x" +
           std::to_string(actual.size.rows) + "\n";
  // Cells are compared only where both screens have them, as At does not check its arguments.
  const int rows = std::min(expected.size.rows, actual.size.rows), cols = std::min(expected.size.cols, actual.size.cols);
  int told = 0, differing = 0;
  std::vector<bool> rowDiffers(static_cast<std::size_t>(std::max(expected.size.rows, actual.size.rows)), false);
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      if (expected.At(row, col) == actual.At(row, col)) continue;
      rowDiffers[static_cast<std::size_t>(row)] = true;
      ++differing;
      if (told++ < maxCells)
        out += "row " + std::to_string(row + 1) + " col " + std::to_string(col + 1) + ": " + expectedName + " " +
               CellText(expected.At(row, col)) + ", " + actualName + " " + CellText(actual.At(row, col)) + "\n";
    }
  // With 25 differing cells and maxCells at 20, the loop lists 20 and this adds "... 5 more cells
  // differ".
  if (differing > maxCells) out += "... " + std::to_string(differing - maxCells) + " more cells differ\n";
  if (cursorDiffers)
    out += "cursor: " + expectedName + " " + CursorText(expected) + ", " + actualName + " " + CursorText(actual) + "\n";
  // Rows that only the taller screen has are marked without a comparison: for 24 rows against 25,
  // the one with index 24.
  for (int row = rows; row < static_cast<int>(rowDiffers.size()); ++row) rowDiffers[static_cast<std::size_t>(row)] = true;
  // Side by side: the expected screen on the left, '|' between, '*' marking
  // a row that differs.
  out += expectedName + std::string(static_cast<std::size_t>(std::max<int>(1, expected.size.cols + 2 - static_cast<int>(expectedName.size()))), ' ') + actualName + "\n";
  // The separator is two columns wide, and the heading above allows for it: with 80 columns and
  // the name "recorded" it adds 80 + 2 - 8 = 74 spaces, so the second name starts where the right
  // screen does, at column 82 counted from 0.
  for (int row = 0; row < static_cast<int>(rowDiffers.size()); ++row) {
    // A missing left row is filled with spaces to keep the separator in its column; the right side
    // has nothing after it to align.
    const std::string left = row < expected.size.rows ? Glyphs(expected, row) : std::string(static_cast<std::size_t>(expected.size.cols), ' ');
    const std::string right = row < actual.size.rows ? Glyphs(actual, row) : "";
    out += left + (rowDiffers[static_cast<std::size_t>(row)] ? " *" : " |") + right + "\n";
  }
  return out;
}

}  // namespace fieldedit::replay
