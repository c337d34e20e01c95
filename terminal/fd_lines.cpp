// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/fd_lines.hpp>

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "signals.hpp"

namespace fieldedit {

namespace {

// The terminal's echo off while it lives, where the descriptor is a terminal.
// A signal that ends the process (Ctrl C), a crash or exit() puts the echo
// back on the driver's restore path, unless a terminal of the driver holds
// that path already.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (!isatty(fd_) || tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= static_cast<tcflag_t>(ECHONL);
    guarded_ = !signalShared.active;
    if (guarded_) Guard();
    active_ = SetModes(fd_, quiet) == 0;
    if (guarded_) signalShared.active = active_ ? 1 : 0;
  }
  ~EchoOff() {
    if (active_) SetModes(fd_, saved_);
    if (!guarded_) return;
    signalShared.active = 0;
    PutBackHandlers();
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  bool Active() const { return active_; }

 private:
  void Guard() {
    signalShared.inputFd = signalShared.outputFd = fd_;
    signalShared.saved = saved_;
    signalShared.restoreLength = 0;
    signalShared.wakeFd = -1;
    signalShared.owner = this;
    InstallHandlers();
    InstallExitHook();
  }

  int fd_;
  termios saved_{};
  bool guarded_ = false;
  bool active_ = false;
};

}  // namespace

void FdLines::Write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(outputFd_, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

std::optional<std::string> FdLines::ReadRawLine() {
  std::string line;
  for (;;) {
    char byte = 0;
    const ssize_t got = read(inputFd_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (line.empty()) return std::nullopt;
      break;  // a last line without its line end still counts
    }
    if (byte == '\n') break;
    line += byte;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> FdLines::Ask(const std::string& prompt, bool secret) {
  if (!secret) {
    Write(prompt);
    return ReadRawLine();
  }
  const EchoOff echoOff(inputFd_);
  Write(prompt);
  std::optional<std::string> line = ReadRawLine();
  // Without echo the user's line end did not show (ECHONL covers most
  // terminals); at the end of input the next text still starts a line.
  if (!line && echoOff.Active()) Write("\n");
  return line;
}

}  // namespace fieldedit
