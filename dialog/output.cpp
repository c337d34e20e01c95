// SPDX-License-Identifier: MIT
#include "output.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fieldedit::dialog {

namespace {

// Blocks until the descriptor takes more; 0, or the errno of the failure.
int WaitUntilWritable(int fd) {
  pollfd wanted{fd, POLLOUT, 0};
  for (;;) {
    // The wait has no timeout. A hang-up without an error gives 0 here, so WriteWhole's next write
    // finds out the real errno.
    if (poll(&wanted, 1, -1) >= 0) return (wanted.revents & (POLLERR | POLLNVAL)) != 0 ? EIO : 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

int WriteWhole(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    // A write that takes nothing of a text that is not empty counts as a failure, or the loop
    // could turn forever.
    if (written == 0) return EIO;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (const int failed = WaitUntilWritable(fd); failed != 0) return failed;
  }
  return 0;
}

std::string UnwritableReason(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return std::strerror(errno);
  // The access mode is a field of values, not single flags, so it is masked out before comparing.
  if ((flags & O_ACCMODE) == O_RDONLY) return "open for reading only";
  return "";
}

}  // namespace fieldedit::dialog
