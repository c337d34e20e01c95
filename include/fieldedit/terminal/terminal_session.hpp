// SPDX-License-Identifier: MIT
#pragma once
// A program's run on a terminal: the TerminalConsole, the Console on it and
// the binding the library's routines draw on, and how the run's end becomes
// the error report and the exit status. A terminal program's main is then:
//
//   int main() {
//     return fieldedit::RunOnTerminal("my-form", [](fieldedit::Console&) {
//       RunMyForm();
//       return 0;
//     });
//   }
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/export.hpp>
#include <fieldedit/terminal/terminal.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// What a program runs on the terminal; it returns the exit status.
using TerminalProgram = ConsoleProgram;

class TerminalSession {
 public:
  // Sets the terminal up (see TerminalConsole) and binds its console, of
  // the given size or following the terminal's.
  TerminalSession(int inputFd, int outputFd, TerminalOptions options, ConsoleSize size = {});
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  Console& GetConsole() { return console_; }

  // Runs the program and restores the terminal before it returns. A refused
  // operation shows the error report and gives 255; the report's message
  // line is told again on standard error once the terminal is given back,
  // unless it stays in sight there (no alternate screen, and standard error
  // is the terminal the report was drawn on). The terminal going away
  // gives TerminalSessionEnded's status; any other exception gives 1. The
  // last two are told on standard error after "name: ", once the terminal is
  // back to normal.
  int Run(const std::string& name, const TerminalProgram& program);

 private:
  int Stopped(const std::string& name, const std::string& why, int status);

  // Standard error is where the error report's message line goes again.
  bool repeatsStopReport_;
  TerminalConsole terminal_;
  Console console_;
  ConsoleBinding binding_;
};

// The whole of a terminal program's main: standard input and output must be
// a terminal, or (with options.useProcessTerminal) the process must have one,
// /dev/tty, and TERM one that can show the screen (else a message on standard
// error and status 2; a setup that fails gives 1), then the program runs in a
// TerminalSession of options.size, on the alternate screen unless
// options.alternateScreen is off. Returns the exit status.
int RunOnTerminal(const std::string& name, const TerminalProgram& program, RunOptions options = {});

}  // namespace fieldedit

FIELDEDIT_API_END
