// SPDX-License-Identifier: MIT
#pragma once
// What a pty's master side has for the reader, read until 20 ms pass with
// nothing more: a program's bytes after a step the test took.
#include <poll.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace fieldedit::testing {

inline std::string PendingOutput(int fd) {
  std::string out;
  char buffer[4096];
  pollfd wait{fd, POLLIN, 0};
  for (ssize_t n; poll(&wait, 1, 20) > 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

}  // namespace fieldedit::testing
