// SPDX-License-Identifier: MIT
#pragma once
// Runs a program in real xterm on a private Xvfb display, types into it with
// real key events (xdotool, through the X server's XTEST) and reads the whole
// screen back: glyphs and attributes from xterm's own print of the screen
// (printAttributes 2); the background of the cells that print leaves out
// (erased cells at the end of a row) and the cursor from the window's pixels.
#include <sys/types.h>

#include <string>
#include <vector>

#include "pty_terminal.hpp"

namespace fieldedit::testing {

// The cursor as the window shows it: its cell and whether it fills the cell
// (a block) or only its bottom (an underline).
struct ShownCursor {
  bool visible = false;
  int row = 0, col = 0;
  bool block = false;
};

class XtermTerminal {
 public:
  static constexpr int kRows = 25, kCols = 80;

  // Starts Xvfb on a free display of its choosing, then xterm with
  // TERM=termName running argv. Every xterm resource that could change what
  // the program sees or draws is given on its command line, and the user's
  // and the machine's resource files are kept out.
  XtermTerminal(const std::string& termName, const std::vector<std::string>& argv);
  ~XtermTerminal();
  XtermTerminal(const XtermTerminal&) = delete;
  XtermTerminal& operator=(const XtermTerminal&) = delete;

  // Whether Xvfb and xterm are up and the window is known.
  bool Ready() const { return !windowId_.empty(); }
  const std::string& Failure() const { return failure_; }

  // One key by its X keysym name with modifiers ("Insert", "ctrl+F10"), or a
  // text typed character by character.
  void Key(const std::string& keysym);
  void Type(const std::string& text);

  // The screen now, row-major; a cell whose background could not be seen
  // (the cursor covered it) has bg -2. Empty when xterm did not print.
  std::vector<ScreenCell> ReadScreen();
  // The cursor at the last ReadScreen, from the window's pixels.
  const ShownCursor& Cursor() const { return cursor_; }

 private:
  bool StartServer();
  bool StartXterm(const std::string& termName, const std::vector<std::string>& argv);
  bool WaitForWindow();
  std::string Run(const std::string& command) const;
  std::string PrintScreen();
  std::vector<unsigned> WindowPixels(int& width, int& height) const;

  std::string dir_;
  std::string display_;
  std::string windowId_;
  std::string failure_;
  pid_t server_ = -1;
  pid_t xterm_ = -1;
  ShownCursor cursor_;
};

}  // namespace fieldedit::testing
