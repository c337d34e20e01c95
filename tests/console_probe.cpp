// SPDX-License-Identifier: MIT
// A small program on the console and the terminal driver, for the end-to-end
// tests: it draws known scenes, waits for keys, and fails or crashes on demand.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/terminal/terminal_session.hpp>
#include "focus_scenes.hpp"
#include "probe_scenes.hpp"

using namespace fieldedit;

namespace {

std::string Hex(const KeyReport& report) {
  std::string out;
  char buf[4];
  for (const char ch : report) {
    std::snprintf(buf, sizeof buf, "%02x ", static_cast<unsigned char>(ch));
    out += buf;
  }
  return out;
}

// Endless recursion that the optimiser cannot turn into a loop.
int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth == INT_MAX ? 0 : Recurse(depth + 1) + frame[0];
}

int Run(Console& console, const std::string& mode) {
  if (mode == "draw") {
    testing::DrawFirstScene(console);
    console.WaitKey();
    testing::DrawSecondScene(console);
    console.WaitKey();
    return 0;
  }
  if (mode == "keys") {
    console.SetColours(7, 0);
    console.ClearScreen();
    console.ShowCursor(6, 7);
    for (int n = 0;; ++n) {
      const KeyReport report = console.NextKeyReport();
      console.Locate(1 + n % 20, 1);
      console.Write(Hex(report) + "      ");
      if (report == "q") return 0;
    }
  }
  if (mode == "crash-segv" || mode == "crash-abort" || mode == "stack-overflow" || mode == "exit" ||
      mode == "flush-then-wait") {
    testing::DrawFirstScene(console);
    console.Flush();
    if (mode == "crash-segv") raise(SIGSEGV);
    if (mode == "crash-abort") std::abort();
    if (mode == "stack-overflow") Recurse(1);
    if (mode == "exit") std::exit(3);
    console.WaitKey();
    console.Locate(12, 1);
    console.Write("continued");
    console.WaitKey();
    return 0;
  }
  if (mode == "unclear") {
    testing::DrawUnclearedScene(console);
    console.WaitKey();
    console.Locate(4, 5);
    console.Write("continued");
    console.WaitKey();
    return 0;
  }
  if (mode == "focus") {
    testing::ClearForScenes(console);
    for (const testing::FocusScene& scene : testing::FocusScenes()) scene.run(console);
    return 0;
  }
  if (mode == "error") {
    testing::DrawFirstScene(console);
    RoutineScope scope("Probe");
    console.Locate(0, 1);
  }
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "alternate") != 0)) return 2;
  const std::string mode = argv[1];
  // The driver's restore is checked on the main screen, where the drawn
  // screen stays, unless the alternate screen is asked for.
  RunOptions options;
  options.alternateScreen = argc == 3;
  return RunOnTerminal("console_probe", [&mode](Console& console) { return Run(console, mode); }, options);
}
