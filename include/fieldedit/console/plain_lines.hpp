// SPDX-License-Identifier: MIT
#pragma once
// The plain-line mode: forms, lists, windows and questions as lines of text,
// prompts written and answers read a line at a time, for screen readers,
// braille displays and terminals that cannot show the screen. No cursor
// moves, no box drawing, no colour. The value interface takes this mode by
// itself on a console that has a line channel (Console::Lines); results are
// the same as the screen mode's.
#include <functional>
#include <optional>
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// Where the plain-line mode writes its prompts and reads its answers.
class LineChannel {
 public:
  virtual ~LineChannel() = default;
  // Writes the text (UTF-8) as it is: a line end only where it holds one.
  virtual void Write(const std::string& text) = 0;
  // Writes the prompt (UTF-8, as Write does), then reads one line of input
  // without its line end (a carriage return before it dropped);
  // std::nullopt at the end of input. A secret is read without echo where
  // the input is a terminal, the echo off before the prompt shows, so that
  // nothing typed after the prompt is echoed.
  virtual std::optional<std::string> Ask(const std::string& prompt, bool secret) = 0;
};

// An environment variable's value, or std::nullopt when it is unset.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;

// What the user's environment says, as the mode's first line names it:
// "ACCESSIBLE=1"; "TERM is dumb" or "TERM is unset", where the screen mode
// cannot run at all (also with ACCESSIBLE=0, which only keeps the user's
// own switch off); std::nullopt for the screen mode.
std::optional<std::string> PlainLinesWanted(const VariableLookup& variable);

// Why a run takes the plain-line mode, given the program's setting: the
// program's own wish ("the program asks for it") first, then the
// environment's; std::nullopt for the screen mode (always with Never).
std::optional<std::string> PlainLinesReason(PlainLineMode mode, const VariableLookup& variable);

// The mode's first line, naming what turned it on (with its line end).
std::string PlainLinesHeader(const std::string& reason);

// Runs the program on a console whose forms, lists, windows and questions
// go through the channel, after the first line; what the program draws
// itself is not shown, and a key it reads itself is a line's first
// character (Enter for an empty line, Esc at the end of input). A refused
// operation gives the error report as lines and its status; any other
// exception is told on standard error after "name: " and gives 1.
int RunOnLines(const std::string& name, const ConsoleProgram& program, LineChannel& lines, const std::string& reason,
               ConsoleSize size = {});

}  // namespace fieldedit

FIELDEDIT_API_END
