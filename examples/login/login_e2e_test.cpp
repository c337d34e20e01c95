// SPDX-License-Identifier: MIT
// The login program in a real pty read through libvterm, and inside tmux: at
// the sizes terminals open at and across resizes, what the terminal shows is
// the screen the login draws on an in-memory console of that size.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fieldedit/fieldedit.hpp>

#include "login.hpp"
#include "pty_screen_check.hpp"
#include "pty_terminal.hpp"

namespace fieldedit::testing {
namespace {

constexpr int kEsc = 27;

// The model's screen after the keys, at the first key wait once they ran
// out, on a console whose view has the given size.
ScreenState LoginScreenAfter(ScreenSize view, const std::string& typed) {
  ConsoleSize sizing = login::LoginConsoleSize();
  sizing.size = view;
  MemoryConsole mem(sizing);
  mem.PushText(typed);
  mem.SetFallbackKey(CharKey(kEsc));
  ScreenState shot;
  bool taken = false;
  mem.SetKeyWaitHook([&] {
    if (taken || mem.PendingKeys() != 0) return;
    shot = mem.GetConsole().Screen();
    taken = true;
  });
  login::RunLogin(mem.GetConsole());
  return shot;
}

// The frame's bottom right corner, drawn last of the frame at a new size.
bool FrameCornerAt(PtyTerminal& pty, int rows, int cols) {
  return pty.WaitFor([&] { return pty.TextAt(rows, cols, 1) == "\xe2\x95\x9d"; });
}

void ExpectShows(PtyTerminal& pty, ScreenSize size, const std::string& typed) {
  ASSERT_TRUE(FrameCornerAt(pty, size.rows, size.cols)) << pty.Dump();
  pty.Settle(120);
  ExpectSameScreen(pty, LoginScreenAfter(size, typed));
}

void FinishAndExpectLoggedIn(PtyTerminal& pty) {
  pty.Send("\r1234\r");
  ASSERT_TRUE(pty.WaitFor([&] { return pty.Dump().find("(Y/N)") != std::string::npos; })) << pty.Dump();
  pty.Send("y");
  const int status = pty.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(pty.Output().find("ada logged in"), std::string::npos);
  EXPECT_TRUE(pty.TerminalRestored());
}

struct Size {
  const char* name;
  ScreenSize size;
};

class LoginInPty : public ::testing::TestWithParam<Size> {};

TEST_P(LoginInPty, FillsTheTerminalAndLogsIn) {
  const ScreenSize size = GetParam().size;
  PtyTerminal pty(size.rows, size.cols);
  pty.Start({LOGIN_PATH});
  ExpectShows(pty, size, "");
  pty.Send("ada\ts3");
  ASSERT_TRUE(pty.WaitFor([&] { return pty.Dump().find("Password  **") != std::string::npos; })) << pty.Dump();
  ExpectShows(pty, size, "ada\ts3");
  FinishAndExpectLoggedIn(pty);
}

INSTANTIATE_TEST_SUITE_P(Terminals, LoginInPty,
                         ::testing::Values(Size{"80x24", {80, 24}}, Size{"132x43", {132, 43}},
                                           Size{"200x60", {200, 60}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LoginInPtyResized, LaysOutAgainAtEachSize) {
  PtyTerminal pty(24, 80);
  pty.Start({LOGIN_PATH});
  ExpectShows(pty, {80, 24}, "");
  pty.Send("ada\ts3");
  for (const ScreenSize size : {ScreenSize{200, 60}, ScreenSize{80, 24}, ScreenSize{132, 43}}) {
    pty.Resize(size.rows, size.cols);
    ExpectShows(pty, size, "ada\ts3");
  }
  FinishAndExpectLoggedIn(pty);
}

// Resizes as fast as a window manager sends them, keys among them, while the
// form is open: the screen settles on the last size, nothing lost. libvterm
// (0.3) can crash when it is made narrower than its cursor's column and wider
// again before the next write, so only the program goes through the storm
// and the emulator takes the last size.
TEST(LoginInPtyResized, ResizeStormWhileTheFormIsOpen) {
  PtyTerminal pty(24, 80);
  pty.Start({LOGIN_PATH});
  ExpectShows(pty, {80, 24}, "");
  const std::string typed = "ada\ts3";
  for (int i = 0; i < 60; ++i) {
    pty.ResizeProgramOnly(10 + (i * 17) % 70, 30 + (i * 41) % 190);
    if (i < static_cast<int>(typed.size())) pty.Send(typed.substr(static_cast<std::size_t>(i), 1));
  }
  pty.Resize(43, 132);
  ExpectShows(pty, {132, 43}, typed);
  FinishAndExpectLoggedIn(pty);
}

// A terminal smaller than the form needs shows the notice with the size the
// login needs, and the form once it is large enough again.
TEST(LoginInPtyResized, TooSmallForTheFormShowsTheNoticeUntilLargeEnough) {
  PtyTerminal pty(24, 80);
  pty.Start({LOGIN_PATH});
  ExpectShows(pty, {80, 24}, "");
  pty.Send("ada");
  pty.Resize(10, 40);
  ASSERT_TRUE(pty.WaitForText(2, "login needs at least 65 x 15.")) << pty.Dump();
  pty.Resize(30, 100);
  ExpectShows(pty, {100, 30}, "ada");
  pty.Send("\ts3");
  FinishAndExpectLoggedIn(pty);
}

bool Shows(const PtyTerminal& pty, const std::string& text) { return pty.Dump().find(text) != std::string::npos; }

struct ShellCase {
  const char* name;
  std::string command;  // run by sh; LOGIN in it stands for the program
  const char* wantAfter;  // what the terminal shows once the shell has ended
};

class LoginInAShell : public ::testing::TestWithParam<ShellCase> {};

// The screen goes to the terminal whatever standard output is, and the
// result goes where the shell sends it; the shell's screen comes back from
// under the alternate screen.
TEST_P(LoginInAShell, DrawsOnTheTerminalAndLeavesTheShellsScreen) {
  std::string command = GetParam().command;
  command.replace(command.find("LOGIN"), 5, LOGIN_PATH);
  PtyTerminal pty(24, 80);
  pty.Start({"/bin/sh", "-c", "echo before the program; " + command});
  ExpectShows(pty, {80, 24}, "");
  EXPECT_FALSE(Shows(pty, "before the program"));  // on the alternate screen
  pty.Send("ada\ts3cret\r1234\r");
  ASSERT_TRUE(pty.WaitFor([&] { return Shows(pty, "(Y/N)"); })) << pty.Dump();
  pty.Send("y");
  const int status = pty.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  pty.Settle();
  EXPECT_EQ(pty.RowText(1).rfind("before the program", 0), 0u) << pty.Dump();
  EXPECT_TRUE(Shows(pty, GetParam().wantAfter)) << pty.Dump();
  EXPECT_FALSE(Shows(pty, "\xe2\x95\x94")) << pty.Dump();  // nothing of the frame
  EXPECT_TRUE(pty.TerminalRestored());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LoginInAShell,
    ::testing::Values(ShellCase{"OnTheTerminal", "LOGIN", "ada logged in"},
                      ShellCase{"Captured", "x=$(LOGIN); echo \"captured: $x\"", "captured: ada logged in"},
                      ShellCase{"IntoAFile", "LOGIN > \"${TMPDIR:-/tmp}/login-$$\"; cat \"${TMPDIR:-/tmp}/login-$$\"; rm -f \"${TMPDIR:-/tmp}/login-$$\"",
                                "ada logged in"},
                      ShellCase{"ReadingAPipe", "echo piped | LOGIN", "ada logged in"}),
    [](const auto& test) { return std::string(test.param.name); });

// Ended by a signal while it shows its screen: the terminal leaves the
// alternate screen on the way out too.
TEST(LoginInPtyEnded, BySigtermGivesTheShellsScreenBack) {
  PtyTerminal pty(24, 80);
  pty.Start({"/bin/sh", "-c", std::string("echo before the program; exec ") + LOGIN_PATH});
  ExpectShows(pty, {80, 24}, "");
  kill(pty.Pid(), SIGTERM);
  pty.WaitExit();
  pty.Settle();
  EXPECT_EQ(pty.RowText(1).rfind("before the program", 0), 0u) << pty.Dump();
  EXPECT_FALSE(Shows(pty, "\xe2\x95\x94")) << pty.Dump();
  EXPECT_TRUE(pty.TerminalRestored());
}

// Inside tmux, as a user runs it there (tmux's own TERM and TMUX set): tmux
// re-renders the login for the outer terminal and passes the outer
// terminal's resizes on as its own.
class LoginInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kTmux, X_OK) != 0) GTEST_SKIP() << kTmux << " is not installed";
    dir_ = ::testing::TempDir() + "fieldedit-login-tmux-" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p " + dir_).c_str()), 0);
    std::ofstream(dir_ + "/tmux.conf") << "set -g status off\nset -g default-terminal tmux-256color\n";
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::system((std::string(kTmux) + " -S " + dir_ + "/socket kill-server >/dev/null 2>&1").c_str());
    std::system(("rm -rf " + dir_).c_str());
  }
  void Start(ScreenSize size) {
    pty_.Start({kTmux, "-S", dir_ + "/socket", "-f", dir_ + "/tmux.conf", "new-session", "-x", std::to_string(size.cols),
                "-y", std::to_string(size.rows), LOGIN_PATH},
               {"HOME=" + dir_, "TMUX_TMPDIR=" + dir_});
  }
  static constexpr const char* kTmux = "/usr/bin/tmux";
  PtyTerminal pty_{43, 132};
  std::string dir_;
};

TEST_F(LoginInTmux, FollowsTheWindowThroughResizes) {
  Start({132, 43});
  ExpectShows(pty_, {132, 43}, "");
  pty_.Send("ada\ts3");
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.Dump().find("Password  **") != std::string::npos; })) << pty_.Dump();
  for (const ScreenSize size : {ScreenSize{200, 60}, ScreenSize{80, 24}}) {
    pty_.Resize(size.rows, size.cols);
    ExpectShows(pty_, size, "ada\ts3");
  }
  pty_.Send("\r1234\r");
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.Dump().find("(Y/N)") != std::string::npos; })) << pty_.Dump();
  pty_.Send("y");
  EXPECT_NE(pty_.WaitExit(10000), -1) << pty_.Dump();
}

}  // namespace
}  // namespace fieldedit::testing
