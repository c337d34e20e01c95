// SPDX-License-Identifier: MIT
// The demonstration through the terminal multiplexers people run it in: tmux
// and GNU screen re-render its output for the outer terminal (libvterm here),
// which tests the output sequences against two more real parsers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pty_terminal.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

struct Multiplexer {
  const char* name;
  const char* program;
};

using testing::PrintTo;

class ThroughMultiplexer : public ::testing::TestWithParam<Multiplexer> {
 protected:
  void SetUp() override {
    if (access(GetParam().program, X_OK) != 0) GTEST_SKIP() << GetParam().program << " is not installed";
    dir_ = ::testing::TempDir() + "fieldedit-mux-" + std::to_string(getpid());
    std::string command = "mkdir -p " + dir_;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // The multiplexer's server outlives the client in the pty: it is stopped
  // whatever happened, also after a failed assertion left the demo running.
  void TearDown() override {
    if (dir_.empty()) return;
    std::system((ServerEnvironment() + GetParam().program + StopCommand() + " >/dev/null 2>&1").c_str());
    std::system(("rm -rf " + dir_).c_str());
  }
  bool IsTmux() const { return std::string(GetParam().name) == "tmux"; }
  // Where the client and a later command find the server's socket.
  std::vector<std::string> Environment() const {
    if (IsTmux()) return {"HOME=" + dir_, "TMUX_TMPDIR=" + dir_};
    return {"HOME=" + dir_, "SCREENDIR=" + dir_ + "/sockets"};
  }
  std::string ServerEnvironment() const {
    std::string words;
    for (const std::string& variable : Environment()) words += variable + " ";
    return words;
  }
  std::string StopCommand() const {
    return IsTmux() ? " -S " + dir_ + "/socket kill-server" : " -S fieldedit-test -X quit";
  }
  void Start() {
    if (IsTmux()) {
      // Without its status line tmux leaves the program all 25 rows.
      std::ofstream(dir_ + "/tmux.conf") << "set -g status off\n";
      pty_.Start({GetParam().program, "-S", dir_ + "/socket", "-f", dir_ + "/tmux.conf", "new-session", "-x", "80",
                  "-y", "25", FIELDEDIT_DEMO_PATH},
                 Environment());
    } else {
      std::ofstream(dir_ + "/screenrc") << "startup_message off\nhardstatus off\nvbell off\n";
      pty_.Start({GetParam().program, "-U", "-c", dir_ + "/screenrc", "-S", "fieldedit-test", FIELDEDIT_DEMO_PATH},
                 Environment());
    }
  }
  PtyTerminal pty_;
  std::string dir_;
};

TEST_P(ThroughMultiplexer, InstructionScreenEditingAndWindows) {
  Start();
  ASSERT_TRUE(pty_.WaitForText(23, "Ctrl F6 to centre text", 10000)) << pty_.Dump();
  pty_.Settle(150);
  EXPECT_EQ(pty_.TextAt(1, 12, 9), "`Velmorac");
  EXPECT_EQ(pty_.CellAt(1, 12).bg, 1);
  EXPECT_EQ(pty_.CellAt(1, 12).fg, 7);
  EXPECT_EQ(pty_.CellAt(25, 80).bg, 7);  // blank cells in the screen colours, also without bce
  EXPECT_EQ(pty_.CellAt(3, 44).bg, 1);
  EXPECT_EQ(pty_.TextAt(19, 1, 80), std::string(80, '*'));
  pty_.Send("42");
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.TextAt(3, 44, 2) == "42"; })) << pty_.Dump();
  EXPECT_TRUE(pty_.WaitFor([&] { return pty_.CursorRow() == 3 && pty_.CursorCol() == 46; })) << pty_.Dump();
  pty_.Send("\x1b[21;5~");  // Ctrl F10
  ASSERT_TRUE(pty_.WaitForText(11, "item$(1) = 42")) << pty_.Dump();
  pty_.Settle(150);
  EXPECT_EQ(pty_.TextAt(9, 16, 7), "Results");
  EXPECT_EQ(pty_.CellAt(11, 11).bg, 4);
  EXPECT_EQ(pty_.TextAt(1, 1, 2), "\xe2\x96\x92\xe2\x96\x92");
  EXPECT_EQ(pty_.TextAt(8, 10, 1), "\xe2\x95\x94");
  for (int i = 0; i < 4; ++i) {
    pty_.Send(" ");
    pty_.Settle(100);
  }
  EXPECT_NE(pty_.WaitExit(10000), -1) << pty_.Dump();
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, ThroughMultiplexer,
                         ::testing::Values(Multiplexer{"tmux", "/usr/bin/tmux"},
                                           Multiplexer{"screen", "/usr/bin/screen"}),
                         CaseTestName());

}  // namespace
}  // namespace fieldedit::testing
