// SPDX-License-Identifier: MIT
#pragma once
// The text console: an 80 x 25 screen of cells (character code and attribute
// byte), a cursor and the current colours, kept as a model, plus the keyboard.
// Rows and columns count from 1. Every operation refuses an argument out of
// range with "Illegal function call" (ConsoleError).
//
// A ConsoleBackend shows the model and supplies keys: the terminal driver on a
// real terminal, MemoryConsole in tests. Nothing above the console knows which.
#include <array>
#include <cstdint>

#include <fieldedit/console/export.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Everything a backend needs to show the screen.
struct ScreenState {
  std::array<Cell, kRows * kCols> cells{};
  int cursorRow = 1;
  int cursorCol = 1;  // 1..80, or 81 while waiting past the end of the row
  bool cursorVisible = false;
  int cursorFirst = 6;  // scan lines of the cursor shape, 0..31
  int cursorLast = 7;
  std::uint8_t attr = 0x07;  // attribute of the current colours
  unsigned clearCount = 0;   // how many times the screen was cleared
  // How many times each row's cells were written (cleared and scrolled
  // included): a row whose count has not moved still holds what it held, so
  // a backend that saw the count need not compare its cells. Counts compare
  // only within one console, which consoleId names (unique in the process).
  std::array<std::uint32_t, kRows> rowWrites{};
  std::uint32_t consoleId = 0;

  Cell& At(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))]; }
  const Cell& At(int row, int col) const { return cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))]; }
};

// A key report: empty (no key), one character, or NUL followed by a PC scan code.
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
};

class Console {
 public:
  explicit Console(ConsoleBackend& backend);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Row 1..25, column 1..80; visibility and shape kept; ends a wait past column 80.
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
  // The character (0 reads as 32) and the attribute byte of a cell; cursor kept.
  int CellChar(int row, int col) const;
  int CellAttr(int row, int col) const;
  // A key report if one is pending, else the empty report. Never waits.
  KeyReport InKey();
  // Waits for the next key and returns its whole report.
  KeyReport NextKeyReport();
  // Waits for one key and returns one character: NUL for an extended key,
  // whose report is used up whole.
  Text WaitKey();
  void Beep();
  void DiscardTypeAhead();
  // Shows the model now; waiting for a key and beeping do this themselves.
  void Flush();

  const ScreenState& Screen() const { return screen_; }

 private:
  enum class Controls { Act, Show };
  void WriteText(const Text& text, Controls controls);
  void PutChar(std::uint8_t code, Controls controls);
  void PutGlyph(std::uint8_t code);
  void LineEnd();
  void Tab();
  void MoveBy(int rows, int cols);

  ConsoleBackend& backend_;
  ScreenState screen_;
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
