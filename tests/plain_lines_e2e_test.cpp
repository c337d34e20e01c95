// SPDX-License-Identifier: MIT
// The plain-line mode as the user turns it on, on a real pty: the demo,
// whose screens are fixed, refuses it and says why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "pty_terminal.hpp"

namespace fieldedit::testing {
namespace {

TEST(PlainLinesDemo, RefusesTheModeAndSaysWhy) {
  PtyTerminal pty;
  pty.Start({FIELDEDIT_DEMO_PATH}, {"TERM=xterm", "ACCESSIBLE=1"});
  const int status = pty.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(pty.ModesRestored());
  const std::string& out = pty.Output();
  EXPECT_EQ(out.rfind("fieldedit-demo: has no plain-line mode (ACCESSIBLE=1)", 0), 0u) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
}

TEST(PlainLinesDemo, AccessibleZeroKeepsTheScreen) {
  PtyTerminal pty;
  pty.Start({FIELDEDIT_DEMO_PATH}, {"TERM=xterm", "ACCESSIBLE=0"});
  EXPECT_TRUE(pty.WaitFor([&] { return pty.Output().find('\x1b') != std::string::npos; }));
  EXPECT_EQ(pty.Output().find("plain-line"), std::string::npos) << pty.Output();
}

}  // namespace
}  // namespace fieldedit::testing
