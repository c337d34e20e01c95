// SPDX-License-Identifier: MIT
#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The error report: on a new line the message and the routine where it
// happened, an empty line, "Press any key to return to system"; then the
// keys typed so far are discarded and one key is awaited. Returns the exit
// status, 255.
int ReportErrorStop(Console& console, const ConsoleError& error);

inline constexpr int kErrorStopStatus = 255;

// What a program runs on a console; it returns the exit status.
using ConsoleProgram = std::function<int(Console&)>;

// When a run takes the plain-line mode (plain_lines.hpp) instead of the screen.
enum class PlainLineMode {
  WhenAsked,  // when the user sets ACCESSIBLE=1, or TERM is dumb or unset
  Always,     // the program asks for it
  Never,      // the program has no plain-line mode: a run the user asks it for is refused with a message
};

// How a program's run takes the real screen (RunOnConsole, RunOnTerminal).
struct RunOptions {
  ConsoleSize size;
  // On a terminal, the alternate screen: the shell's screen and scrollback
  // come back when the program ends. Off, the last screen stays, with the
  // shell's prompt under it.
  bool alternateScreen = true;
  // On a terminal, when standard input or output is not one, the program's
  // terminal (/dev/tty) takes the screen and the keys, so that the program
  // runs in x=$(program) or with its output in a file.
  bool useProcessTerminal = true;
  // The theme of the value interface; unset, monochrome when NO_COLOR is set
  // (not empty), else the PC theme. On a terminal the monochrome theme also
  // draws without colour sequences, as on a terminal that has no colours.
  std::optional<ColourTheme> theme{};
  // On a terminal, records the session to this file as asciicast v2, which
  // asciinema plays and fieldedit-replay replays; empty: the file
  // FIELDEDIT_RECORD names, if any. A file that cannot be created stops the
  // program at its start, with a message and status 1.
  std::string recordFile{};
  PlainLineMode plainLines = PlainLineMode::WhenAsked;
};

// The theme a run with these options takes.
ColourTheme RunTheme(const RunOptions& options);
// The program, run on a console set to the theme first.
ConsoleProgram WithTheme(const ConsoleProgram& program, ColourTheme theme);

// Runs the program on the console and shows the screen as it left it. A
// refused operation gives the error report and its status, and its message
// line (the message and where) in stopReport when one is given, for a
// backend whose screen goes away with the program; every other exception
// goes on to the caller, which owns the backend.
int RunWithErrorStop(Console& console, const ConsoleProgram& program, std::string* stopReport = nullptr);

// Why a program that threw stopped, for TellStopped: a DescriptionError is
// the program's mistake and is named with its rule; anything else is an
// internal error with its message.
std::string WhyStopped(const std::exception& thrown);

// Tells on standard error why a program stopped, as "name: why", once its
// console is given back; returns status, the exit status to end with.
int TellStopped(const std::string& name, const std::string& why, int status);

}  // namespace fieldedit

FIELDEDIT_API_END
