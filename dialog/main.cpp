// SPDX-License-Identifier: MIT
// fieldedit-dialog: whiptail's and dialog's boxes for shell scripts. The
// screen goes to the terminal (standard output, or /dev/tty when standard
// output carries the result or is not a terminal), the result to standard
// error or the descriptor asked for, once the terminal is back to normal.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fieldedit/console/plain_lines.hpp>
#include <fieldedit/terminal/fd_lines.hpp>
#include <fieldedit/terminal/terminal_session.hpp>

#include "boxes.hpp"
#include "output.hpp"
#include "request.hpp"
#include "results.hpp"
#include "usage.hpp"

namespace {

using namespace fieldedit;
using namespace fieldedit::dialog;

constexpr const char* kName = "fieldedit-dialog";

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
// "/usr/bin/dialog" and "dialog" both choose Dialog; every other name, "dialog2" among them,
// chooses Whiptail.
Flavour FlavourOf(const std::string& program) {
  const std::string base = program.substr(program.find_last_of('/') + 1);
  return base == "dialog" ? Flavour::Dialog : Flavour::Whiptail;
}

std::optional<std::string> Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

int Refuse(const std::string& message) {
  WriteWhole(STDERR_FILENO, std::string(kName) + ": " + message + "\n");
  return ExitStatus(Button::Error, Variable);
}

// The status the script gets after its text is written, or the error status
// with the reason on standard error (where that is not the descriptor that
// failed): a lost answer must not read as an empty one.
int Deliver(int fd, const std::string& text, int status) {
  const int failed = WriteWhole(fd, text);
  if (failed == 0) return status;
  const std::string message =
      "the output could not be written to descriptor " + std::to_string(fd) + ": " + std::strerror(failed);
  if (fd == STDERR_FILENO) return ExitStatus(Button::Error, Variable);
  return Refuse(message);
}

// A result descriptor that cannot take the answer is refused before the box
// asks for it, as dialog does.
std::optional<int> RefuseUnwritable(int fd) {
  const std::string reason = UnwritableReason(fd);
  if (reason.empty()) return std::nullopt;
  return Refuse("the output descriptor " + std::to_string(fd) + " cannot be written (" + reason + ")");
}

// The terminal's descriptors: standard input and output where they are the
// terminal and free, /dev/tty for the rest.
struct Terminal {
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  int tty = -1;
};

Terminal OpenTerminal(const std::vector<const Request*>& boxes) {
  const Request& request = *boxes.front();
  Terminal terminal;
  const bool gauge =
      std::any_of(boxes.begin(), boxes.end(), [](const Request* box) { return box->box == BoxKind::Gauge; });
  const bool inputFree = !gauge && isatty(STDIN_FILENO);
  const bool outputFree = request.outputFd != STDOUT_FILENO && isatty(STDOUT_FILENO);
  if (!inputFree || !outputFree) terminal.tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (!inputFree) terminal.input = terminal.tty;
  if (!outputFree) terminal.output = terminal.tty;
  return terminal;
}

// The boxes to show in order: whiptail's one, dialog's chain.
std::vector<const Request*> BoxesOf(const Parsed& parsed) {
  std::vector<const Request*> boxes{&parsed.request};
  for (const Request& chained : parsed.chained) boxes.push_back(&chained);
  return boxes;
}

// Each box in turn, until Esc, or until a box chained to wait for an OK
// follows one that did not end with it.
std::vector<BoxRun> RunChain(Console& console, const std::vector<const Request*>& boxes) {
  std::vector<BoxRun> runs;
  const LineSource gaugeInput = DescriptorLines(STDIN_FILENO);  // one reader: a chain's gauges share the input
  for (const Request* box : boxes) {
    if (!runs.empty() &&
        (runs.back().outcome.button == Button::Escape || (box->afterOk && runs.back().outcome.button != Button::Ok)))
      break;
    runs.push_back({box, RunBox(console, *box, gaugeInput)});
  }
  return runs;
}

// How a chain's run ended: its boxes' outcomes, or why it stopped.
struct ChainEnd {
  std::vector<BoxRun> runs;
  std::string refusal;  // a box or option the command lacks
  std::string failure;  // the gauge's input: no answer to give
};

// The chain as the console's program; the boxes must outlive it.
ConsoleProgram ChainProgram(const std::vector<const Request*>& boxes, ChainEnd& end) {
  return [&boxes, &end](Console& console) {
    try {
      end.runs = RunChain(console, boxes);
    } catch (const Unsupported& unsupported) {
      end.refusal = unsupported.what();
    } catch (const std::system_error& failed) {
      end.failure = failed.what();
    }
    return 0;
  };
}

// How the run ended, told as the screen mode tells it: a refusal on
// standard error, else the result on the descriptor asked for.
int Finish(const Request& request, int status, const ChainEnd& end) {
  if (!end.refusal.empty()) return Refuse("unsupported: " + end.refusal);
  if (!end.failure.empty()) return Refuse(end.failure);
  if (status != 0 || end.runs.empty()) return ExitStatus(Button::Error, Variable);
  return Deliver(request.outputFd, ResultText(end.runs), ExitStatus(end.runs.back().outcome.button, Variable));
}

// Answers come from standard input (a gauge's percentages too); prompts go
// to standard output unless it carries the result, then to the terminal,
// else to standard error. The console is as large as a console can be, so
// that no box is too large for it and no text is wrapped for a screen.
int RunRequestsOnLines(const Parsed& parsed, const std::string& reason) {
  const Request& request = parsed.request;
  if (const std::optional<int> refused = RefuseUnwritable(request.outputFd)) return *refused;
  int tty = -1, output = STDOUT_FILENO;
  if (request.outputFd == STDOUT_FILENO) {
    tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    output = tty >= 0 ? tty : STDERR_FILENO;
  }
  const std::vector<const Request*> boxes = BoxesOf(parsed);
  ChainEnd end;
  int status = 0;
  {
    FdLines lines(STDIN_FILENO, output);
    status = RunOnLines(kName, ChainProgram(boxes, end), lines, reason, ConsoleSize::Fixed(kLargestScreen));
  }
  if (tty >= 0) close(tty);
  return Finish(request, status, end);
}

bool AsksForLines(const Parsed& parsed) {
  return parsed.request.accessible ||
         std::any_of(parsed.chained.begin(), parsed.chained.end(), [](const Request& box) { return box.accessible; });
}

int RunRequests(const Parsed& parsed) {
  if (AsksForLines(parsed)) return RunRequestsOnLines(parsed, "--accessible");
  if (const std::optional<std::string> reason = PlainLinesWanted(Variable)) return RunRequestsOnLines(parsed, *reason);
  const Request& request = parsed.request;
  const std::vector<const Request*> boxes = BoxesOf(parsed);
  const Terminal terminal = OpenTerminal(boxes);
  if (const std::optional<int> refused = RefuseUnwritable(request.outputFd)) return *refused;
  if (terminal.input < 0 || terminal.output < 0 || !TerminalConsole::AreTerminals(terminal.input, terminal.output))
    return Refuse("no terminal to show the box on (standard output or /dev/tty)");
  ChainEnd end;
  int status = 0;
  try {
    TerminalOptions options = TerminalOptions::FromEnvironment();
    if (request.theme == Theme::Terminal) options.colours = 0;
    if (!request.recordFile.empty()) options.recordFile = request.recordFile;
    TerminalSession session(terminal.input, terminal.output, options, ConsoleSize::FollowView());
    status = session.Run(kName, ChainProgram(boxes, end));
  } catch (const std::exception& failed) {
    return Refuse(failed.what());
  }
  if (terminal.tty >= 0) close(terminal.tty);
  return Finish(request, status, end);
}

}  // namespace

int main(int argc, char** argv) {
  const Flavour flavour = FlavourOf(argc > 0 ? argv[0] : kName);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto parsed = ParseArguments(args, flavour);
  if (const auto* error = std::get_if<ParseError>(&parsed)) return Refuse(error->message);
  const Parsed& request = std::get<Parsed>(parsed);
  switch (request.action) {
    case Action::Version: return Deliver(STDOUT_FILENO, VersionText(request.action, flavour), 0);
    case Action::PrintVersion:  // as dialog: where the results go
      if (const std::optional<int> refused = RefuseUnwritable(request.request.outputFd)) return *refused;
      return Deliver(request.request.outputFd, VersionText(request.action, flavour), 0);
    case Action::Help: return Deliver(STDOUT_FILENO, UsageText(), 0);
    case Action::RunBox: break;
  }
  return RunRequests(request);
}
