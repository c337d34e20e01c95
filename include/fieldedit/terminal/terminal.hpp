// SPDX-License-Identifier: MIT
#pragma once
// The terminal driver: a ConsoleBackend that shows the console on a real
// terminal (ANSI/xterm sequences, UTF-8 code page 437 glyphs) and decodes the
// terminal's keys into PC key reports. No terminal library: POSIX only.
//
// The constructor sets the terminal up at once (raw mode, no echo, no signals
// from Ctrl C/Z/S, type-ahead kept; nothing drawn until the first render) and
// throws std::system_error, with the terminal untouched, when that cannot be
// done. The terminal is restored on every way out: destruction, Restore(),
// std::exit(), the signals whose default action ends the process (restored,
// then the signal's usual end; a signal the program ignores or handles itself
// is left to it), crashes including a stack overflow (SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL), and SIGTSTP (restored, stopped, set up again and
// repainted on SIGCONT once the program is back in the foreground).
// Its view is the terminal window: a console that follows it has the
// window's size; a fixed console larger than the window gets a notice in its
// place until the window is large enough. Only one TerminalConsole may be set
// up at a time in a process.
#include <memory>
#include <stdexcept>
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The terminal went away or the user broke off while the program waited:
// the terminal is restored, and the program should end with Status().
class TerminalSessionEnded : public std::runtime_error {
 public:
  TerminalSessionEnded(int status, const std::string& why) : std::runtime_error(why), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// The terminal named by TERM cannot show the screen (no TERM, a dumb
// terminal, no cursor addressing). Thrown before anything is sent to it; the
// text says what is wrong and what to do.
class UnsupportedTerminal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TerminalOptions {
  bool utf8 = true;              // glyphs as UTF-8; otherwise legible ASCII stand-ins
  bool trueColour = false;       // the exact VGA palette in 24-bit colour
  bool backgroundErase = true;   // the terminal erases in the current background colour
  bool linuxConsole = false;     // TERM=linux: bright colours as bold, its own cursor shapes
  bool kittyKeyboard = false;    // ask for the kitty keyboard protocol (an immediate Esc)
  int escapeWaitMs = 40;         // how long the start of a sequence waits for its next byte
  int colours = 16;              // 16 or more: bright colours of their own; 8: bright as bold; 0: none
  bool eraseChars = true;        // erases a run of cells with ECH
  bool cursorShapes = true;      // sets the cursor shape with DECSCUSR
  bool cursorVisibility = true;  // hides and shows the cursor
  bool lineColumnMoves = true;   // moves within a row or a column with CHA and VPA
  bool metaSendsEscape = true;   // xterm's Alt-sends-ESC mode (1036), saved and put back
  bool repeat = true;            // repeats a glyph with REP
  bool decGraphics = true;       // draws the shade from the DEC special graphics set
  bool insertDelete = true;      // shifts a row's tail with ICH and DCH
  bool repeatNonAscii = false;   // REP also after a glyph outside ASCII (with repeat)
  bool alternateScreen = false;  // draws on the alternate screen, left again on every way out
  // Keypad-transmit mode (terminfo's smkx and rmkx): sent at every setup and
  // put back at every restore; empty for none.
  std::string keypadOn = "\x1b[?1h\x1b=", keypadOff = "\x1b[?1l\x1b>";
  // The program named in the "Terminal too small" notice ("order-entry
  // needs at least 80 x 25."); empty: the name the process was started by.
  // RunOnTerminal gives it the name it is called with.
  std::string programName;
  // What gives the terminal its own cursor shape back at every restore
  // (terminfo's Se). Empty when nobody knows it: then the shape is never
  // set, so the user's cursor stays as the program found it.
  std::string cursorShapeReset = "\x1b[0 q";
  // Records the session to this file as asciicast v2 (asciinema's format):
  // the bytes sent and read, byte for byte, and each new size. Empty: none.
  // The file is created by the constructor, which throws std::system_error
  // naming it when it cannot be, before the terminal is touched.
  std::string recordFile;

  // From TERM and its terminfo entry, COLORTERM, the locale variables
  // (LC_ALL, LC_CTYPE, LANG), the variables kitty-protocol terminals set,
  // and those by which a terminal or a multiplexer (TMUX, STY) is known.
  // Throws UnsupportedTerminal when TERM names a terminal that cannot show
  // the screen. FIELDEDIT_RECORD names the file to record the session to.
  static TerminalOptions FromEnvironment();
};

class TerminalConsole : public ConsoleBackend {
 public:
  TerminalConsole(int inputFd, int outputFd, TerminalOptions options = TerminalOptions::FromEnvironment());
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Gives the terminal back as it was; safe to call more than once.
  void Restore();

  // Whether both descriptors are terminals.
  static bool AreTerminals(int inputFd, int outputFd);

 private:
  void Present(const ScreenState& screen) override;
  void PresentBeforeKeyWait(const ScreenState& screen) override;
  void Bell() override;
  KeyReport ReadKey(bool wait) override;
  void DiscardTypeAhead() override;
  std::optional<ScreenSize> ViewSize() override;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fieldedit

FIELDEDIT_API_END
