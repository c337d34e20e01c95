// SPDX-License-Identifier: MIT
// The demonstration under load and faults, end to end in a real pty.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "pty_terminal.hpp"
#include "table_cases.hpp"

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

// One write holding a read's worth of digits and a sequence split across the
// read's end: the editor must see Down, not an Esc and stray characters.
TEST_F(DemoLoad, ASequenceCutByTheEndOfAReadStaysWhole) {
  Start();
  std::string digits;
  for (int i = 0; i < 4094; ++i) digits += static_cast<char>('0' + i % 10);
  pty_.Send(digits + kDown + "XYZ");
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.TextAt(5, 50, 3) == "XYZ"; }, 20000)) << pty_.Dump();
  EXPECT_EQ(pty_.TextAt(3, 44, 5), "01233");
  EXPECT_TRUE(pty_.CursorVisible());  // still editing: no Esc end
}

// A burst of random editing keys, none of which ends the editor, then a
// known ending: if any sequence were cut into an Esc on the way, the editor
// would end early and the windows would eat the keys that follow.
TEST_F(DemoLoad, AHundredThousandRandomKeysInOneBurstAreAllTaken) {
  Start();
  const std::vector<std::string> keys = {
      "a",        "Z",        "7",        " ",        "-",        ".",        "\xc3\xa9", kDown,      kUp,
      "\x1b[C",   "\x1b[D",   "\x1bOA",   "\x1bOB",   "\x1b[H",   "\x1b[F",   "\x1b[1~",   "\x1b[4~",  kPgDn,
      "\x1b[5~",  "\x1b[2~",  "\x1b[3~",  "\x7f",     "\x04",     "\x13",     "\x05",      "\x18",     "\x1b[1;5H",
      "\x1b[1;5F", "\x1b[1;5R", "\x1b[1;5S", "\x1b[15;5~", "\x1b[17;5~", "\x1br",     "\x1bo"};
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  std::string burst;
  constexpr int kKeys = 100000;
  for (int i = 0; i < kKeys; ++i) burst += keys[pick(random)];
  const std::string kCtrlF3 = "\x1b[1;5R", kCtrlF10 = "\x1b[21;5~", kPgUp = "\x1b[5~";
  pty_.Send(burst + kPgUp + kCtrlF3 + "42" + kCtrlF10);
  ASSERT_TRUE(pty_.WaitForText(11, "item$(1) = 42", 50000)) << pty_.Dump();
  pty_.Send("    ");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
}

std::string ProcessStat(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  return line;
}

// The process of the group whose command is name.
pid_t ProcessInGroup(pid_t group, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pidText = entry.path().filename();
    if (pidText.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string line = ProcessStat(std::stoi(pidText));
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = 0, processGroup = 0;
    rest >> state >> parent >> processGroup;
    if (processGroup == group && line.substr(open + 1, close - open - 1) == name.substr(0, 15)) return std::stoi(pidText);
  }
  return -1;
}

// Stopped as a job of a script (sh -c) under a job-control shell, which takes
// the terminal back as soon as the script stops: the program restores while
// in the background, and comes back raw and repainted on fg, every time.
TEST_F(DemoLoad, StopAndContinueTenTimesAsAScriptsJobUnderAJobControlShell) {
  pty_.Start({"/bin/bash", "--norc", "--noprofile", "-i"}, {"PS1=$ "});
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.Output().find("$ ") != std::string::npos; })) << pty_.Dump();
  const pid_t shell = pty_.ForegroundGroup();
  pty_.Send(std::string("sh -c '") + FIELDEDIT_DEMO_PATH + "; true'\r");
  ASSERT_TRUE(pty_.WaitForText(23, "Ctrl F6 to centre text", 10000)) << pty_.Dump();
  auto raw = [&] { return (pty_.Modes().c_lflag & ISIG) == 0; };
  ASSERT_TRUE(pty_.WaitFor(raw));
  for (int round = 1; round <= 10; ++round) {
    const pid_t job = pty_.ForegroundGroup();
    ASSERT_NE(job, shell);
    kill(-job, SIGTSTP);  // what Ctrl Z sends to the foreground job
    const pid_t demo = ProcessInGroup(job, "fieldedit-demo");
    ASSERT_TRUE(pty_.WaitFor([&] { return pty_.ForegroundGroup() == shell && ProcessStopped(demo); }))
        << round << pty_.Dump();
    pty_.Send("fg\r");
    ASSERT_TRUE(pty_.WaitFor([&] { return raw() && pty_.RowText(23).find("Ctrl F6 to centre text") != std::string::npos; }))
        << "round " << round << pty_.Dump();
    pty_.Send(std::to_string(round % 10));
    ASSERT_TRUE(pty_.WaitFor([&] { return pty_.TextAt(3, 44, 1) == std::to_string(round % 10); })) << round;
    pty_.Send("\x1b[D");
    pty_.Settle(50);
  }
  pty_.Send("\x1b");  // Esc end, then a key for each window
  ASSERT_TRUE(pty_.WaitForText(9, "Results returned")) << pty_.Dump();
  pty_.Send("    ");
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.ForegroundGroup() == shell; })) << pty_.Dump();
  pty_.Send("exit\r");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
}

struct FaultCase {
  const char* name;
  int signal;
};

using testing::PrintTo;

class DemoFaults : public DemoLoad, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DemoFaults, TerminalRestoredWhileTheEditorWaits) {
  const FaultCase& c = GetParam();
  Start();
  pty_.Send("\x1b[2~");  // insert mode's block, then overwrite mode's underline:
  pty_.Settle();          // shapes of the program's own, unlike xterm's steady block
  pty_.Send("\x1b[2~");
  pty_.Settle();
  kill(pty_.Pid(), c.signal);
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " " << status;
  EXPECT_EQ(WTERMSIG(status), c.signal);
  EXPECT_TRUE(pty_.TerminalRestored()) << "the terminal's own cursor shape not given back";
  EXPECT_TRUE(pty_.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Signals, DemoFaults,
                         ::testing::Values(FaultCase{"SIGTERM", SIGTERM}, FaultCase{"SIGHUP", SIGHUP},
                                           FaultCase{"SIGINT", SIGINT}, FaultCase{"SIGQUIT", SIGQUIT},
                                           FaultCase{"SIGSEGV", SIGSEGV}, FaultCase{"SIGABRT", SIGABRT}),
                         CaseTestName());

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
  pty_.Send("8");  // typed at the notice, not at the hidden field: dropped
  pty_.Settle();
  pty_.Resize(30, 100);
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.TextAt(3, 44, 5) == "9    "; })) << pty_.Dump();
  EXPECT_EQ(pty_.TextAt(1, 12, 9), "`Velmorac");
  pty_.Send("8");
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.TextAt(3, 44, 5) == "98   "; })) << pty_.Dump();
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
