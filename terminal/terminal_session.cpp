// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/terminal_session.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <system_error>

#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/plain_lines.hpp>
#include <fieldedit/terminal/fd_lines.hpp>

namespace fieldedit {
namespace {

bool SameTerminal(int fd, int otherFd) {
  struct stat one {}, other {};
  return fstat(fd, &one) == 0 && fstat(otherFd, &other) == 0 && S_ISCHR(one.st_mode) && S_ISCHR(other.st_mode) &&
         one.st_rdev == other.st_rdev;
}

}  // namespace

TerminalSession::TerminalSession(int inputFd, int outputFd, TerminalOptions options, ConsoleSize size)
    : repeatsStopReport_(options.alternateScreen || !SameTerminal(STDERR_FILENO, outputFd)),
      terminal_(inputFd, outputFd, options),
      console_(terminal_, size),
      binding_(console_) {}

int TerminalSession::Run(const std::string& name, const TerminalProgram& program) {
  int status = 0;
  std::string stopReport;
  try {
    status = RunWithErrorStop(console_, program, &stopReport);
  } catch (const TerminalSessionEnded& ended) {
    return Stopped(name, ended.what(), ended.Status());
  } catch (const std::exception& unexpected) {
    return Stopped(name, WhyStopped(unexpected), 1);
  }
  terminal_.Restore();
  // The report as it read on the screen, without the program's name: the
  // alternate screen took it away on the key that answered it.
  if (!stopReport.empty() && repeatsStopReport_) std::fprintf(stderr, "%s\n", stopReport.c_str());
  return status;
}

// The terminal is given back first, so the message reads on a normal screen.
int TerminalSession::Stopped(const std::string& name, const std::string& why, int status) {
  terminal_.Restore();
  return TellStopped(name, why, status);
}

namespace {

// The process's own terminal, open for the run when standard input or output
// is not a terminal; closed after the session has given it back.
class ProcessTerminal {
 public:
  ProcessTerminal() = default;
  ~ProcessTerminal() {
    if (fd_ >= 0) close(fd_);
  }
  ProcessTerminal(const ProcessTerminal&) = delete;
  ProcessTerminal& operator=(const ProcessTerminal&) = delete;
  bool Open() {
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0 && isatty(fd_);
  }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

std::optional<std::string> Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

// Lines need no terminal: the answers come from standard input, whatever it
// is (a pipe of answers too); the prompts go to standard output where it is a
// terminal, else (x=$(program), a file) to the process's terminal where it
// has one and may use it, else to standard output all the same.
int RunPlainOnTerminal(const std::string& name, const TerminalProgram& program, const RunOptions& options,
                       const std::string& reason) {
  int outputFd = STDOUT_FILENO;
  ProcessTerminal tty;
  if (!isatty(outputFd) && options.useProcessTerminal && tty.Open()) outputFd = tty.Fd();
  FdLines lines(STDIN_FILENO, outputFd);
  return RunOnLines(name, program, lines, reason, options.size);
}

}  // namespace

int RunOnTerminal(const std::string& name, const TerminalProgram& program, RunOptions options) {
  // A program without the mode refuses the user's switch; TERM dumb or
  // unset gets the screen's own refusal, which says what TERM lacks.
  if (options.plainLines == PlainLineMode::Never) {
    if (Variable("ACCESSIBLE") == "1")
      return TellStopped(name,
                         "has no plain-line mode (ACCESSIBLE=1): its screens are drawn whole; run it in a "
                         "terminal that can show them, with ACCESSIBLE unset",
                         2);
  } else if (const std::optional<std::string> reason = PlainLinesReason(options.plainLines, Variable)) {
    return RunPlainOnTerminal(name, program, options, *reason);
  }
  int inputFd = STDIN_FILENO, outputFd = STDOUT_FILENO;
  ProcessTerminal tty;
  if (!TerminalConsole::AreTerminals(inputFd, outputFd)) {
    if (!options.useProcessTerminal || !tty.Open())
      return TellStopped(name,
                         options.useProcessTerminal
                             ? "standard input and output must be a terminal, or the process must have one "
                               "(/dev/tty); run it in a terminal window"
                             : "standard input and output must be a terminal; run it in a terminal window",
                         2);
    inputFd = outputFd = tty.Fd();
  }
  // The session goes before the terminal it was set up on is closed.
  std::optional<TerminalSession> session;
  try {
    TerminalOptions terminalOptions = TerminalOptions::FromEnvironment();
    terminalOptions.alternateScreen = options.alternateScreen;
    terminalOptions.programName = name;
    if (RunTheme(options) == ColourTheme::Monochrome) terminalOptions.colours = 0;
    if (!options.recordFile.empty()) terminalOptions.recordFile = options.recordFile;
    session.emplace(inputFd, outputFd, terminalOptions, options.size);
  } catch (const UnsupportedTerminal& unsupported) {
    return TellStopped(name, unsupported.what(), 2);
  } catch (const std::system_error& failed) {
    return TellStopped(name, failed.what(), 1);
  }
  return session->Run(name, WithTheme(program, RunTheme(options)));
}

}  // namespace fieldedit
