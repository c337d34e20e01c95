// SPDX-License-Identifier: MIT
#pragma once
// Renders the console model to terminal bytes by difference: it keeps what
// the terminal shows and sends only changed cells, with the cheapest cursor
// movement and only the attribute changes needed. Pure: produces bytes.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

struct RenderOptions {
  bool utf8 = true;             // glyphs as UTF-8; otherwise ASCII stand-ins
  bool trueColour = false;      // exact VGA palette in 24-bit SGR
  bool backgroundErase = true;  // erasing fills with the current background (bce)
  bool linuxConsole = false;    // bright foregrounds as bold, its own cursor shapes
  // 16 or more: bright foregrounds as SGR 90-97; 8: as bold; 0: no colour,
  // dark-on-light cells in reverse video and bright ones bold.
  int colours = 16;
  bool eraseChars = true;        // ECH for blank runs
  bool cursorShapes = true;      // DECSCUSR (the Linux console's own sequence with linuxConsole)
  bool cursorVisibility = true;  // DECTCEM hide and show
  bool lineColumnMoves = true;   // CHA and VPA among the cursor moves
  bool repeat = false;           // REP for a run of one glyph
  bool decGraphics = false;      // the shading glyph from the DEC special graphics set (UTF-8 only)
  bool insertDelete = false;     // ICH and DCH shift a row's tail in place (needs bce)
  bool repeatNonAscii = false;   // with repeat, REP also after a glyph outside ASCII
};

class Renderer {
 public:
  explicit Renderer(RenderOptions options = {});

  // Appends the bytes that make the terminal show the screen.
  void Render(const ScreenState& screen, std::string& out);
  // The terminal's content is unknown (after a resize or a suspend): the
  // next render repaints every cell. A screen of another size than the last
  // one is repainted whole as well.
  void Invalidate();
  // What the terminal shows is not the program's at all (it came back from
  // a stop, or a notice covered it): the next render clears it and paints
  // every cell, also before the program's first clear, and the program owns
  // the screen from then on.
  void RepaintWhole();
  // The terminal's width in columns as it reports it, 0 when it does not.
  // Until this is called the terminal is taken to be as wide as every
  // screen rendered. Only a terminal exactly as wide as the screen carries a
  // glyph past the screen's last column to the next row and shifts a row's
  // tail within the screen (ICH, DCH); beside a wider one, or one of unknown
  // width, each row is reached by a cursor move and changed tails are drawn.
  void SetTerminalWidth(int cols) { terminalCols_ = cols; }
  // What the terminal is known to show, for tests.
  const std::vector<Cell>& Shown() const { return shown_; }
  bool Drawn() const { return drawn_; }

 private:
  struct Span {
    int first, last;
  };
  void TakeSize(const ScreenState& screen);
  void FullPaint(const ScreenState& screen, std::string& out);
  void DrawRow(const ScreenState& screen, int row, Span span, std::string& out);
  // What drawing changes besides the cells: the terminal's cursor, colours
  // and character set.
  struct CursorState {
    int row, col, waitingRow, attr, graphics;
    bool carried;
  };
  CursorState SavedCursor() const;
  void RestoreCursor(const CursorState& state);
  struct Move {
    enum Kind {
      Position, Backspaces, Left, Return, Right, Rewrite, Column, Line, Down, Up, LineFeed, NewLine,
      DownRight, DownLeft, DownColumn,  // a line feed, then along the row
    };
    Kind kind;
    int n;  // the count or the line or column the sequence names
    std::size_t size;
  };
  Move BestMove(int row, int col, const ScreenState& screen) const;
  bool RewritesShown(const ScreenState& screen, int row, int k) const;
  // With glyphFollows the next bytes are a glyph, which a cursor waiting
  // past the end of the row above carries to column 1 by itself.
  void MoveTo(int row, int col, const ScreenState& screen, std::string& out, bool glyphFollows = false);
  void SetAttr(std::uint8_t attr, std::string& out);
  void AppendSgr(std::uint8_t attr, std::string& out) const;
  int PutRun(const ScreenState& screen, int row, int col, std::string& out);
  int RunLength(const ScreenState& screen, int row, int col) const;
  // The bytes of a cell, valid until the next call.
  std::string_view Glyph(const Cell& cell) const;
  bool Graphic(const Cell& cell) const;
  bool Wide(const Cell& cell) const;
  void TakeCells(const ScreenState& screen, int row, int col, int cells);
  bool DiffersAfter(const ScreenState& screen, int row, int col) const;
  void SelectCharset(bool graphics, std::string& out);
  void AdvanceCursor(int cells);
  int BestShift(const ScreenState& screen, int row, Span span) const;
  void ShiftTail(const ScreenState& screen, int row, int first, int shift, std::string& out);
  Span Differing(const ScreenState& screen, int row) const;
  std::optional<Span> DifferingAtCursor(const Cell* want, const Cell* shown, int row) const;
  // Draws the cells of the span that differ; with onlyAttr those in that attribute.
  void DrawCells(const ScreenState& screen, int row, Span span, std::string& out, int onlyAttr = -1);
  void DrawChangedRows(const ScreenState& screen, std::string& out);
  void PaintCheaperOrder(const ScreenState& screen, std::string& out);
  void DrawByColour(const ScreenState& screen, std::string& out);
  std::size_t CursorReturn(const ScreenState& screen) const;
  bool PlacesCursor(const ScreenState& screen) const;
  void RenderCursor(const ScreenState& screen, std::string& out);
  bool Ascii(const Cell& cell) const;
  // The terminal's right margin is the screen's last column.
  bool AsWideAsScreen() const { return !terminalCols_ || *terminalCols_ == cols_; }

  // Whether the row may differ from what the terminal shows.
  bool RowMayDiffer(const ScreenState& screen, int row) const;
  void FindRowsToCompare(const ScreenState& screen);
  void MarkRowSeen(const ScreenState& screen, int row);

  RenderOptions options_;
  const std::array<std::string_view, 256>* glyphs_;  // each code's bytes in this renderer's options
  int rows_ = kRows, cols_ = kCols;  // the size of the screen shown
  std::optional<int> terminalCols_;  // the terminal's reported width, 0 unknown; unset: the screen's
  std::vector<Cell> shown_ = std::vector<Cell>(static_cast<std::size_t>(kRows * kCols));
  std::vector<bool> rowUnknown_ = std::vector<bool>(static_cast<std::size_t>(kRows));
  // The model's write count of each row when the terminal was last brought
  // up to date with it.
  std::vector<std::uint32_t> seenWrites_ = std::vector<std::uint32_t>(static_cast<std::size_t>(kRows));
  bool allStale_ = true;             // every row is compared whatever its count
  std::uint64_t seenLogged_ = 0;     // the model's write log read up to here
  std::vector<int> toCompare_;       // this frame's rows that may differ, in order
  std::vector<Cell> rowScratch_ = std::vector<Cell>(static_cast<std::size_t>(kCols));  // a row's cells while a shift is tried
  std::uint32_t seenConsole_ = 0;  // whose write counts seenWrites_ holds
  unsigned clearsSeen_ = 0;
  bool drawn_ = false;     // the screen has been cleared once: we own it
  bool repaint_ = false;   // content unknown: repaint all at the next render
  int row_ = 0, col_ = 0;  // terminal cursor; 0 when unknown
  int waitingRow_ = 0;     // the row past whose end the cursor waits; 0: none or unknown
  bool carried_ = false;   // the cursor reached its cell by the line wrap: a glyph must come next
  int attr_ = -1;          // attribute the terminal draws in; -1 unknown
  int visible_ = -1;       // cursor visibility shown; -1 unknown
  int shape_ = -1;         // DECSCUSR shape shown; -1 unknown
  int graphics_ = 0;       // G0 is the DEC graphics set: 1, ASCII: 0, unknown: -1
  mutable std::string glyphScratch_;  // the bytes of a character outside the code page
};

}  // namespace fieldedit

FIELDEDIT_API_END
