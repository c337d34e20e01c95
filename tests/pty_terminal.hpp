// SPDX-License-Identifier: MIT
#pragma once
// Runs a program in a real pty and reads what it draws through libvterm, a
// real terminal emulator library, so tests see the screen a user would.
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fieldedit/console/console.hpp>

struct VTerm;
struct VTermScreen;

namespace fieldedit::testing {

struct ScreenCell {
  std::string text;  // the cell's character as UTF-8 ("" for an erased cell)
  int fg = -1;       // PC colour 0..15 of the foreground; -1 for the default
  int bg = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

// Colours as terminals name them, turned into the PC's 0..15 (-2 for none of
// them): an index of the 16 ANSI colours, or a 24-bit colour of the VGA palette.
int PcColourOfAnsi(int index);
int PcColourOfRgb(unsigned rgb);
unsigned VgaRgb(int pcColour);

// Whether a process is stopped by job control now (state T in /proc).
bool ProcessStopped(pid_t pid);

class PtyTerminal;
// The first few cells of rows 1..25 whose glyph, colours or blink differ from
// the model's (a blank's foreground, which does not show, aside), one line
// each; empty when the screen shows the model. After the terminal scrolled
// up, row r shows the model's row r + scrolled.
std::string ScreenDifference(const PtyTerminal& pty, const ScreenState& model, int scrolled = 0);
// The cells beside and below a screen of that size at the terminal's top
// left, where nothing is drawn: empty when they hold no glyph and all show
// one background (the one the last erase of the terminal left).
std::string OutsideDifference(const PtyTerminal& pty, ScreenSize screen);

class PtyTerminal {
 public:
  PtyTerminal(int rows = 25, int cols = 80);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts the program with a clean environment: TERM, LANG and the extra
  // variables ("NAME=value", or "NAME" alone to leave NAME unset).
  void Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  void Send(std::string_view bytes);
  // Bytes straight into the emulator, as if the terminal had received them
  // (also without a program, to read a capture of another terminal's screen).
  void Feed(std::string_view bytes);
  // From now on the terminal answers what the program asks (cursor position
  // reports, device attributes), as a real one does; off by default.
  void AnswerQueries();
  // Reads output until the program has been quiet for quietMs.
  void Settle(int quietMs = 80, int timeoutMs = 5000);
  // Reads output until the condition holds; false on timeout.
  bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
  bool WaitForText(int row, std::string_view text, int timeoutMs = 5000);
  // Waits for the program to end; returns the wait status, or -1 on timeout.
  int WaitExit(int timeoutMs = 5000);
  void Resize(int rows, int cols);
  // Only the program is told of the new size; the emulator keeps its own
  // until the next Resize.
  void ResizeProgramOnly(int rows, int cols);
  // Whether the program is stopped by job control now (state T in /proc).
  bool Stopped() const;
  // The program itself (its parent is a session leader standing in for a shell).
  pid_t Pid() const { return pid_; }
  // The terminal's foreground process group: the one Ctrl Z would stop.
  pid_t ForegroundGroup() const { return tcgetpgrp(master_); }

  std::string RowText(int row) const;  // row counted from 1, trailing blanks kept
  // The characters of columns col .. col + length - 1 of a row, erased cells as spaces.
  std::string TextAt(int row, int col, int length) const;
  ScreenCell CellAt(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursorVisible_; }
  int CursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  int Bells() const { return bells_; }
  const std::string& Output() const { return output_; }
  // The terminal modes now, and as they were before the program started.
  termios Modes() const;
  const termios& ModesBefore() const { return before_; }
  bool ModesRestored() const;
  // Sets the pty's modes, as a shell sets its own when its job stops.
  void SetModes(const termios& modes);
  // Modes back, cursor visible, the last cursor shape sent the terminal's
  // own (the entry's Se) or no shape sent at all, and keypad-transmit mode
  // (xterm's DECCKM) reset if it was set.
  bool TerminalRestored(std::string_view shapeReset = kXtermShapeReset) const;
  // The Se of xterm-256color, the TERM the programs run with by default.
  static constexpr std::string_view kXtermShapeReset = "\x1b[2 q";
  std::string Dump() const;
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

 private:
  bool ReadSome(int timeoutMs);

  int rows_, cols_;
  int master_ = -1;
  int slave_ = -1;     // kept open so the pty outlives the program for the mode check
  pid_t pid_ = -1;     // the program
  pid_t leader_ = -1;  // the session leader standing in for a shell
  int status_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  termios before_{};
  std::string output_;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  int bells_ = 0;

  friend struct PtyCallbacks;
};

}  // namespace fieldedit::testing
