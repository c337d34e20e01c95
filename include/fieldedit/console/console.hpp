// SPDX-License-Identifier: MIT
#pragma once
// The text console: a screen of cells (character code and attribute byte), a
// cursor and the current colours, kept as a model, plus the keyboard. The
// screen is 80 x 25 unless the console is made with another size or made to
// follow the size of its view (the terminal window). Rows and columns count
// from 1. Every operation refuses an argument out of range with "Illegal
// function call" (ConsoleError).
//
// A ConsoleBackend shows the model and supplies keys: the terminal driver on a
// real terminal, MemoryConsole in tests. Nothing above the console knows which.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/theme.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// Which part of a character a cell shows: a whole one, or the left or right
// half of a wide one (two columns), whose halves no write separates: writing
// over either half blanks the other.
enum class CellPart : std::uint16_t { Whole, WideLeft, WideRight };

// One column of the screen: a character and its attribute. A character of
// code page 437 is its code (what the specified routines write and read);
// any other is named by `character` (characters.hpp), with code 0. The right
// half of a wide character holds code 0 and no character. Eight bytes, no
// padding, so rows compare as memory; copying one never allocates.
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attr = 0x07;
  CellPart part = CellPart::Whole;
  CharacterId character = 0;  // 0: the code page's glyph of code
  bool IsBlank() const { return (code == ' ' || code == 0) && character == 0 && part == CellPart::Whole; }
  // As one 64-bit word (the copies compile to none): a renderer compares
  // every cell of a changed row.
  friend bool operator==(const Cell& a, const Cell& b) {
    std::uint64_t left = 0, right = 0;
    std::memcpy(&left, &a, sizeof left);
    std::memcpy(&right, &b, sizeof right);
    return left == right;
  }
};
static_assert(sizeof(Cell) == 8 && std::has_unique_object_representations_v<Cell>);

// The cell that shows one character (NextCharacter's span of UTF-8) in attr,
// the left half when it is wide: a character of code page 437 as its code,
// so a text shows the same cells whichever way it was written.
Cell CellOfCharacter(std::string_view character, std::uint8_t attr);
// What a cell shows, as UTF-8, appended to out: its glyph or character;
// nothing for the right half of a wide character, which its left half shows.
void AppendCellText(const Cell& cell, std::string& out);

// Everything a backend needs to show the screen. The cells are row after
// row, Width() to a row.
struct ScreenState {
  std::vector<Cell> cells = std::vector<Cell>(static_cast<std::size_t>(kRows * kCols));
  int cursorRow = 1;
  int cursorCol = 1;  // 1..Width(), or Width() + 1 while waiting past the end of the row
  bool cursorVisible = false;
  int cursorFirst = 6;  // scan lines of the cursor shape, 0..31
  int cursorLast = 7;
  std::uint8_t attr = 0x07;  // attribute of the current colours
  unsigned clearCount = 0;   // how many times the screen was cleared
  // How many times each row's cells were written (cleared and scrolled
  // included): a row whose count has not moved still holds what it held, so
  // a backend that saw the count need not compare its cells. Counts compare
  // only within one console, which consoleId names (unique in the process).
  // One count to a row; a resize counts as a write of every row.
  std::vector<std::uint32_t> rowWrites = std::vector<std::uint32_t>(static_cast<std::size_t>(kRows));
  std::uint32_t consoleId = 0;
  // The rows written lately, in the order written (a row once for a run of
  // writes into it, so a reader looks at the last entry it read again), and
  // how many were ever logged: a backend that read the log up to some count
  // finds the rows written since without looking at every row, so a key's
  // work does not grow with the height. A write of every row moves the count
  // past what the log holds.
  static constexpr std::size_t kWriteLogSize = 32;
  std::array<int, kWriteLogSize> writeLog{};
  std::uint64_t writesLogged = 0;
  void RowWritten(int row) {
    ++rowWrites[static_cast<std::size_t>(row - 1)];
    if (writeLog[(writesLogged + kWriteLogSize - 1) % kWriteLogSize] == row) return;
    writeLog[writesLogged % kWriteLogSize] = row;
    ++writesLogged;
  }
  // Rows 1..rows (every row unless given), as a clear or a scroll writes them.
  void EveryRowWritten(int rows = -1) {
    const auto written = rows < 0 ? rowWrites.size() : static_cast<std::size_t>(rows);
    for (std::size_t r = 0; r < written; ++r) ++rowWrites[r];
    writeLog.fill(0);
    writesLogged += kWriteLogSize + 1;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  ScreenSize Size() const { return {width_, height_}; }
  // The cells both sizes have keep their content; new ones are blanks in the
  // current colours. The cursor stays, moved onto the screen if it fell off.
  void Resize(ScreenSize size);

  Cell& At(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * width_ + (col - 1))]; }
  const Cell& At(int row, int col) const { return cells[static_cast<std::size_t>((row - 1) * width_ + (col - 1))]; }

 private:
  int width_ = kCols;
  int height_ = kRows;
};

// The size a console has: fixed (80 x 25 unless given), or following its
// view, the size the terminal window (or console window, or page) has, within
// kSmallestScreen..kLargestScreen and never below minimum.
struct ConsoleSize {
  ScreenSize size;  // fixed: the size; following: the size while the view's is unknown
  bool followsView = false;
  ScreenSize minimum = kSmallestScreen;

  static ConsoleSize Fixed(ScreenSize size = {}) { return {size, false, kSmallestScreen}; }
  static ConsoleSize FollowView(ScreenSize minimum = kSmallestScreen) { return {{}, true, minimum}; }
};

// Something shown over the program's own screen for a while (an open window,
// a form being edited) that lays itself out again when a console that follows
// its view changes size. Lift gives back the cells it covers (layers are
// lifted top first); Place lays it out on the new size and draws it (bottom
// first, after the program's resize handler has drawn its own screen).
class LineChannel;

class ScreenLayer {
 public:
  virtual void Lift() = 0;
  virtual void Place() = 0;
  // The smallest screen it can be laid out on: the console stays this large.
  virtual ScreenSize Needs() const = 0;

 protected:
  ~ScreenLayer() = default;
};

// A key report: empty (no key), one character (a code page 437 code), NUL
// followed by a PC scan code, or the UTF-8 of characters the code page lacks
// (two bytes or more; several characters when pasted at once).
using KeyReport = Text;

// Only the Console calls a backend: the model is the one way to the screen
// and the keyboard, so nothing can draw or read keys around it.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

 private:
  friend class Console;
  // Bring what the user sees up to date with the model. The screen belongs
  // to the Console, which outlives the backend's use of it.
  virtual void Present(const ScreenState& screen) = 0;
  // The same, just before the Console reads a key. A backend may hold the
  // frame back while keys are already waiting (the next key's frame replaces
  // it at once) and show it when it would really wait; it must not keep the
  // screen past the ReadKey that follows.
  virtual void PresentBeforeKeyWait(const ScreenState& screen) { Present(screen); }
  virtual void Bell() = 0;
  // The next key report; with wait false an empty report when none is pending.
  virtual KeyReport ReadKey(bool wait) = 0;
  // Drop every key typed so far and not yet read.
  virtual void DiscardTypeAhead() = 0;
  // The size of what shows the screen, when known. A backend whose view can
  // change size reports each change once as the key report
  // ExtendedKey(scan::kResize) from ReadKey, after it happened.
  virtual std::optional<ScreenSize> ViewSize() { return std::nullopt; }
};

class Console {
 public:
  // Throws std::invalid_argument for a fixed size, or a minimum, outside
  // kSmallestScreen..kLargestScreen.
  explicit Console(ConsoleBackend& backend, ConsoleSize size = {});
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  int Width() const { return screen_.Width(); }
  int Height() const { return screen_.Height(); }
  ScreenSize Size() const { return screen_.Size(); }
  bool FollowsView() const { return sizing_.followsView; }
  // Called when a console that follows its view has changed size, with the
  // new size, before the key wait returns the resize key: the place to draw
  // the program's own screen again. Open windows and forms are taken off
  // before and laid out again after it.
  void SetResizeHandler(std::function<void(ScreenSize)> handler) { resizeHandler_ = std::move(handler); }
  void AddLayer(ScreenLayer& layer) { layers_.push_back(&layer); }
  // The theme forms, list windows, windows and questions on this console
  // draw in (the PC theme unless set).
  void SetTheme(ColourTheme theme) { theme_ = theme; }
  ColourTheme CurrentTheme() const { return theme_; }
  void RemoveLayer(ScreenLayer& layer);

  // Row 1..Height(), column 1..Width(); visibility and shape kept; ends a wait past the last column.
  void Locate(int row, int col);
  void HideCursor();
  // Shows the cursor with the given first and last scan line, 0..31 each.
  void ShowCursor(int first, int last);
  // fg 0..31, bg 0..15. Later cells get (bg mod 8) * 16 + (fg mod 16), + 128 if fg >= 16.
  void SetColours(int fg, int bg);
  // Every cell a space in the current colours; cursor to row 1, column 1.
  void ClearScreen();
  // Writes at the cursor, leaving the cursor after the text. Codes 7, 9, 10,
  // 11, 12, 13 and 28..31 act (beep, tab, line end, home, clear, cursor moves).
  void Write(const Text& text);
  // The same, then a line end.
  void WriteLine(const Text& text);
  // Writes every character as its glyph, control codes included, with the same
  // cursor rules as Write.
  void WriteGlyphs(const Text& text);
  // Writes a UTF-8 text's characters (control characters as their code page
  // glyphs) with the same cursor rules in columns: a wide character takes two
  // cells, and one that would stand half past the row's end goes to the next.
  void WriteCharacters(std::string_view utf8);
  // Writes one character (NextCharacter's span) as WriteCharacters does.
  void WriteCharacter(std::string_view character);
  // The whole cell; cursor kept.
  Cell CellAt(int row, int col) const;
  // Writes the character, or the half of one, that a saved cell holds, in the
  // current colours, leaving the cursor after it as a glyph does: putting
  // back a saved stretch of a row gives back its wide characters exactly.
  void PutCellCharacter(const Cell& cell);
  // The columns first..last of a row, widened by the other half of a wide
  // character that either end cuts: what to save to give the cells back.
  std::pair<int, int> WholeCharacters(int row, int first, int last) const;
  // The character (0 reads as 32) and the attribute byte of a cell; cursor kept.
  int CellChar(int row, int col) const;
  int CellAttr(int row, int col) const;
  // A key report if one is pending, else the empty report. Never waits.
  // On a console that follows its view, a change of the view's size comes as
  // the report ExtendedKey(scan::kResize), the screen already resized; a
  // fixed console keeps its size and never reports one.
  KeyReport InKey();
  // Waits for the next key and returns its whole report (see InKey for resizes).
  KeyReport NextKeyReport();
  // Waits for one key and returns one character: NUL for an extended key,
  // whose report is used up whole.
  Text WaitKey();
  void Beep();
  void DiscardTypeAhead();
  // Shows the model now; waiting for a key and beeping do this themselves.
  void Flush();

  const ScreenState& Screen() const { return screen_; }

  // Set: the value interface's forms, lists, windows and questions run as
  // plain lines on this channel (plain_lines.hpp), which outlives its use.
  void SetLines(LineChannel* lines) { lines_ = lines; }
  LineChannel* Lines() const { return lines_; }

 private:
  enum class Controls { Act, Show };
  void WriteText(const Text& text, Controls controls);
  void PutChar(std::uint8_t code, Controls controls);
  void PutGlyph(std::uint8_t code);
  void Place(const Cell& cell);
  void KeepWhole(int row, int col);
  void LineEnd();
  void Tab();
  void MoveBy(int rows, int cols);
  bool TakeResize(const KeyReport& report);
  void FollowView();
  ScreenSize FollowedSize();

  ConsoleBackend& backend_;
  ConsoleSize sizing_;
  ScreenState screen_;
  std::function<void(ScreenSize)> resizeHandler_;
  std::vector<ScreenLayer*> layers_;
  ColourTheme theme_ = ColourTheme::Pc;
  LineChannel* lines_ = nullptr;
};

// Keeps a layer on the console for its own lifetime.
class LayerScope {
 public:
  LayerScope(Console& console, ScreenLayer& layer) : console_(console), layer_(layer) { console_.AddLayer(layer_); }
  ~LayerScope() { console_.RemoveLayer(layer_); }
  LayerScope(const LayerScope&) = delete;
  LayerScope& operator=(const LayerScope&) = delete;

 private:
  Console& console_;
  ScreenLayer& layer_;
};

// The console the library's routines draw on. Bind one before calling them.
Console& ActiveConsole();

class ConsoleBinding {
 public:
  explicit ConsoleBinding(Console& console);
  ~ConsoleBinding();
  ConsoleBinding(const ConsoleBinding&) = delete;
  ConsoleBinding& operator=(const ConsoleBinding&) = delete;

 private:
  Console* previous_;
};

}  // namespace fieldedit

FIELDEDIT_API_END
