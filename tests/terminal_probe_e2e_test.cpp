// SPDX-License-Identifier: MIT
// fieldedit-probe in a real pty: against libvterm, which answers cursor
// position reports but not rectangle checksums; against a pty that answers
// nothing; and inside tmux, which does not repeat a glyph outside ASCII.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "pty_terminal.hpp"

namespace fieldedit::testing {
namespace {

// The row of the screen that holds the text, or "" when none does.
std::string RowWith(const PtyTerminal& pty, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (const std::string line = pty.RowText(row); line.find(text) != std::string::npos) return line;
  return "";
}

bool Has(const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; }

void ExpectNormalEnd(PtyTerminal& pty) {
  const int status = pty.WaitExit(5000);
  ASSERT_TRUE(WIFEXITED(status)) << pty.Dump();
  EXPECT_EQ(WEXITSTATUS(status), 0) << pty.Dump();
}

TEST(TerminalProbe, ReportsWhatLibvtermDoesAndWhatItCannotMeasure) {
  PtyTerminal pty;
  pty.AnswerQueries();
  pty.Start({FIELDEDIT_TERMINAL_PROBE_PATH});
  ExpectNormalEnd(pty);
  pty.Settle();
  EXPECT_TRUE(Has(RowWith(pty, "fieldedit-probe:"), "TERM=xterm-256color")) << pty.Dump();
  EXPECT_TRUE(Has(RowWith(pty, "REP after ASCII"), "repeats")) << pty.Dump();
  EXPECT_TRUE(Has(RowWith(pty, "REP after \xe2\x95\x90"), " repeats")) << pty.Dump();
  // libvterm computes no rectangle checksums: the shifts are drawn for the eye.
  EXPECT_TRUE(Has(RowWith(pty, "ICH (CSI @)"), "not measurable here")) << pty.Dump();
  EXPECT_TRUE(Has(RowWith(pty, "  ICH A  BCDEF"), "A  BCDEF   A  BCDEF")) << pty.Dump();
  EXPECT_TRUE(Has(RowWith(pty, "  DCH ADEF"), "ADEF     ADEF")) << pty.Dump();
  EXPECT_TRUE(Has(RowWith(pty, "Startup probe"), "1 round trip")) << pty.Dump();
  EXPECT_TRUE(pty.ModesRestored());
}

// The fieldedit column tells what the options decide for TERM: GNU screen's
// entry (from the tests' own database) gets no REP, and no shift or erase,
// as it erases in the default colours.
TEST(TerminalProbe, TellsWhatFieldeditSendsForTerm) {
  PtyTerminal pty;
  pty.AnswerQueries();
  pty.Start({FIELDEDIT_TERMINAL_PROBE_PATH}, {"TERM=screen", std::string("TERMINFO=") + FIELDEDIT_TEST_TERMINFO});
  ExpectNormalEnd(pty);
  pty.Settle();
  const std::pair<const char*, const char*> rows[] = {
      {"REP after ASCII", "does not send it"}, {"ICH (CSI @)", "does not send it"},
      {"DCH (CSI P)", "does not send it"},     {"ECH (CSI X)", "does not send it"},
      {"DEC shade (ESC ( 0 a)", "sends it"},   {"keypad-transmit mode", "sends it"},
  };
  constexpr std::size_t kSentColumn = 2 + 22 + 1 + 28 + 1;  // after the indent, the check and the finding
  for (const auto& [what, sent] : rows) {
    std::string row = RowWith(pty, what);
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row.substr(std::min(row.size(), kSentColumn)), sent) << what << pty.Dump();
  }
  EXPECT_TRUE(pty.ModesRestored());
}

TEST(TerminalProbe, GivesUpOnATerminalThatDoesNotAnswerAndRestoresIt) {
  PtyTerminal pty;  // answers nothing
  const auto start = std::chrono::steady_clock::now();
  pty.Start({FIELDEDIT_TERMINAL_PROBE_PATH});
  const int status = pty.WaitExit(5000);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(WIFEXITED(status)) << pty.Dump();
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // Two waits of 500 ms: the startup check and the first report.
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  pty.Settle();
  EXPECT_TRUE(Has(RowWith(pty, "No answer to a cursor position report"), "nothing measured")) << pty.Dump();
  EXPECT_TRUE(pty.ModesRestored());
}

TEST(TerminalProbe, RestoresTheTerminalWhenEndedWhileWaitingForAnAnswer) {
  PtyTerminal pty;  // answers nothing, so the probe waits in raw mode
  pty.Start({FIELDEDIT_TERMINAL_PROBE_PATH});
  ASSERT_TRUE(pty.WaitFor([&] { return !pty.ModesRestored(); }, 2000)) << "never set its modes";
  kill(pty.Pid(), SIGTERM);
  const int status = pty.WaitExit(5000);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(pty.ModesRestored());
}

// Stopped and continued from outside while it waits for an answer, the
// probe takes raw mode again: while stopped, the shell set its own modes (a
// SIGTSTP the probe handles gives them back itself), in which the answers
// would be echoed and held for a line end. The check it was in is asked
// again, and every check is answered.
TEST(TerminalProbe, TakesRawModeAgainWhenContinuedAfterAStop) {
  for (const int stop : {SIGTSTP, SIGSTOP}) {
    PtyTerminal pty;  // answers nothing until told to, so the probe waits in raw mode
    pty.Start({FIELDEDIT_TERMINAL_PROBE_PATH, "--wait", "1500"});
    ASSERT_TRUE(pty.WaitFor([&] { return !pty.ModesRestored(); }, 2000)) << "never set its modes";
    kill(pty.Pid(), stop);
    ASSERT_TRUE(pty.WaitFor([&] { return pty.Stopped(); })) << stop;
    pty.SetModes(pty.ModesBefore());
    pty.Settle(50);  // the request sent before the stop stays unanswered: only the one sent again is
    pty.AnswerQueries();
    kill(pty.Pid(), SIGCONT);
    EXPECT_TRUE(pty.WaitFor([&] { return !pty.ModesRestored(); }, 2000)) << "raw mode not taken again after " << stop;
    ExpectNormalEnd(pty);
    pty.Settle();
    EXPECT_TRUE(Has(RowWith(pty, "REP after ASCII"), "repeats")) << stop << pty.Dump();
    EXPECT_TRUE(Has(RowWith(pty, "REP after \xe2\x95\x90"), " repeats")) << stop << pty.Dump();
    EXPECT_TRUE(Has(RowWith(pty, "REP after DEC shade"), " repeats")) << stop << pty.Dump();
    EXPECT_TRUE(pty.ModesRestored()) << stop;
  }
}

TEST(TerminalProbe, RefusesToRunWithoutATerminal) {
  const std::string command = std::string(FIELDEDIT_TERMINAL_PROBE_PATH) + " </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The command line is read whole before anything else: --help wins wherever
// it stands (help on standard output, status 0), an argument it does not know
// is an error (usage on standard error, status 2), even beside --help.
TEST(TerminalProbe, ReadsItsWholeCommandLineAndHelpWins) {
  struct Case {
    std::string arguments;
    int status;
    bool helpOnStdout;
  };
  const Case cases[] = {{"--help", 0, true},           {"-h", 0, true},           {"--wait 1 --help", 0, true},
                        {"--help --wait 1", 0, true},  {"--wait 1 -h", 0, true},  {"--wait 0 --help", 2, false},
                        {"--bogus --help", 2, false},  {"--wait", 2, false},      {"--wait 60001", 2, false}};
  for (const Case& c : cases) {
    const std::string out = ::testing::TempDir() + "probe-args-" + std::to_string(getpid());
    const std::string command =
        std::string(FIELDEDIT_TERMINAL_PROBE_PATH) + " " + c.arguments + " </dev/null >" + out + ".out 2>" + out + ".err";
    const int status = std::system(command.c_str());
    std::ifstream outFile(out + ".out"), errFile(out + ".err");
    const std::string stdoutText((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
    const std::string stderrText((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    std::remove((out + ".out").c_str());
    std::remove((out + ".err").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
    EXPECT_EQ(Has(stdoutText, "Usage: fieldedit-probe"), c.helpOnStdout) << c.arguments << "\n" << stdoutText;
    EXPECT_EQ(Has(stderrText, "Usage: fieldedit-probe"), !c.helpOnStdout) << c.arguments << "\n" << stderrText;
  }
}

// tmux answers the cursor position reports for its pane itself; it may be
// slow to start on a busy machine, hence the longer wait.
TEST(TerminalProbe, FindsThatTmuxDoesNotRepeatAFrameGlyph) {
  ASSERT_EQ(access("/usr/bin/tmux", X_OK), 0) << "tmux is missing; scripts/setup-deps.sh installs it";
  const std::string dir = ::testing::TempDir() + "fieldedit-probe-tmux-" + std::to_string(getpid());
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  std::ofstream(dir + "/tmux.conf") << "set -g status off\nset -g remain-on-exit on\n";
  PtyTerminal pty;
  pty.Start({"/usr/bin/tmux", "-S", dir + "/socket", "-f", dir + "/tmux.conf", "new-session", "-x", "80", "-y", "25",
             FIELDEDIT_TERMINAL_PROBE_PATH, "--wait", "2000"},
            {"HOME=" + dir, "TMUX_TMPDIR=" + dir});
  const bool shown = pty.WaitFor([&] { return !RowWith(pty, "Startup probe").empty(); }, 10000);
  const std::string ascii = RowWith(pty, "REP after ASCII"), frame = RowWith(pty, "REP after \xe2\x95\x90");
  const std::string shade = RowWith(pty, "REP after DEC shade");
  const std::string dump = pty.Dump();
  std::system(("/usr/bin/tmux -S " + dir + "/socket kill-server >/dev/null 2>&1; rm -rf " + dir).c_str());
  ASSERT_TRUE(shown) << dump;
  EXPECT_TRUE(Has(ascii, " repeats")) << dump;
  // What the probe found, and that fieldedit, knowing tmux, does not send it.
  // (The report's first line is not looked at: tmux can lose the first line a
  // program writes while its client is still attaching.)
  EXPECT_TRUE(Has(frame, "does not repeat              does not send it")) << dump;
  EXPECT_TRUE(Has(shade, " repeats")) << dump;
}

}  // namespace
}  // namespace fieldedit::testing
