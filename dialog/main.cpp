// SPDX-License-Identifier: MIT
// fieldedit-dialog: whiptail's and dialog's boxes for shell scripts. The
// screen goes to the terminal (standard output, or /dev/tty when standard
// output carries the result or is not a terminal), the result to standard
// error or the descriptor asked for, once the terminal is back to normal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fieldedit/terminal/terminal_session.hpp>

#include "boxes.hpp"
#include "request.hpp"
#include "results.hpp"
#include "usage.hpp"

namespace {

using namespace fieldedit;
using namespace fieldedit::dialog;

constexpr const char* kName = "fieldedit-dialog";

Flavour FlavourOf(const std::string& program) {
  const std::string base = program.substr(program.find_last_of('/') + 1);
  return base == "dialog" ? Flavour::Dialog : Flavour::Whiptail;
}

std::optional<std::string> Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

int Refuse(const std::string& message) {
  WriteAll(STDERR_FILENO, std::string(kName) + ": " + message + "\n");
  return ExitStatus(Button::Error, Variable);
}

// The terminal's descriptors: standard input and output where they are the
// terminal and free, /dev/tty for the rest.
struct Terminal {
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  int tty = -1;
};

Terminal OpenTerminal(const Request& request) {
  Terminal terminal;
  const bool inputFree = request.box != BoxKind::Gauge && isatty(STDIN_FILENO);
  const bool outputFree = request.outputFd != STDOUT_FILENO && isatty(STDOUT_FILENO);
  if (!inputFree || !outputFree) terminal.tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (!inputFree) terminal.input = terminal.tty;
  if (!outputFree) terminal.output = terminal.tty;
  return terminal;
}

LineSource StandardInputLines() {
  return []() -> std::optional<std::string> {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
  };
}

int RunRequest(const Request& request) {
  const Terminal terminal = OpenTerminal(request);
  if (terminal.input < 0 || terminal.output < 0 || !TerminalConsole::AreTerminals(terminal.input, terminal.output))
    return Refuse("no terminal to show the box on (standard output or /dev/tty)");
  Outcome outcome{Button::Error, {}};
  std::string refusal;
  int status = 0;
  try {
    TerminalOptions options = TerminalOptions::FromEnvironment();
    if (request.theme == Theme::Terminal) options.colours = 0;
    if (!request.recordFile.empty()) options.recordFile = request.recordFile;
    TerminalSession session(terminal.input, terminal.output, options, ConsoleSize::FollowView());
    status = session.Run(kName, [&](Console& console) {
      try {
        outcome = RunBox(console, request, StandardInputLines());
      } catch (const Unsupported& unsupported) {
        refusal = unsupported.what();
      }
      return 0;
    });
  } catch (const std::exception& failed) {
    return Refuse(failed.what());
  }
  if (terminal.tty >= 0) close(terminal.tty);
  if (!refusal.empty()) return Refuse("unsupported: " + refusal);
  if (status != 0) return ExitStatus(Button::Error, Variable);
  WriteAll(request.outputFd, ResultText(request, outcome));
  return ExitStatus(outcome.button, Variable);
}

}  // namespace

int main(int argc, char** argv) {
  const Flavour flavour = FlavourOf(argc > 0 ? argv[0] : kName);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto parsed = ParseArguments(args, flavour);
  if (const auto* error = std::get_if<ParseError>(&parsed)) return Refuse(error->message);
  const Parsed& request = std::get<Parsed>(parsed);
  switch (request.action) {
    case Action::Version: WriteAll(STDOUT_FILENO, VersionText(request.action, flavour)); return 0;
    case Action::PrintVersion:  // as dialog: where the results go
      WriteAll(request.request.outputFd, VersionText(request.action, flavour));
      return 0;
    case Action::Help: WriteAll(STDOUT_FILENO, UsageText()); return 0;
    case Action::RunBox: break;
  }
  return RunRequest(request.request);
}
