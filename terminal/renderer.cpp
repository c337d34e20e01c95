// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/renderer.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <fieldedit/console/cp437.hpp>

namespace fieldedit {
namespace {

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr unsigned kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

std::string Csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(s, n);
  s += final;
  return s;
}

std::string CursorPosition(int row, int col) {
  std::string s = "\x1b[";
  if (row != 1 || col != 1) AppendNumber(s, row);
  if (col != 1) {
    s += ';';
    AppendNumber(s, col);
  }
  s += 'H';
  return s;
}

// The medium shade, the DEC special graphics set's checker board.
constexpr std::uint8_t kShade = 177;
// ICH and DCH are tried only for differences longer than a shift sequence
// costs, and shifts up to this far: a typed character never pays for the search.
constexpr int kMinShiftSpan = 5;
constexpr int kMaxShift = 8;
constexpr std::size_t kMoveGuess = 4, kColourGuess = 6;

const std::array<char, 256>& AsciiGlyphs() {
  static const std::array<char, 256> glyphs = [] {
    std::array<char, 256> table{};
    for (int code = 0; code < 256; ++code)
      table[static_cast<std::size_t>(code)] = Cp437Ascii(static_cast<std::uint8_t>(code));
    return table;
  }();
  return glyphs;
}

// REP for the run after its first glyph. libvterm takes a REP that leaves
// the cursor in the last column for one that filled it, and wraps the next
// glyph: there the run's last glyph goes out on its own.
std::string Repeat(std::string_view glyph, int run, bool endsBeforeLastColumn) {
  const int repeats = endsBeforeLastColumn ? run - 2 : run - 1;
  if (repeats < 1) return "";
  std::string bytes = Csi(repeats, 'b');
  if (endsBeforeLastColumn) bytes += glyph;
  return bytes;
}

bool Blank(const Cell& cell) { return cell.code == ' ' || cell.code == 0; }

std::size_t RowOffset(int row, int cols) { return static_cast<std::size_t>((row - 1) * cols); }

unsigned Lightness(int pc) {
  const unsigned rgb = kVga[pc];
  return 299 * (rgb >> 16) + 587 * ((rgb >> 8) & 255) + 114 * (rgb & 255);
}

// Without colour the screen keeps its sense of light and dark: a cell darker
// than its background (black on grey, the screen colours) is shown in reverse
// video, a light one on a dark background (the fields) as it is, and a bright
// foreground in bold.
std::string MonochromeSgr(std::uint8_t attr) {
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  std::string sgr = "\x1b[0";
  if (fg >= 8) sgr += ";1";
  if (Lightness(bg) > Lightness(fg)) sgr += ";7";
  if (attr & 128) sgr += ";5";
  return sgr + "m";
}

// What the terminal shows at col (from 0) after ICH (shift > 0) or DCH at
// first: the cells that the shift opens are blanks in the colours of the
// cell at the shifted-in end.
Cell Shifted(const Cell* want, const Cell* shown, int cols, int first, int shift, int col) {
  const int from = col - shift;
  if (shift > 0 && col < first + shift) return Cell{' ', want[first].attr};
  if (shift < 0 && from >= cols) return Cell{' ', want[cols - 1].attr};
  return shown[from];
}

// Rows are compared eight cells at a time: a typed character changes one cell,
// and finding it runs on every key.
constexpr int kChunk = 8;

bool SameChunk(const Cell* want, const Cell* shown, int col) {
  return std::memcmp(want + col, shown + col, sizeof(Cell) * kChunk) == 0;
}

}  // namespace

// The columns (from 0) of the first and last cell the terminal does not show
// yet; first is the width when the row is shown as it is.
Renderer::Span Renderer::Differing(const ScreenState& screen, int row) const {
  const auto offset = RowOffset(row, cols_);
  const Cell* want = &screen.cells[offset];
  const Cell* shown = &shown_[offset];
  int first = 0;
  while (first + kChunk <= cols_ && SameChunk(want, shown, first)) first += kChunk;
  while (first < cols_ && want[first] == shown[first]) ++first;
  if (first == cols_) return {cols_, cols_ - 1};
  int end = cols_;
  while (end - kChunk > first && SameChunk(want, shown, end - kChunk)) end -= kChunk;
  while (want[end - 1] == shown[end - 1]) --end;
  return {first, end - 1};
}

Renderer::Renderer(RenderOptions options) : options_(options) {}

// A screen of a new size: what the terminal shows is unknown, once the
// program owns it, and the next render repaints it whole.
void Renderer::TakeSize(const ScreenState& screen) {
  if (screen.Width() == cols_ && screen.Height() == rows_) return;
  cols_ = screen.Width();
  rows_ = screen.Height();
  shown_.assign(static_cast<std::size_t>(cols_ * rows_), Cell{});
  rowUnknown_.assign(static_cast<std::size_t>(rows_), false);
  if (drawn_) Invalidate();
}

void Renderer::Invalidate() {
  repaint_ = true;
  row_ = col_ = 0;
  attr_ = visible_ = shape_ = graphics_ = -1;
}

bool Renderer::Ascii(std::uint8_t code) const { return code >= 32 && code < 127; }

void Renderer::Render(const ScreenState& screen, std::string& out) {
  TakeSize(screen);
  // Until the program first clears the screen the terminal keeps what it
  // showed; only cells the program wrote are drawn.
  const bool full = (!drawn_ && screen.clearCount > clearsSeen_) || (drawn_ && repaint_);
  if (full) FullPaint(screen, out);
  clearsSeen_ = screen.clearCount;
  if (full && options_.backgroundErase)
    PaintCheaperOrder(screen, out);
  else
    DrawChangedRows(screen, out);
  RenderCursor(screen, out);
}

void Renderer::DrawChangedRows(const ScreenState& screen, std::string& out) {
  for (int row = 1; row <= rows_; ++row) {
    const Span span = rowUnknown_[static_cast<std::size_t>(row - 1)] ? Span{0, cols_ - 1} : Differing(screen, row);
    if (span.first < cols_) DrawRow(screen, row, span, out);
  }
}

// A screen of text in the screen colours with fields in another pays a
// colour change on each side of every field when drawn row by row; drawn a
// colour at a time it pays one per colour and a move to each field. A full
// paint is rare, so it tries both and keeps the shorter.
void Renderer::PaintCheaperOrder(const ScreenState& screen, std::string& out) {
  Renderer byColour = *this;
  std::string colourOrder, rowOrder;
  byColour.DrawByColour(screen, colourOrder);
  DrawChangedRows(screen, rowOrder);
  if (colourOrder.size() + byColour.CursorReturn(screen) < rowOrder.size() + CursorReturn(screen)) {
    *this = std::move(byColour);
    out += colourOrder;
  } else {
    out += rowOrder;
  }
}

// The colour the terminal draws in first, then the others as they come.
void Renderer::DrawByColour(const ScreenState& screen, std::string& out) {
  std::array<bool, 256> pending{};
  std::vector<std::uint8_t> order;
  if (attr_ >= 0) order.push_back(static_cast<std::uint8_t>(attr_));
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    const std::uint8_t attr = screen.cells[i].attr;
    if (screen.cells[i] == shown_[i] || pending[attr]) continue;
    pending[attr] = true;
    if (attr != attr_) order.push_back(attr);
  }
  for (const std::uint8_t attr : order)
    if (pending[attr])
      for (int row = 1; row <= rows_; ++row) DrawCells(screen, row, {0, cols_ - 1}, out, attr);
}

void Renderer::FullPaint(const ScreenState& screen, std::string& out) {
  // Erase in the most common blank colour, so only the other cells are sent.
  std::array<int, 256> blanks{};
  for (const Cell& cell : screen.cells)
    if (cell.code == ' ' || cell.code == 0) ++blanks[cell.attr];
  const auto common = static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  SetAttr(common, out);
  out += "\x1b[H\x1b[2J";
  row_ = col_ = 1;
  std::fill(shown_.begin(), shown_.end(), Cell{' ', common});
  std::fill(rowUnknown_.begin(), rowUnknown_.end(), !options_.backgroundErase);
  drawn_ = true;
  repaint_ = false;
}

// A shift is sent only when it and the cells still to draw, with the way
// back to the cursor and its cell's colours, come to fewer bytes than drawing
// the cells. Without the colours a shift that ends in the row's other colours
// saves a byte now and costs a colour change on the next typed key.
void Renderer::DrawRow(const ScreenState& screen, int row, Span span, std::string& out) {
  const bool unknown = rowUnknown_[static_cast<std::size_t>(row - 1)];
  const bool mayShift = !unknown && options_.insertDelete && options_.backgroundErase &&
                        span.last - span.first + 1 >= kMinShiftSpan;
  const int shift = mayShift ? BestShift(screen, row, span) : 0;
  if (shift == 0) {
    DrawCells(screen, row, span, out);
    return;
  }
  Renderer shifted = *this, direct = *this;
  std::string viaShift, plain;
  shifted.ShiftTail(screen, row, span.first, shift, viaShift);
  shifted.DrawCells(screen, row, {span.first, cols_ - 1}, viaShift);
  direct.DrawCells(screen, row, span, plain);
  const bool better = viaShift.size() + shifted.CursorReturn(screen) < plain.size() + direct.CursorReturn(screen);
  *this = better ? std::move(shifted) : std::move(direct);
  out += better ? viaShift : plain;
}

void Renderer::DrawCells(const ScreenState& screen, int row, Span span, std::string& out, int onlyAttr) {
  const auto offset = RowOffset(row, cols_);
  const bool unknown = rowUnknown_[static_cast<std::size_t>(row - 1)];
  for (int col = span.first + 1; col <= span.last + 1; ++col) {
    const Cell& cell = screen.cells[offset + static_cast<std::size_t>(col - 1)];
    if (!unknown && cell == shown_[offset + static_cast<std::size_t>(col - 1)]) continue;
    if (onlyAttr >= 0 && cell.attr != onlyAttr) continue;
    MoveTo(row, col, screen, out);
    SetAttr(cell.attr, out);
    col += PutRun(screen, row, col, out) - 1;
  }
  rowUnknown_[static_cast<std::size_t>(row - 1)] = false;
}

std::size_t Renderer::CursorReturn(const ScreenState& screen) const {
  if (!screen.cursorVisible) return 0;
  Renderer probe = *this;
  std::string move;
  const int col = std::min(screen.cursorCol, cols_);
  probe.MoveTo(screen.cursorRow, col, screen, move);
  probe.SetAttr(screen.At(screen.cursorRow, col).attr, move);
  return move.size();
}

// The cells from col on that repeat the first one, up to the last of them
// the terminal does not already show.
int Renderer::RunLength(const ScreenState& screen, int row, int col) const {
  const Cell& first = screen.At(row, col);
  const bool unknown = rowUnknown_[static_cast<std::size_t>(row - 1)];
  const auto offset = RowOffset(row, cols_);
  int run = 1;
  for (int next = col + 1; next <= cols_ && screen.At(row, next) == first; ++next)
    if (unknown || shown_[offset + static_cast<std::size_t>(next - 1)] != first) run = next - col + 1;
  return run;
}

// Draws the run starting at col in the cheapest of three ways: the glyphs
// one by one, the glyph and REP, or (for blanks) ECH, which leaves the
// cursor where it is. Returns how many cells it drew.
int Renderer::PutRun(const ScreenState& screen, int row, int col, std::string& out) {
  const Cell& cell = screen.At(row, col);
  const int run = RunLength(screen, row, col);
  const std::string_view glyph = Glyph(cell.code);
  const std::size_t literal = glyph.size() * static_cast<std::size_t>(run);
  const std::string repeat = options_.repeat ? Repeat(glyph, run, col + run - 1 == cols_ - 1) : std::string();
  const bool repeats = !repeat.empty() && glyph.size() + repeat.size() < literal;
  const std::size_t drawn = repeats ? glyph.size() + repeat.size() : literal;
  const auto offset = RowOffset(row, cols_) + static_cast<std::size_t>(col - 1);
  std::copy_n(&screen.cells[offset], run, &shown_[offset]);
  if (Blank(cell) && options_.backgroundErase && options_.eraseChars) {
    // ECH leaves the cursor behind: a cell to draw further on costs a move.
    const std::string erase = Csi(run, 'X');
    const std::size_t move = DiffersAfter(screen, row, col + run) ? Csi(run, 'C').size() : 0;
    if (erase.size() + move < drawn) {
      out += erase;
      return run;
    }
  }
  if (options_.decGraphics) SelectCharset(Graphic(cell.code), out);
  if (repeats) {
    out += glyph;
    out += repeat;
  } else {
    for (int i = 0; i < run; ++i) out += glyph;
  }
  AdvanceCursor(run);
  return run;
}

bool Renderer::DiffersAfter(const ScreenState& screen, int row, int col) const {
  const auto offset = RowOffset(row, cols_);
  for (; col <= cols_; ++col)
    if (screen.cells[offset + static_cast<std::size_t>(col - 1)] != shown_[offset + static_cast<std::size_t>(col - 1)])
      return true;
  return false;
}

bool Renderer::Graphic(std::uint8_t code) const { return options_.decGraphics && options_.utf8 && code == kShade; }

std::string_view Renderer::Glyph(std::uint8_t code) const {
  if (Graphic(code)) return "a";
  if (options_.utf8) return Cp437Utf8(code);
  return {&AsciiGlyphs()[code], 1};
}

// Only the shading glyph is drawn from the DEC set; every other glyph,
// multi-byte ones too, goes out with ASCII selected, as some terminals read
// the bytes after a UTF-8 character without the G0 translation.
void Renderer::SelectCharset(bool graphics, std::string& out) {
  if (graphics_ == static_cast<int>(graphics)) return;
  out += graphics ? "\x1b(0" : "\x1b(B";
  graphics_ = graphics;
}

void Renderer::AdvanceCursor(int cells) {
  // Past column 80 the terminal's cursor waits at the row's end; where it goes
  // next differs between terminals, so treat it as unknown.
  col_ += cells;
  if (col_ > cols_) row_ = col_ = 0;
}

// When the difference in a row is the row's tail moved right or left (a
// character inserted or deleted in a field), ICH or DCH moves what the
// terminal shows and only the cells that still differ are drawn. The cells
// that the shift opens are blanks in the colours current then.
int Renderer::BestShift(const ScreenState& screen, int row, Span span) const {
  const auto offset = RowOffset(row, cols_);
  const Cell* want = &screen.cells[offset];
  const Cell* shown = &shown_[offset];
  const int first = span.first;
  auto shifted = [&](int by, int col) { return Shifted(want, shown, cols_, first, by, col); };
  // Glyphs, and a guess at the moves and colour changes between them.
  auto cost = [&](int shift) {
    std::size_t bytes = shift == 0 ? 0 : Csi(shift > 0 ? shift : -shift, shift > 0 ? '@' : 'P').size();
    bool drawing = false;
    int attr = attr_;
    for (int col = first; col < cols_; ++col) {
      const bool differs = shifted(shift, col) != want[col];
      if (differs && !drawing) bytes += kMoveGuess;
      if (differs && want[col].attr != attr) bytes += kColourGuess;
      if (differs) {
        bytes += Glyph(want[col].code).size();
        attr = want[col].attr;
      }
      drawing = differs;
    }
    return bytes;
  };
  int best = 0;
  std::size_t bestCost = cost(0);
  for (int shift = 1; shift <= std::min(kMaxShift, cols_ - 1 - first); ++shift)
    for (const int signedShift : {shift, -shift})
      if (const std::size_t bytes = cost(signedShift); bytes < bestCost) {
        best = signedShift;
        bestCost = bytes;
      }
  return best;
}

void Renderer::ShiftTail(const ScreenState& screen, int row, int first, int shift, std::string& out) {
  const auto offset = RowOffset(row, cols_);
  const Cell* want = &screen.cells[offset];
  Cell* shown = &shown_[offset];
  MoveTo(row, first + 1, screen, out);
  SetAttr(shift > 0 ? want[first].attr : want[cols_ - 1].attr, out);
  out += Csi(shift > 0 ? shift : -shift, shift > 0 ? '@' : 'P');
  std::vector<Cell> moved(static_cast<std::size_t>(cols_));
  for (int col = first; col < cols_; ++col)
    moved[static_cast<std::size_t>(col)] = Shifted(want, shown, cols_, first, shift, col);
  std::copy(moved.begin() + first, moved.end(), shown + first);
}

void Renderer::MoveTo(int row, int col, const ScreenState& screen, std::string& out) {
  if (row_ == row && col_ == col) return;
  std::string best = CursorPosition(row, col);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row_ == row && col_ > 0) {
    if (col < col_) {
      const int k = col_ - col;
      if (k <= 3) consider(std::string(static_cast<std::size_t>(k), '\b'));
      consider(Csi(k, 'D'));
      if (col == 1) consider("\r");
    } else {
      const int k = col - col_;
      consider(Csi(k, 'C'));
      // Rewriting cells the terminal already shows in the current colours
      // moves the cursor too, and can be shorter than a sequence.
      const auto from = RowOffset(row, cols_) + static_cast<std::size_t>(col_ - 1);
      bool reusable = k <= 3 && (!options_.decGraphics || graphics_ == 0);
      for (std::size_t i = from; reusable && i < from + static_cast<std::size_t>(k); ++i)
        reusable = shown_[i] == screen.cells[i] && shown_[i].attr == attr_ && Ascii(shown_[i].code);
      if (reusable) {
        std::string cells;
        for (std::size_t i = from; i < from + static_cast<std::size_t>(k); ++i)
          cells += static_cast<char>(shown_[i].code);
        consider(cells);
      }
    }
    if (options_.lineColumnMoves) consider(Csi(col, 'G'));
  } else if (row_ > 0 && col_ > 0) {
    if (col == col_) {
      if (options_.lineColumnMoves) consider(Csi(row, 'd'));
      consider(row > row_ ? Csi(row - row_, 'B') : Csi(row_ - row, 'A'));
      if (row == row_ + 1) consider("\n");
    }
    if (col == 1 && row == row_ + 1) consider("\r\n");
  }
  out += best;
  row_ = row;
  col_ = col;
}

void Renderer::SetAttr(std::uint8_t attr, std::string& out) {
  if (attr_ == attr) return;
  if (options_.colours == 0) {
    out += MonochromeSgr(attr);
    attr_ = attr;
    return;
  }
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  const bool blink = attr & 128;
  const bool full = attr_ < 0;
  const int oldFg = attr_ & 15, oldBg = (attr_ >> 4) & 7;
  const bool oldBlink = attr_ & 128;
  std::string params;
  auto add = [&params](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (full) add("0");
  if (full || fg != oldFg) {
    if (options_.trueColour) {
      const unsigned rgb = kVga[fg];
      add("38;2;" + std::to_string(rgb >> 16) + ";" + std::to_string((rgb >> 8) & 255) + ";" +
          std::to_string(rgb & 255));
    } else if (options_.linuxConsole || options_.colours < 16) {
      const bool wasBright = !full && oldFg >= 8;
      if (fg >= 8 && !wasBright) add("1");
      if (fg < 8 && wasBright) add("22");
      add(std::to_string(30 + kAnsiOfPc[fg & 7]));
    } else {
      add(std::to_string((fg >= 8 ? 90 : 30) + kAnsiOfPc[fg & 7]));
    }
  }
  if (full || bg != oldBg) {
    if (options_.trueColour) {
      const unsigned rgb = kVga[bg];
      add("48;2;" + std::to_string(rgb >> 16) + ";" + std::to_string((rgb >> 8) & 255) + ";" +
          std::to_string(rgb & 255));
    } else {
      add(std::to_string(40 + kAnsiOfPc[bg]));
    }
  }
  if (blink && (full || !oldBlink)) add("5");
  if (!blink && !full && oldBlink) add("25");
  out += "\x1b[" + params + "m";
  attr_ = attr;
}

void Renderer::RenderCursor(const ScreenState& screen, std::string& out) {
  if (!screen.cursorVisible) {
    if (visible_ != 0 && options_.cursorVisibility) out += "\x1b[?25l";
    visible_ = 0;
    return;
  }
  MoveTo(screen.cursorRow, std::min(screen.cursorCol, cols_), screen, out);
  // A cursor covering half the cell or more shows as a steady block, a thinner
  // one as a steady underline.
  const int height = screen.cursorLast - screen.cursorFirst + 1;
  const bool block = height >= 4 || height <= 0;
  const int shape = block ? 2 : 4;
  if (shape_ != shape && options_.cursorShapes) {
    // The Linux console has its own cursor-size sequence and shows DECSCUSR's
    // final byte as text.
    out += options_.linuxConsole ? (block ? "\x1b[?6c" : "\x1b[?2c") : "\x1b[" + std::to_string(shape) + " q";
  }
  shape_ = shape;
  if (visible_ != 1 && options_.cursorVisibility) out += "\x1b[?25h";
  visible_ = 1;
}

}  // namespace fieldedit
