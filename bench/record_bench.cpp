// SPDX-License-Identifier: MIT
// The terminal driver's cost for a typed key and its frame over a pty, as a
// plain session (argument 0) and recorded to a file (argument 1): the
// recording's share of the hot path.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/terminal/terminal.hpp>

namespace {

using namespace fieldedit;

void Drain(int fd) {
  char buffer[8192];
  pollfd in{fd, POLLIN, 0};
  while (poll(&in, 1, 0) > 0 && read(fd, buffer, sizeof buffer) > 0) {
  }
}

void BM_DriverKeyAndFrame(benchmark::State& state) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return state.SkipWithError("no pty");
  const std::string path = "record_bench.cast";
  {
    TerminalOptions options;
    if (state.range(0) == 1) options.recordFile = path;
    TerminalConsole terminal(slave, slave, options);
    Console console(terminal);
    console.ClearScreen();
    console.Flush();
    Drain(master);
    int col = 1;
    for (auto _ : state) {
      benchmark::DoNotOptimize(write(master, "x", 1));
      benchmark::DoNotOptimize(console.NextKeyReport());
      console.Locate(10, col);
      console.Write("x");
      console.Flush();
      col = col % 70 + 1;
      Drain(master);
    }
  }
  std::remove(path.c_str());
  close(master);
  close(slave);
}
BENCHMARK(BM_DriverKeyAndFrame)->Arg(0)->Arg(1);

}  // namespace
