// SPDX-License-Identifier: MIT
#pragma once
// The plain-line mode's channel on file descriptors: a terminal, pipes or
// files alike. A secret is read with the terminal's echo off (when the input
// is a terminal) and put back however the read ends.
#include <optional>
#include <string>

#include <fieldedit/console/export.hpp>
#include <fieldedit/console/plain_lines.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

class FdLines final : public LineChannel {
 public:
  // The descriptors stay the caller's: they must outlive the channel, which
  // does not close them.
  FdLines(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

  void Write(const std::string& text) override;
  // Reads a byte at a time, so that nothing past the line is taken from the
  // input (a script may go on reading it).
  std::optional<std::string> Ask(const std::string& prompt, bool secret) override;

 private:
  std::optional<std::string> ReadRawLine();

  int inputFd_;
  int outputFd_;
};

}  // namespace fieldedit

FIELDEDIT_API_END
