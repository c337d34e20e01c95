// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/renderer.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/palette.hpp>

namespace fieldedit {
namespace {

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr const auto& kVga = kVgaPalette;

void AppendNumber(std::string& out, int n) {
  char digits[12];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
  out.append(digits, end);
}

std::size_t Digits(int n) {
  std::size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// The bytes of CSI n final, the parameter left out when it is 1; its size
// is known without building it.
void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final;
}

std::size_t CsiSize(int n) { return 3 + (n != 1 ? Digits(n) : 0); }

void AppendCursorPosition(std::string& out, int row, int col) {
  out += "\x1b[";
  if (row != 1 || col != 1) AppendNumber(out, row);
  if (col != 1) {
    out += ';';
    AppendNumber(out, col);
  }
  out += 'H';
}

std::size_t CursorPositionSize(int row, int col) {
  return 3 + (row != 1 || col != 1 ? Digits(row) : 0) + (col != 1 ? 1 + Digits(col) : 0);
}

// The medium shade, the DEC special graphics set's checker board.
constexpr std::uint8_t kShade = 177;
// ICH and DCH are tried only for differences longer than a shift sequence
// costs, and shifts up to this far: a typed character never pays for the search.
constexpr int kMinShiftSpan = 5;
constexpr int kMaxShift = 8;
constexpr std::size_t kMoveGuess = 4, kColourGuess = 6;
// A change over this many rows also tries drawing a colour at a time.
constexpr int kColourOrderRows = 4;

const std::array<char, 256>& AsciiGlyphs() {
  static const std::array<char, 256> glyphs = [] {
    std::array<char, 256> table{};
    for (int code = 0; code < 256; ++code)
      table[static_cast<std::size_t>(code)] = Cp437Ascii(static_cast<std::uint8_t>(code));
    return table;
  }();
  return glyphs;
}

using GlyphTable = std::array<std::string_view, 256>;

// The bytes of every code, made once: UTF-8, UTF-8 with the shade from the
// DEC set (its "a"), or the ASCII stand-ins. Only the table a terminal uses
// is made: each is 4 kB of memory written.
const GlyphTable& Glyphs(const RenderOptions& options) {
  static const auto make = [](bool utf8, bool decShade) {
    GlyphTable table{};
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      table[c] = utf8 ? Cp437Utf8(c) : std::string_view(&AsciiGlyphs()[c], 1);
    }
    if (decShade) table[kShade] = "a";
    return table;
  };
  if (!options.utf8) {
    static const GlyphTable ascii = make(false, false);
    return ascii;
  }
  if (options.decGraphics) {
    static const GlyphTable utf8DecShade = make(true, true);
    return utf8DecShade;
  }
  static const GlyphTable utf8 = make(true, false);
  return utf8;
}

// How many glyphs REP repeats for a run after its first glyph. libvterm
// takes a REP that leaves the cursor in the last column for one that filled
// it, and wraps the next glyph: there the run's last glyph goes out on its
// own. Below 1: no REP.
int Repeats(int run, bool endsBeforeLastColumn) { return endsBeforeLastColumn ? run - 2 : run - 1; }

// What shown_ holds for a cell whose content the terminal changed by itself:
// writing over half of a wide character blanks the other half, in colours
// that differ between terminals. No model cell is equal to it.
constexpr Cell kUnknownCell{0, 0, CellPart::WideRight, 1};

bool HasWideCell(const Cell* cells, int first, int end) {
  return std::any_of(cells + first, cells + end, [](const Cell& cell) { return cell.part != CellPart::Whole; });
}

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

// Rows are compared eight cells at a time up to the first difference: a
// typed character changes one cell, and finding it runs on every key. The
// rest of the row is compared in one block first, as it is most often the
// same, so a wide screen costs little more than a narrow one.
constexpr int kChunk = 8;

bool SameChunk(const Cell* want, const Cell* shown, int col) {
  return std::memcmp(want + col, shown + col, sizeof(Cell) * kChunk) == 0;
}

bool SameFrom(const Cell* want, const Cell* shown, int col, int cols) {
  return std::memcmp(want + col, shown + col, sizeof(Cell) * static_cast<std::size_t>(cols - col)) == 0;
}

}  // namespace

// The columns (from 0) of the first and last cell the terminal does not show
// yet; first is the width when the row is shown as it is.
Renderer::Span Renderer::Differing(const ScreenState& screen, int row) const {
  const auto offset = RowOffset(row, cols_);
  const Cell* want = &screen.cells[offset];
  const Cell* shown = &shown_[offset];
  if (const std::optional<Span> typed = DifferingAtCursor(want, shown, row)) return *typed;
  int first = 0;
  while (first + kChunk <= cols_ && SameChunk(want, shown, first)) first += kChunk;
  while (first < cols_ && want[first] == shown[first]) ++first;
  if (first == cols_) return {cols_, cols_ - 1};
  if (SameFrom(want, shown, first + 1, cols_)) return {first, first};
  int end = cols_;
  while (end - kChunk > first && SameChunk(want, shown, end - kChunk)) end -= kChunk;
  while (want[end - 1] == shown[end - 1]) --end;
  return {first, end - 1};
}

// A typed character changes the cell the terminal's cursor stands on (and
// the next, when it is wide) and no other: that is tried first, with two
// block compares in place of the scan.
std::optional<Renderer::Span> Renderer::DifferingAtCursor(const Cell* want, const Cell* shown, int row) const {
  const int at = col_ - 1;
  if (row_ != row || at < 0 || at >= cols_ || want[at] == shown[at]) return std::nullopt;
  const int last = at + 1 < cols_ && want[at + 1] != shown[at + 1] ? at + 1 : at;
  if (std::memcmp(want, shown, sizeof(Cell) * static_cast<std::size_t>(at)) != 0 || !SameFrom(want, shown, last + 1, cols_))
    return std::nullopt;
  return Span{at, last};
}

Renderer::Renderer(RenderOptions options) : options_(options), glyphs_(&Glyphs(options)) {
}

// A screen of a new size: what the terminal shows is unknown, once the
// program owns it, and the next render repaints it whole.
void Renderer::TakeSize(const ScreenState& screen) {
  if (screen.Width() == cols_ && screen.Height() == rows_) return;
  cols_ = screen.Width();
  rows_ = screen.Height();
  const auto rows = static_cast<std::size_t>(rows_);
  shown_.assign(static_cast<std::size_t>(cols_) * rows, Cell{});
  rowUnknown_.assign(rows, false);
  rowScratch_.assign(static_cast<std::size_t>(cols_), Cell{});
  seenWrites_.assign(rows, 0);
  allStale_ = true;
  if (drawn_) Invalidate();
  // A terminal may move its cursor when its window changes size (a shrink
  // pushes rows into the scrollback, the cursor up with them), also before
  // the first clear, when nothing is repainted.
  row_ = col_ = waitingRow_ = 0;
  carried_ = false;
}

bool Renderer::RowMayDiffer(const ScreenState& screen, int row) const {
  const auto r = static_cast<std::size_t>(row - 1);
  return allStale_ || seenWrites_[r] != screen.rowWrites[r];
}

void Renderer::MarkRowSeen(const ScreenState& screen, int row) {
  const auto r = static_cast<std::size_t>(row - 1);
  seenWrites_[r] = screen.rowWrites[r];
}

// The rows whose write counts moved, in order: those the model's write log
// names since the last frame, or every row when the log has moved past it.
// The last row read before counts too: writes into it that went on after
// the frame are not logged again.
void Renderer::FindRowsToCompare(const ScreenState& screen) {
  toCompare_.clear();
  const std::uint64_t logged = screen.writesLogged;
  if (allStale_ || seenLogged_ == 0 || logged - seenLogged_ >= ScreenState::kWriteLogSize) {
    for (int row = 1; row <= rows_; ++row)
      if (RowMayDiffer(screen, row)) toCompare_.push_back(row);
    return;
  }
  for (std::uint64_t k = seenLogged_ - 1; k < logged; ++k) {
    const int row = screen.writeLog[k % ScreenState::kWriteLogSize];
    const bool again = !toCompare_.empty() && toCompare_.back() == row;
    if (!again && row >= 1 && row <= rows_ && RowMayDiffer(screen, row)) toCompare_.push_back(row);
  }
  // A typed key writes one row: nothing to sort.
  if (toCompare_.size() < 2) return;
  std::sort(toCompare_.begin(), toCompare_.end());
  toCompare_.erase(std::unique(toCompare_.begin(), toCompare_.end()), toCompare_.end());
}

void Renderer::Invalidate() {
  repaint_ = true;
  row_ = col_ = waitingRow_ = 0;
  attr_ = visible_ = shape_ = graphics_ = -1;
}

void Renderer::RepaintWhole() {
  Invalidate();
  drawn_ = true;
}

bool Renderer::Ascii(const Cell& cell) const {
  return cell.code >= 32 && cell.code < 127 && cell.character == 0 && cell.part == CellPart::Whole;
}

void Renderer::Render(const ScreenState& screen, std::string& out) {
  TakeSize(screen);
  // Until the program first clears the screen the terminal keeps what it
  // showed; only cells the program wrote are drawn.
  const bool full = (!drawn_ && screen.clearCount > clearsSeen_) || (drawn_ && repaint_);
  // Other bytes may have reached the terminal since the last frame.
  waitingRow_ = 0;
  if (screen.consoleId != seenConsole_) {
    allStale_ = true;
    seenConsole_ = screen.consoleId;
  }
  if (full) FullPaint(screen, out);
  clearsSeen_ = screen.clearCount;
  FindRowsToCompare(screen);
  if ((full || static_cast<int>(toCompare_.size()) >= kColourOrderRows) && options_.backgroundErase)
    PaintCheaperOrder(screen, out);
  else
    DrawChangedRows(screen, out);
  allStale_ = false;
  seenLogged_ = screen.writesLogged;
  RenderCursor(screen, out);
}

// By index: a row drawn with a shift replaces this renderer, its list too.
void Renderer::DrawChangedRows(const ScreenState& screen, std::string& out) {
  for (std::size_t k = 0; k < toCompare_.size(); ++k) {
    const int row = toCompare_[k];
    const Span span = rowUnknown_[static_cast<std::size_t>(row - 1)] ? Span{0, cols_ - 1} : Differing(screen, row);
    if (span.first < cols_) DrawRow(screen, row, span, out);
    MarkRowSeen(screen, row);
  }
}

// A screen of text in the screen colours with fields in another pays a
// colour change on each side of every field when drawn row by row; drawn a
// colour at a time it pays one per colour and a move to each field. A full
// paint, or a change over several rows (a window opened or closed), is rare,
// so it tries both and keeps the shorter.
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
  for (const int row : toCompare_) {
    for (std::size_t i = RowOffset(row, cols_); i < RowOffset(row + 1, cols_); ++i) {
      const std::uint8_t attr = screen.cells[i].attr;
      if (screen.cells[i] == shown_[i] || pending[attr]) continue;
      pending[attr] = true;
      if (attr != attr_) order.push_back(attr);
    }
  }
  for (const std::uint8_t attr : order)
    if (pending[attr])
      for (const int row : toCompare_) DrawCells(screen, row, {0, cols_ - 1}, out, attr);
  for (const int row : toCompare_) MarkRowSeen(screen, row);
}

void Renderer::FullPaint(const ScreenState& screen, std::string& out) {
  // Erase in the most common blank colour, so only the other cells are sent.
  std::array<int, 256> blanks{};
  for (const Cell& cell : screen.cells)
    if (cell.IsBlank()) ++blanks[cell.attr];
  const auto common = static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  SetAttr(common, out);
  out += "\x1b[H\x1b[2J";
  row_ = col_ = 1;
  waitingRow_ = 0;
  std::fill(shown_.begin(), shown_.end(), Cell{' ', common});
  std::fill(rowUnknown_.begin(), rowUnknown_.end(), !options_.backgroundErase);
  allStale_ = true;
  drawn_ = true;
  repaint_ = false;
}

// A shift is sent only when it and the cells still to draw, with the way
// back to the cursor and its cell's colours, come to fewer bytes than drawing
// the cells. Without the colours a shift that ends in the row's other colours
// saves a byte now and costs a colour change on the next typed key.
void Renderer::DrawRow(const ScreenState& screen, int row, Span span, std::string& out) {
  const bool unknown = rowUnknown_[static_cast<std::size_t>(row - 1)];
  // Terminals differ in what a shift does to a wide character's halves.
  const auto offset = RowOffset(row, cols_);
  const bool mayShift = !unknown && options_.insertDelete && options_.backgroundErase && AsWideAsScreen() &&
                        span.last - span.first + 1 >= kMinShiftSpan &&
                        !HasWideCell(&screen.cells[offset], span.first, cols_) &&
                        !HasWideCell(&shown_[offset], span.first, cols_);
  const int shift = mayShift ? BestShift(screen, row, span) : 0;
  if (shift == 0) {
    DrawCells(screen, row, span, out);
    return;
  }
  // Both ways are tried from the same state, which only the row's cells from
  // span.first on and the cursor's state hold (a copy of the whole renderer
  // would cost more than the row). Either way ends with those cells as the
  // model has them, so only the cursor's state of the shift is kept.
  const auto tail = shown_.begin() + static_cast<std::ptrdiff_t>(offset) + span.first;
  std::vector<Cell>& tailBefore = rowScratch_;  // as wide as a row: assign only copies
  tailBefore.assign(tail, tail + (cols_ - span.first));
  const CursorState before = SavedCursor();
  std::string viaShift, plain;
  ShiftTail(screen, row, span.first, shift, viaShift);
  DrawCells(screen, row, {span.first, cols_ - 1}, viaShift);
  const std::size_t shiftCost = viaShift.size() + CursorReturn(screen);
  const CursorState shifted = SavedCursor();
  std::copy(tailBefore.begin(), tailBefore.end(), tail);
  RestoreCursor(before);
  DrawCells(screen, row, span, plain);
  const bool better = shiftCost < plain.size() + CursorReturn(screen);
  if (better) RestoreCursor(shifted);
  out += better ? viaShift : plain;
}

Renderer::CursorState Renderer::SavedCursor() const { return {row_, col_, waitingRow_, attr_, graphics_, carried_}; }

void Renderer::RestoreCursor(const CursorState& state) {
  row_ = state.row;
  col_ = state.col;
  waitingRow_ = state.waitingRow;
  attr_ = state.attr;
  graphics_ = state.graphics;
  carried_ = state.carried;
}

void Renderer::DrawCells(const ScreenState& screen, int row, Span span, std::string& out, int onlyAttr) {
  const auto offset = RowOffset(row, cols_);
  // The drawing below changes cells of shown_, never where they are.
  const Cell* want = &screen.cells[offset];
  const Cell* shown = &shown_[offset];
  const bool unknown = rowUnknown_[static_cast<std::size_t>(row - 1)];
  for (int col = span.first + 1; col <= span.last + 1; ++col) {
    if (!unknown && want[col - 1] == shown[col - 1]) continue;
    if (onlyAttr >= 0 && want[col - 1].attr != onlyAttr) continue;
    // A wide character is drawn from its left half, in the same colours.
    if (want[col - 1].part == CellPart::WideRight && options_.utf8 && col > 1 &&
        want[col - 2].part == CellPart::WideLeft)
      --col;
    const Cell& cell = want[col - 1];
    MoveTo(row, col, screen, out, true);
    SetAttr(cell.attr, out);
    col += PutRun(screen, row, col, out) - 1;
  }
  rowUnknown_[static_cast<std::size_t>(row - 1)] = false;
}

std::size_t Renderer::CursorReturn(const ScreenState& screen) const {
  const int col = std::min(screen.cursorCol, cols_);
  const std::size_t move = !PlacesCursor(screen) || (row_ == screen.cursorRow && col_ == col) ? 0 : BestMove(screen.cursorRow, col, screen).size;
  if (!screen.cursorVisible) return move;
  const std::uint8_t attr = screen.At(screen.cursorRow, col).attr;
  if (attr_ == attr) return move;
  std::string sgr;
  AppendSgr(attr, sgr);
  return move + sgr.size();
}

// The cells from col on that repeat the first one, up to the last of them
// the terminal does not already show.
int Renderer::RunLength(const ScreenState& screen, int row, int col) const {
  const auto offset = RowOffset(row, cols_);
  const Cell* want = &screen.cells[offset];
  const Cell* shown = &shown_[offset];
  const Cell first = want[col - 1];
  const bool unknown = rowUnknown_[static_cast<std::size_t>(row - 1)];
  const int cols = cols_;
  int run = 1;
  for (int next = col + 1; next <= cols && want[next - 1] == first; ++next)
    if (unknown || shown[next - 1] != first) run = next - col + 1;
  return run;
}

bool Renderer::Wide(const Cell& cell) const { return cell.part == CellPart::WideLeft && options_.utf8; }

// Copies the cells drawn into shown_. Drawing over half of a wide character
// the terminal showed changed its other half too: that half is unknown now.
void Renderer::TakeCells(const ScreenState& screen, int row, int col, int cells) {
  const auto offset = RowOffset(row, cols_);
  Cell* shown = &shown_[offset];
  const int first = col - 1, last = col + cells - 2;
  if (options_.utf8) {
    if (first > 0 && shown[first].part == CellPart::WideRight) shown[first - 1] = kUnknownCell;
    if (last + 1 < cols_ && shown[last].part == CellPart::WideLeft) shown[last + 1] = kUnknownCell;
  }
  // Most runs are a cell or two: a loop costs less than a call to memmove.
  const Cell* want = &screen.cells[offset];
  for (int at = first; at <= last; ++at) shown[at] = want[at];
}

// Draws the run starting at col in the cheapest of three ways: the glyphs
// one by one, the glyph and REP, or (for blanks) ECH, which leaves the
// cursor where it is. Returns how many cells it drew.
int Renderer::PutRun(const ScreenState& screen, int row, int col, std::string& out) {
  const Cell& cell = screen.At(row, col);
  const int run = RunLength(screen, row, col);
  const std::string_view glyph = Glyph(cell);
  // One cell of a one-byte glyph (a typed character) has no shorter form.
  if (run == 1 && glyph.size() == 1 && !Wide(cell)) {
    TakeCells(screen, row, col, 1);
    if (options_.decGraphics) SelectCharset(Graphic(cell), out);
    out += glyph.front();
    AdvanceCursor(1);
    return 1;
  }
  const std::size_t literal = glyph.size() * static_cast<std::size_t>(run);
  const bool endsBeforeLastColumn = col + run - 1 == cols_ - 1;
  // Some terminals (tmux) repeat only a one-byte glyph: ASCII or the DEC set's;
  // a character of several code points is never repeated (REP repeats one).
  const bool mayRepeat = options_.repeat && (glyph.size() == 1 || options_.repeatNonAscii) &&
                         cell.character < kFirstClusterId;
  const int repeats = mayRepeat ? Repeats(run, endsBeforeLastColumn) : 0;
  const std::size_t repeat = repeats < 1 ? 0 : CsiSize(repeats) + (endsBeforeLastColumn ? glyph.size() : 0);
  const bool repeated = repeats >= 1 && glyph.size() + repeat < literal;
  const std::size_t drawn = repeated ? glyph.size() + repeat : literal;
  const int cells = run + (Wide(cell) ? 1 : 0);
  TakeCells(screen, row, col, cells);
  if (cell.IsBlank() && options_.backgroundErase && options_.eraseChars && !carried_) {
    // ECH leaves the cursor behind: a cell to draw further on costs a move.
    const std::size_t erase = CsiSize(run);
    if (erase < drawn && (erase + CsiSize(run) < drawn || !DiffersAfter(screen, row, col + run))) {
      AppendCsi(out, run, 'X');
      return run;
    }
  }
  if (options_.decGraphics) SelectCharset(Graphic(cell), out);
  if (repeated) {
    out += glyph;
    AppendCsi(out, repeats, 'b');
    if (endsBeforeLastColumn) out += glyph;
  } else if (glyph.size() == 1) {
    out.append(static_cast<std::size_t>(run), glyph.front());
  } else {
    for (int i = 0; i < run; ++i) out += glyph;
  }
  AdvanceCursor(cells);
  return cells;
}

bool Renderer::DiffersAfter(const ScreenState& screen, int row, int col) const {
  const auto offset = RowOffset(row, cols_);
  for (; col <= cols_; ++col)
    if (screen.cells[offset + static_cast<std::size_t>(col - 1)] != shown_[offset + static_cast<std::size_t>(col - 1)])
      return true;
  return false;
}

bool Renderer::Graphic(const Cell& cell) const {
  return options_.decGraphics && options_.utf8 && cell.code == kShade && cell.character == 0;
}

// A character outside the code page is its UTF-8 where the terminal takes
// UTF-8, else a stand-in of the same width; a wide one's right half is drawn
// with its left half, and on its own (beside the stand-in, or left without
// its left half) as a blank.
std::string_view Renderer::Glyph(const Cell& cell) const {
  if (cell.character == 0 && cell.part == CellPart::Whole) return (*glyphs_)[cell.code];
  if (cell.part == CellPart::WideRight) return " ";
  if (!options_.utf8) return "?";
  glyphScratch_.clear();
  AppendShownCharacter(cell.character, glyphScratch_);
  return glyphScratch_;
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
  // Past the last column the terminal's cursor waits at the row's end; where a move
  // takes it from there differs between terminals, so it counts as unknown,
  // but every terminal driven here has automatic margins (am): the next glyph
  // goes on at the start of the next row. That row's start is the screen's
  // only where the terminal is as wide as the screen; in a wider terminal
  // the cursor stands in the column after the screen's last.
  col_ += cells;
  carried_ = false;
  waitingRow_ = 0;
  if (col_ <= cols_) return;
  if (terminalCols_ && *terminalCols_ > cols_) return;
  if (col_ == cols_ + 1 && row_ < rows_ && AsWideAsScreen()) waitingRow_ = row_;
  row_ = col_ = 0;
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
    std::size_t bytes = shift == 0 ? 0 : CsiSize(shift > 0 ? shift : -shift);
    bool drawing = false;
    int attr = attr_;
    for (int col = first; col < cols_; ++col) {
      const bool differs = shifted(shift, col) != want[col];
      if (differs && !drawing) bytes += kMoveGuess;
      if (differs && want[col].attr != attr) bytes += kColourGuess;
      if (differs) {
        bytes += Glyph(want[col]).size();
        attr = want[col].attr;
      }
      drawing = differs;
    }
    return bytes;
  };
  // Only a shift that brings the right cells to both ends of the difference
  // can pay: the first cell past the opened gap (or the first cell, for a
  // deletion) and the last that differs.
  auto explains = [&](int shift) {
    const int near = shift > 0 ? first + shift : first;
    return near <= span.last && shifted(shift, near) == want[near] && shifted(shift, span.last) == want[span.last];
  };
  int best = 0;
  std::size_t bestCost = 0;
  bool costed = false;
  for (int shift = 1; shift <= std::min(kMaxShift, cols_ - 1 - first); ++shift)
    for (const int signedShift : {shift, -shift}) {
      if (!explains(signedShift)) continue;
      if (!costed) {
        bestCost = cost(0);
        costed = true;
      }
      if (const std::size_t bytes = cost(signedShift); bytes < bestCost) {
        best = signedShift;
        bestCost = bytes;
      }
    }
  return best;
}

void Renderer::ShiftTail(const ScreenState& screen, int row, int first, int shift, std::string& out) {
  const auto offset = RowOffset(row, cols_);
  const Cell* want = &screen.cells[offset];
  Cell* shown = &shown_[offset];
  MoveTo(row, first + 1, screen, out);
  SetAttr(shift > 0 ? want[first].attr : want[cols_ - 1].attr, out);
  AppendCsi(out, shift > 0 ? shift : -shift, shift > 0 ? '@' : 'P');
  // In place: each cell takes one from the side the shift comes from, so
  // walking against the shift reads every cell before it is overwritten.
  if (shift > 0)
    for (int col = cols_ - 1; col >= first; --col) shown[col] = Shifted(want, shown, cols_, first, shift, col);
  else
    for (int col = first; col < cols_; ++col) shown[col] = Shifted(want, shown, cols_, first, shift, col);
}

// The shortest way from the cursor to the cell, by its size alone; the bytes
// are built only for the one chosen.
Renderer::Move Renderer::BestMove(int row, int col, const ScreenState& screen) const {
  Move best{Move::Position, 0, CursorPositionSize(row, col)};
  auto consider = [&best](Move::Kind kind, int n, std::size_t size) {
    if (size < best.size) best = {kind, n, size};
  };
  if (row_ == row && col_ > 0) {
    if (col < col_) {
      const int k = col_ - col;
      if (k <= 3) consider(Move::Backspaces, k, static_cast<std::size_t>(k));
      consider(Move::Left, k, CsiSize(k));
      if (col == 1) consider(Move::Return, 0, 1);
    } else {
      const int k = col - col_;
      consider(Move::Right, k, CsiSize(k));
      // Rewriting cells the terminal already shows in the current colours
      // moves the cursor too, and can be shorter than a sequence.
      if (static_cast<std::size_t>(k) < best.size && RewritesShown(screen, row, k))
        consider(Move::Rewrite, k, static_cast<std::size_t>(k));
    }
    if (options_.lineColumnMoves) consider(Move::Column, col, CsiSize(col));
  } else if (row_ > 0 && col_ > 0) {
    if (col == col_) {
      if (options_.lineColumnMoves) consider(Move::Line, row, CsiSize(row));
      consider(row > row_ ? Move::Down : Move::Up, row > row_ ? row - row_ : row_ - row, CsiSize(std::abs(row - row_)));
      if (row == row_ + 1) consider(Move::LineFeed, 0, 1);
    }
    if (col == 1 && row == row_ + 1) consider(Move::NewLine, 0, 2);
    // A line feed keeps the column: on the next row a move along it follows.
    if (row == row_ + 1 && col != col_) {
      consider(col > col_ ? Move::DownRight : Move::DownLeft, std::abs(col - col_), 1 + CsiSize(std::abs(col - col_)));
      if (options_.lineColumnMoves) consider(Move::DownColumn, col, 1 + CsiSize(col));
    }
  }
  return best;
}

// The k cells from the cursor show what the model holds, in ASCII and the
// colours the terminal draws in.
bool Renderer::RewritesShown(const ScreenState& screen, int row, int k) const {
  if (k > 3 || (options_.decGraphics && graphics_ != 0)) return false;
  const auto from = RowOffset(row, cols_) + static_cast<std::size_t>(col_ - 1);
  for (std::size_t i = from; i < from + static_cast<std::size_t>(k); ++i)
    if (shown_[i] != screen.cells[i] || shown_[i].attr != attr_ || !Ascii(shown_[i])) return false;
  return true;
}

void Renderer::MoveTo(int row, int col, const ScreenState& screen, std::string& out, bool glyphFollows) {
  if (row_ == row && col_ == col) return;
  if (glyphFollows && waitingRow_ > 0 && row == waitingRow_ + 1 && col == 1) {
    row_ = row;
    col_ = col;
    waitingRow_ = 0;
    carried_ = true;
    return;
  }
  waitingRow_ = 0;
  carried_ = false;
  const Move move = BestMove(row, col, screen);
  switch (move.kind) {
    case Move::Position: AppendCursorPosition(out, row, col); break;
    case Move::Backspaces: out.append(static_cast<std::size_t>(move.n), '\b'); break;
    case Move::Left: AppendCsi(out, move.n, 'D'); break;
    case Move::Return: out += '\r'; break;
    case Move::Right: AppendCsi(out, move.n, 'C'); break;
    case Move::Rewrite:
      for (int c = col_; c < col; ++c) out += static_cast<char>(shown_[RowOffset(row, cols_) + static_cast<std::size_t>(c - 1)].code);
      break;
    case Move::Column: AppendCsi(out, move.n, 'G'); break;
    case Move::Line: AppendCsi(out, move.n, 'd'); break;
    case Move::Down: AppendCsi(out, move.n, 'B'); break;
    case Move::Up: AppendCsi(out, move.n, 'A'); break;
    case Move::LineFeed: out += '\n'; break;
    case Move::NewLine: out += "\r\n"; break;
    case Move::DownRight:
      out += '\n';
      AppendCsi(out, move.n, 'C');
      break;
    case Move::DownLeft:
      out += '\n';
      AppendCsi(out, move.n, 'D');
      break;
    case Move::DownColumn:
      out += '\n';
      AppendCsi(out, move.n, 'G');
      break;
  }
  row_ = row;
  col_ = col;
}

void Renderer::SetAttr(std::uint8_t attr, std::string& out) {
  if (attr_ == attr) return;
  AppendSgr(attr, out);
  attr_ = attr;
}

// The SGR that changes the terminal's colours from attr_ to attr.
void Renderer::AppendSgr(std::uint8_t attr, std::string& out) const {
  if (options_.colours == 0) {
    out += MonochromeSgr(attr);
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
  out += "\x1b[";
  out += params;
  out += 'm';
}

// A hidden cursor is moved to its cell too, once the program has drawn:
// screen readers and braille displays follow the terminal's cursor whether
// it shows or not.
bool Renderer::PlacesCursor(const ScreenState& screen) const { return screen.cursorVisible || drawn_ || row_ != 0; }

void Renderer::RenderCursor(const ScreenState& screen, std::string& out) {
  if (PlacesCursor(screen)) MoveTo(screen.cursorRow, std::min(screen.cursorCol, cols_), screen, out);
  if (!screen.cursorVisible) {
    if (visible_ != 0 && options_.cursorVisibility) out += "\x1b[?25l";
    visible_ = 0;
    return;
  }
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
