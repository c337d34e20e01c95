// The demonstration under load and faults, end to end in a real pty.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#include "pty_terminal.hpp"

namespace fieldedit::testing {
namespace {

const std::string kDown = "\x1b[B", kUp = "\x1b[A", kPgDn = "\x1b[6~";

class DemoLoad : public ::testing::Test {
 protected:
  void Start() {
    pty_.Start({FIELDEDIT_DEMO_PATH});
    ASSERT_TRUE(pty_.WaitForText(23, "Ctrl F6 to centre text")) << pty_.Dump();
    pty_.Settle();
  }
  PtyTerminal pty_;
};

TEST_F(DemoLoad, TenThousandCharactersTypedAheadAreAllTakenInOrder) {
  Start();
  std::string typed;
  for (int i = 0; i < 10000; ++i) typed += static_cast<char>('A' + (i * 7) % 26);
  std::string keys;
  for (int i = 0; i < 6; ++i) keys += kDown;  // to field 7
  keys += typed + kUp + "Q" + kPgDn + "tail" + kUp + kDown + "\r";
  pty_.Send(keys);  // all at once: the program reads it as type-ahead
  ASSERT_TRUE(pty_.WaitForText(9, "Results returned", 20000)) << pty_.Dump();
  pty_.Settle();
  const std::string field7 = typed.substr(0, 44) + typed.back();
  EXPECT_EQ(pty_.TextAt(17, 11, 56), "item$(7) = " + field7);
  EXPECT_EQ(pty_.TextAt(16, 11, 12), "item$(6) = Q");
  EXPECT_EQ(pty_.TextAt(18, 11, 15), "item$(8) = tail");
  pty_.Send("    ");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
  EXPECT_TRUE(pty_.TerminalRestored());
}

struct FaultCase {
  const char* name;
  int signal;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class DemoFaults : public DemoLoad, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DemoFaults, TerminalRestoredWhileTheEditorWaits) {
  const FaultCase& c = GetParam();
  Start();
  pty_.Send("\x1b[2~");  // insert mode: a block cursor that must not survive
  pty_.Settle();
  kill(pty_.Pid(), c.signal);
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " " << status;
  EXPECT_EQ(WTERMSIG(status), c.signal);
  EXPECT_TRUE(pty_.TerminalRestored());
  EXPECT_TRUE(pty_.CursorVisible());
  const std::string& out = pty_.Output();
  EXPECT_GT(out.rfind("\x1b[0 q"), out.rfind("\x1b[2 q")) << "default cursor shape not restored";
}

INSTANTIATE_TEST_SUITE_P(Signals, DemoFaults,
                         ::testing::Values(FaultCase{"SIGTERM", SIGTERM}, FaultCase{"SIGHUP", SIGHUP},
                                           FaultCase{"SIGINT", SIGINT}, FaultCase{"SIGQUIT", SIGQUIT},
                                           FaultCase{"SIGSEGV", SIGSEGV}, FaultCase{"SIGABRT", SIGABRT}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DemoLoad, SuspendAndContinueThenFinishNormally) {
  Start();
  pty_.Send("12");
  pty_.Settle();
  kill(pty_.Pid(), SIGTSTP);
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.ModesRestored() && pty_.CursorVisible(); }));
  // Continue only once it has really stopped, as a shell's fg would.
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.Stopped(); }));
  kill(pty_.Pid(), SIGCONT);
  ASSERT_TRUE(pty_.WaitFor([&] { return !pty_.ModesRestored(); }));
  ASSERT_TRUE(pty_.WaitForText(23, "Ctrl F6 to centre text")) << pty_.Dump();
  pty_.Settle();
  EXPECT_EQ(pty_.TextAt(3, 44, 5), "12   ");
  pty_.Send("3\x1b[6~\r");
  ASSERT_TRUE(pty_.WaitForText(11, "item$(1) = 123")) << pty_.Dump();
  pty_.Send("    ");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
  EXPECT_TRUE(pty_.TerminalRestored());
}

TEST_F(DemoLoad, ResizedBelowTheScreenAndBack) {
  Start();
  pty_.Send("9");
  pty_.Settle();
  pty_.Resize(24, 79);
  ASSERT_TRUE(pty_.WaitForText(1, "Terminal too small: 79 x 24.")) << pty_.Dump();
  pty_.Send("8");  // typed while the notice shows: kept for when the screen is back
  pty_.Settle();
  pty_.Resize(30, 100);
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.TextAt(3, 44, 5) == "98   "; })) << pty_.Dump();
  EXPECT_EQ(pty_.TextAt(1, 12, 9), "`Velmorac");
}

TEST_F(DemoLoad, HangUpWhileTheEditorWaitsEndsWithoutSpinning) {
  Start();
  kill(pty_.Pid(), SIGHUP);
  const int status = pty_.WaitExit(3000);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP);
  EXPECT_TRUE(pty_.TerminalRestored());
}

}  // namespace
}  // namespace fieldedit::testing
