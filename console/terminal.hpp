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
// Only one TerminalConsole may be set up at a time in a process.
#include <memory>
#include <stdexcept>

#include "console.hpp"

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

struct TerminalOptions {
  bool utf8 = true;             // glyphs as UTF-8; otherwise legible ASCII stand-ins
  bool trueColour = false;      // the exact VGA palette in 24-bit colour
  bool backgroundErase = true;  // the terminal erases in the current background colour
  bool linuxConsole = false;    // TERM=linux: bright colours as bold, its own cursor shapes
  bool kittyKeyboard = false;   // ask for the kitty keyboard protocol (an immediate Esc)
  int escapeWaitMs = 40;        // how long the start of a sequence waits for its next byte

  // From TERM, COLORTERM, the locale variables (LC_ALL, LC_CTYPE, LANG) and
  // the variables kitty-protocol terminals set.
  static TerminalOptions FromEnvironment();
};

class TerminalConsole : public ConsoleBackend {
 public:
  TerminalConsole(int inputFd, int outputFd, TerminalOptions options = TerminalOptions::FromEnvironment());
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Present(const ScreenState& screen) override;
  void Bell() override;
  KeyReport ReadKey(bool wait) override;
  void DiscardTypeAhead() override;

  // Gives the terminal back as it was; safe to call more than once.
  void Restore();

  // Whether both descriptors are terminals.
  static bool AreTerminals(int inputFd, int outputFd);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fieldedit
