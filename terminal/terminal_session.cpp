// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/terminal_session.hpp>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>

#include <fieldedit/console/error_stop.hpp>

namespace fieldedit {
TerminalSession::TerminalSession(int inputFd, int outputFd, TerminalOptions options, ConsoleSize size)
    : terminal_(inputFd, outputFd, options), console_(terminal_, size), binding_(console_) {}

int TerminalSession::Run(const std::string& name, const TerminalProgram& program) {
  int status = 0;
  try {
    status = RunWithErrorStop(console_, program);
  } catch (const TerminalSessionEnded& ended) {
    return Stopped(name, ended.what(), ended.Status());
  } catch (const std::exception& unexpected) {
    return Stopped(name, std::string("stopped by an internal error: ") + unexpected.what(), 1);
  }
  terminal_.Restore();
  return status;
}

// The terminal is given back first, so the message reads on a normal screen.
int TerminalSession::Stopped(const std::string& name, const std::string& why, int status) {
  terminal_.Restore();
  return TellStopped(name, why, status);
}

int RunOnTerminal(const std::string& name, const TerminalProgram& program, ConsoleSize size) {
  if (!TerminalConsole::AreTerminals(STDIN_FILENO, STDOUT_FILENO))
    return TellStopped(
        name, "standard input and output must be a terminal of at least 80 x 25; run it in a terminal window", 2);
  std::optional<TerminalSession> session;
  try {
    session.emplace(STDIN_FILENO, STDOUT_FILENO, TerminalOptions::FromEnvironment(), size);
  } catch (const UnsupportedTerminal& unsupported) {
    return TellStopped(name, unsupported.what(), 2);
  } catch (const std::system_error& failed) {
    return TellStopped(name, failed.what(), 1);
  }
  return session->Run(name, program);
}

}  // namespace fieldedit
