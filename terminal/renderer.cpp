#include <fieldedit/terminal/renderer.hpp>

#include <algorithm>
#include <cstring>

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

// Blank runs at least this long are erased with one sequence instead of spaces.
constexpr int kMinEraseRun = 8;

std::size_t RowOffset(int row) { return static_cast<std::size_t>((row - 1) * kCols); }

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

}  // namespace

Renderer::Renderer(RenderOptions options) : options_(options) { shown_.fill(Cell{}); }

void Renderer::Invalidate() {
  repaint_ = true;
  row_ = col_ = 0;
  attr_ = visible_ = shape_ = -1;
}

bool Renderer::Ascii(std::uint8_t code) const { return code >= 32 && code < 127; }

void Renderer::Render(const ScreenState& screen, std::string& out) {
  // Until the program first clears the screen the terminal keeps what it
  // showed; only cells the program wrote are drawn.
  if ((!drawn_ && screen.clearCount > clearsSeen_) || (drawn_ && repaint_)) FullPaint(screen, out);
  clearsSeen_ = screen.clearCount;
  for (int row = 1; row <= kRows; ++row) {
    const auto offset = RowOffset(row);
    if (!rowUnknown_[static_cast<std::size_t>(row - 1)] &&
        std::memcmp(&screen.cells[offset], &shown_[offset], sizeof(Cell) * kCols) == 0)
      continue;
    DrawRow(screen, row, out);
  }
  RenderCursor(screen, out);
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
  shown_.fill(Cell{' ', common});
  rowUnknown_.fill(!options_.backgroundErase);
  drawn_ = true;
  repaint_ = false;
}

void Renderer::DrawRow(const ScreenState& screen, int row, std::string& out) {
  const auto offset = RowOffset(row);
  const bool unknown = rowUnknown_[static_cast<std::size_t>(row - 1)];
  for (int col = 1; col <= kCols; ++col) {
    const Cell& cell = screen.cells[offset + static_cast<std::size_t>(col - 1)];
    Cell& shown = shown_[offset + static_cast<std::size_t>(col - 1)];
    if (!unknown && cell == shown) continue;
    MoveTo(row, col, screen, out);
    SetAttr(cell.attr, out);
    const int run = BlankRun(screen, row, col);
    if (run >= kMinEraseRun) {
      // Erase characters (ECH) blanks the run in the current background and
      // leaves the cursor where it is.
      out += "\x1b[" + std::to_string(run) + "X";
      std::copy_n(&screen.cells[offset + static_cast<std::size_t>(col - 1)], run,
                  &shown_[offset + static_cast<std::size_t>(col - 1)]);
      col += run - 1;
      continue;
    }
    PutGlyph(cell.code, out);
    shown = cell;
  }
  rowUnknown_[static_cast<std::size_t>(row - 1)] = false;
}

int Renderer::BlankRun(const ScreenState& screen, int row, int col) const {
  if (!options_.backgroundErase || !options_.eraseChars) return 0;
  const Cell& first = screen.At(row, col);
  auto blank = [&first](const Cell& cell) { return (cell.code == ' ' || cell.code == 0) && cell.attr == first.attr; };
  int run = 0;
  while (col + run <= kCols && blank(screen.At(row, col + run))) ++run;
  return run;
}

void Renderer::PutGlyph(std::uint8_t code, std::string& out) {
  if (options_.utf8)
    out += Cp437Utf8(code);
  else
    out += Cp437Ascii(code);
  // Past column 80 the terminal's cursor waits at the row's end; where it goes
  // next differs between terminals, so treat it as unknown.
  col_ = col_ >= kCols ? 0 : col_ + 1;
  if (col_ == 0) row_ = 0;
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
      const auto from = RowOffset(row) + static_cast<std::size_t>(col_ - 1);
      bool reusable = k <= 3;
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
  MoveTo(screen.cursorRow, std::min(screen.cursorCol, kCols), screen, out);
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
