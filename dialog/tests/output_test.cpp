// SPDX-License-Identifier: MIT
// A result arrives whole or its loss is reported: through a full pipe left
// non-blocking, and to descriptors that cannot take it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "output.hpp"

namespace {

using namespace fieldedit::dialog;

// Drives WriteWhole and UnwritableReason against real descriptors: pipes, /dev/full and a number
// that has just been closed. Pipe closes whatever ends it still holds when it leaves scope, so a
// test that closes an end itself must set that member to -1, or the destructor closes the number
// again. WriteWhole's result is checked as an errno value, with 0 for success.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
};

std::string ReadAll(int fd) {
  std::string got;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

// Many times a pipe's buffer, so the writer finds it full again and again.
TEST(WriteWhole, WaitsOnAFullNonBlockingPipe) {
  Pipe channel;
  ASSERT_EQ(fcntl(channel.write, F_SETFL, fcntl(channel.write, F_GETFL) | O_NONBLOCK), 0);
  std::string result;
  // The text comes to 1,788,890 bytes: 13 fixed characters a line plus 488,890 digits in all.
  for (int line = 0; line < 100000; ++line) result += "result line " + std::to_string(line) + "\n";
  std::string got;
  // The reader has to be running before the write, since nothing else drains the pipe.
  std::thread reader([&] { got = ReadAll(channel.read); });
  const int failed = WriteWhole(channel.write, result);
  // ReadAll ends only when the write end is closed, so joining before this would wait forever.
  close(channel.write);
  channel.write = -1;
  reader.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(got.size(), result.size());
  EXPECT_TRUE(got == result);
}

TEST(WriteWhole, ReportsAFullDevice) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(WriteWhole(full, "answer\n"), ENOSPC);
  close(full);
}

TEST(WriteWhole, ReportsAClosedDescriptor) {
  Pipe channel;
  const int closed = channel.write;
  close(channel.write);
  channel.write = -1;
  EXPECT_EQ(WriteWhole(closed, "answer\n"), EBADF);
}

TEST(WriteWhole, NothingToWriteIsNoFailure) { EXPECT_EQ(WriteWhole(-1, ""), 0); }

TEST(UnwritableReason, NamesClosedAndReadOnlyDescriptors) {
  Pipe channel;
  EXPECT_EQ(UnwritableReason(channel.write), "");
  EXPECT_EQ(UnwritableReason(channel.read), "open for reading only");
  const int closed = channel.write;
  close(channel.write);
  channel.write = -1;
  EXPECT_NE(UnwritableReason(closed), "");
}

}  // namespace
