// SPDX-License-Identifier: MIT
// The terminal driver end to end: a probe program in a real pty, read back
// through libvterm, against the same scene drawn on the in-memory console.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vterm.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <fieldedit/console/memory_console.hpp>
#include "probe_scenes.hpp"
#include "pty_screen_check.hpp"
#include "pty_terminal.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

// Runs the probe program in a pty, plays the terminal's side with keys, resizes and signals, and
// checks both the emulated screen and the way the program ends. Scenes draws the expected pictures
// on memory consoles, and the fixture holds them beside the pty so a test can compare the two. A
// test starts the probe in a mode, waits for a text that shows how far it has come, lets the
// output settle, and only then compares or acts. Most then collect the wait status, which tells an
// exit from a death by signal, and check that the terminal was given back.
struct Scenes {
  MemoryConsole first, second;
  // The second console gets both scenes because the probe draws its second scene over what the
  // first left on the screen.
  Scenes() {
    DrawFirstScene(first.GetConsole());
    DrawFirstScene(second.GetConsole());
    DrawSecondScene(second.GetConsole());
  }
};

class TerminalE2E : public ::testing::Test {
 protected:
  // With the tests' own terminfo entries, whatever the machine has.
  void StartProbe(const char* mode, std::vector<std::string> env = {}) {
    env.push_back(std::string("TERMINFO=") + FIELDEDIT_TEST_TERMINFO);
    pty_.Start({FIELDEDIT_PROBE_PATH, mode}, env);
  }
  // Returns the result instead of asserting it: an ASSERT in a helper would leave only the helper,
  // and the test would go on without its scene.
  bool WaitFirstScene() { return pty_.WaitForText(2, "Hello"); }
  PtyTerminal pty_;
  Scenes scenes_;
};

TEST_F(TerminalE2E, GlyphsColoursAndCursorMatchTheModelThroughWritesAndScrolls) {
  StartProbe("draw");
  ASSERT_TRUE(WaitFirstScene()) << pty_.Dump();
  pty_.Settle();
  ExpectSameScreen(pty_, scenes_.first.GetConsole().Screen());
  pty_.Send(" ");
  ASSERT_TRUE(pty_.WaitForText(12, "after the scroll")) << pty_.Dump();
  pty_.Settle();
  ExpectSameScreen(pty_, scenes_.second.GetConsole().Screen());
  pty_.Send(" ");
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(pty_.TerminalRestored());
  EXPECT_TRUE(pty_.CursorVisible());
  EXPECT_EQ(pty_.CursorRow(), 25);  // below the drawn screen, which scrolled up one line
  EXPECT_NE(pty_.Output().find(PtyTerminal::kXtermShapeReset), std::string::npos);
}

TEST_F(TerminalE2E, ResizeRepaintsAndATooSmallTerminalShowsANotice) {
  StartProbe("draw");
  ASSERT_TRUE(WaitFirstScene());
  pty_.Settle();
  pty_.Resize(20, 60);
  ASSERT_TRUE(pty_.WaitForText(1, "Terminal too small: 60 x 20.")) << pty_.Dump();
  EXPECT_NE(pty_.RowText(2).find("needs at least 80 x 25"), std::string::npos);
  pty_.Send("x");  // typed at the notice: no key of the hidden screen's
  pty_.Settle();
  pty_.Resize(25, 80);
  ASSERT_TRUE(pty_.WaitForText(2, "Hello")) << pty_.Dump();
  pty_.Settle();
  ExpectSameScreen(pty_, scenes_.first.GetConsole().Screen());
  pty_.Send(" ");
  ASSERT_TRUE(pty_.WaitForText(12, "after the scroll")) << pty_.Dump();
  pty_.Settle();
  ExpectSameScreen(pty_, scenes_.second.GetConsole().Screen());
  pty_.Send(" ");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
}

// Fifty SIGWINCH at an unchanged size, each sent once the last one's frame
// had time to come: one burst, laid out and painted once when it is over.
TEST_F(TerminalE2E, AStormOfResizesIsPaintedOnceAfterIt) {
  StartProbe("draw");
  ASSERT_TRUE(WaitFirstScene());
  pty_.Settle();
  const std::size_t before = pty_.Output().size();
  for (int k = 0; k < 50; ++k) {
    kill(pty_.Pid(), SIGWINCH);
    pty_.Settle(1, 3);
  }
  pty_.Settle();
  const std::string storm = pty_.Output().substr(before);
  int paints = 0;
  for (std::size_t at = storm.find("\x1b[2J"); at != std::string::npos; at = storm.find("\x1b[2J", at + 1)) ++paints;
  std::printf("a storm of 50 SIGWINCH at 80 x 25: %zu bytes, %d full paints\n", storm.size(), paints);
  EXPECT_GE(paints, 1) << "a resize must repaint: the terminal may have lost cells";
  // Painting each resize gives 50; a loaded machine may pause the storm
  // itself for longer than the program waits for quiet now and then.
  EXPECT_LE(paints, 10) << storm.size() << " bytes";
  ExpectSameScreen(pty_, scenes_.first.GetConsole().Screen());
  pty_.Send(" ");
  ASSERT_TRUE(pty_.WaitForText(12, "after the scroll")) << pty_.Dump();
  pty_.Send(" ");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
}

TEST_F(TerminalE2E, CtrlCWhileTheNoticeShowsEndsWithTheTerminalRestored) {
  // Resized before the start, and one row short of the 25 needed, so the notice shows from the
  // beginning.
  pty_.Resize(24, 80);
  StartProbe("draw");
  ASSERT_TRUE(pty_.WaitForText(1, "Terminal too small: 80 x 24.")) << pty_.Dump();
  pty_.Send("\x03");
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  // 130 is 128 + 2, the shell's convention for SIGINT, but given here as an ordinary exit status.
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_TRUE(pty_.TerminalRestored());
  // The program's last words start a line of their own, under the notice.
  EXPECT_EQ(pty_.RowText(3).rfind("Enlarge the window", 0), 0u) << pty_.Dump();
  // rfind from position 0 can match only at the start of the row, so this checks how the row
  // begins.
  EXPECT_EQ(pty_.RowText(4).rfind("console_probe: interrupted", 0), 0u) << pty_.Dump();
}

TEST_F(TerminalE2E, AtTheEndTheCursorIsUnderTheScreenAndTheRowsBelowHaveDefaultColours) {
  pty_.Resize(30, 80);
  StartProbe("draw");
  ASSERT_TRUE(WaitFirstScene()) << pty_.Dump();
  pty_.Settle();
  EXPECT_NE(pty_.CellAt(28, 1).bg, -1);  // the first clear painted the whole window
  pty_.Send(" ");
  ASSERT_TRUE(pty_.WaitForText(12, "after the scroll")) << pty_.Dump();
  pty_.Send(" ");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
  // With 30 rows there is room under the 25 drawn ones, so the cursor goes to row 26 and nothing
  // scrolls.
  EXPECT_EQ(pty_.CursorRow(), 26);
  EXPECT_EQ(pty_.CursorCol(), 1);
  for (int row = 26; row <= 30; ++row) EXPECT_EQ(pty_.CellAt(row, 40).bg, -1) << row << pty_.Dump();
  EXPECT_NE(pty_.CellAt(25, 40).bg, -1);  // the drawn screen stays
}

TEST_F(TerminalE2E, ExitCalledWhileInUseRestoresTheTerminal) {
  StartProbe("exit");
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(pty_.TerminalRestored()) << pty_.Dump();
}

// A program started with signals ignored (nohup, a background job of a
// shell without job control) keeps them ignored.
TEST_F(TerminalE2E, SignalsIgnoredAtStartStayIgnored) {
  // An ignored signal stays ignored across exec, and exec keeps the process id, so Pid() is the
  // probe and not the shell.
  pty_.Start({"/bin/sh", "-c", std::string("trap '' HUP INT QUIT; exec ") + FIELDEDIT_PROBE_PATH + " flush-then-wait"});
  ASSERT_TRUE(WaitFirstScene()) << pty_.Dump();
  pty_.Settle();
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT}) kill(pty_.Pid(), sig);
  pty_.Settle();
  pty_.Send("k");
  ASSERT_TRUE(pty_.WaitForText(12, "continued")) << pty_.Dump();
  pty_.Send("k");
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(pty_.TerminalRestored());
}

struct SignalCase {
  const char* mode;
  int signal;  // sent from outside; 0 when the probe raises its own
  int wantSignal;
  // The mode alone would not tell the cases apart, as many share one: SIGTERM gives
  // "flush-then-wait signal 15".
  std::string Name() const { return mode + std::string(" signal ") + std::to_string(signal); }
};

using testing::PrintTo;

// TerminalE2E is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TerminalSignals : public TerminalE2E, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(TerminalSignals, TerminalRestoredThenTheSignalsUsualEnd) {
  const SignalCase& c = GetParam();
  StartProbe(c.mode);
  // A probe that raises its own signal may be gone before the scene could be waited for.
  if (c.signal) {
    ASSERT_TRUE(WaitFirstScene()) << pty_.Dump();
    pty_.Settle();
    kill(pty_.Pid(), c.signal);
  }
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << c.mode << " status " << status;
  EXPECT_EQ(WTERMSIG(status), c.wantSignal);
  EXPECT_TRUE(pty_.TerminalRestored()) << c.mode;
  // Searched in the raw output: it shows that the probe had drawn, and so was using the terminal,
  // before it ended.
  EXPECT_NE(pty_.Output().find("Hello"), std::string::npos);
}

// In "stack-overflow" the signal comes when the stack is used up, so a handler can run only on an
// alternate signal stack.
INSTANTIATE_TEST_SUITE_P(
    Signals, TerminalSignals,
    ::testing::Values(SignalCase{"flush-then-wait", SIGTERM, SIGTERM}, SignalCase{"flush-then-wait", SIGHUP, SIGHUP},
                      SignalCase{"flush-then-wait", SIGINT, SIGINT}, SignalCase{"flush-then-wait", SIGQUIT, SIGQUIT},
                      SignalCase{"flush-then-wait", SIGPIPE, SIGPIPE}, SignalCase{"flush-then-wait", SIGALRM, SIGALRM},
                      SignalCase{"flush-then-wait", SIGUSR1, SIGUSR1}, SignalCase{"flush-then-wait", SIGUSR2, SIGUSR2},
                      SignalCase{"flush-then-wait", SIGVTALRM, SIGVTALRM},
                      SignalCase{"flush-then-wait", SIGPROF, SIGPROF}, SignalCase{"flush-then-wait", SIGXCPU, SIGXCPU},
                      SignalCase{"flush-then-wait", SIGXFSZ, SIGXFSZ}, SignalCase{"flush-then-wait", SIGSYS, SIGSYS},
                      SignalCase{"flush-then-wait", SIGTRAP, SIGTRAP}, SignalCase{"crash-segv", 0, SIGSEGV},
                      SignalCase{"stack-overflow", 0, SIGSEGV}, SignalCase{"crash-abort", 0, SIGABRT}));

TEST_F(TerminalE2E, SuspendRestoresAndContinueSetsUpAndRepaints) {
  StartProbe("flush-then-wait");
  ASSERT_TRUE(WaitFirstScene());
  pty_.Settle();
  // The probe shows a block cursor in keypad-transmit mode: while stopped the
  // shell gets the terminal's own cursor and keys back, not only its modes.
  ASSERT_EQ(pty_.CursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  ASSERT_NE(pty_.Output().find("\x1b[?1h"), std::string::npos);
  kill(pty_.Pid(), SIGTSTP);
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.TerminalRestored(); })) << "terminal not restored while stopped";
  // Continue only once it has really stopped, as a shell's fg would.
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.Stopped(); }));
  kill(pty_.Pid(), SIGCONT);
  // Waits for the modes and not for a text, since the first scene is still on the screen and would
  // match at once.
  ASSERT_TRUE(pty_.WaitFor([&] { return !pty_.ModesRestored(); })) << "raw mode not set up again";
  pty_.Settle();
  // The last set must come after the last reset. Had no reset been sent, rfind would give npos,
  // the largest value, and the check would fail.
  EXPECT_GT(pty_.Output().rfind("\x1b[?1h"), pty_.Output().rfind("\x1b[?1l")) << "keypad mode not set again";
  ExpectSameScreen(pty_, scenes_.first.GetConsole().Screen());
  pty_.Send("k");
  ASSERT_TRUE(pty_.WaitForText(12, "continued"));
  pty_.Send("k");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
  EXPECT_TRUE(pty_.TerminalRestored());
}

TEST_F(TerminalE2E, ErrorReportWaitsForOneKeyAndExits255) {
  StartProbe("error");
  ASSERT_TRUE(pty_.WaitForText(11, "Illegal function call in Probe")) << pty_.Dump();
  EXPECT_NE(pty_.RowText(13).find("Press any key to return to system"), std::string::npos) << pty_.Dump();
  pty_.Settle(150);
  // WaitExit gives -1 when the time runs out with the program still running.
  EXPECT_EQ(pty_.WaitExit(200), -1);  // still waiting for the key
  // Three bytes but one key, the Up arrow.
  pty_.Send("\x1b[A");
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_TRUE(pty_.TerminalRestored());
}

// A program that has not cleared the screen owns only the cells it wrote,
// until the terminal's content is lost: a stop gives the terminal to the
// shell (on the alternate screen it comes back blank), so the continued
// program paints every cell.
TEST(UnclearedScreen, IsPaintedWholeAfterAStopOnEitherScreen) {
  MemoryConsole model;
  DrawUnclearedScene(model.GetConsole());
  for (const bool alternate : {true, false}) {
    PtyTerminal pty;
    std::vector<std::string> argv = {FIELDEDIT_PROBE_PATH, "unclear"};
    if (alternate) argv.push_back("alternate");
    pty.Start(argv, {std::string("TERMINFO=") + FIELDEDIT_TEST_TERMINFO});
    ASSERT_TRUE(pty.WaitForText(3, "    typed before the stop")) << pty.Dump();
    pty.Settle();
    kill(pty.Pid(), SIGTSTP);
    ASSERT_TRUE(pty.WaitFor([&] { return pty.Stopped(); }));
    pty.Feed("\r\n[1]+  Stopped    probe\r\n$ fg\r\n");  // what the shell says meanwhile
    kill(pty.Pid(), SIGCONT);
    ASSERT_TRUE(pty.WaitFor([&] { return !pty.ModesRestored(); })) << "raw mode not set up again";
    pty.Settle();
    SCOPED_TRACE(alternate ? "on the alternate screen" : "on the main screen");
    EXPECT_EQ(pty.RowText(3).find("    typed before the stop"), 0u) << pty.Dump();
    ExpectSameScreen(pty, model.GetConsole().Screen());
    pty.Send("k");
    ASSERT_TRUE(pty.WaitForText(4, "    continued")) << pty.Dump();
    pty.Send("k");
    EXPECT_EQ(WEXITSTATUS(pty.WaitExit()), 0);
  }
}

// The notice clears the screen: once the terminal is large enough again the
// program paints every cell over it, also before its first clear, and at
// the end nothing of the notice is left for the shell's prompt. A key typed
// at the notice is not the hidden screen's.
TEST(UnclearedScreen, IsPaintedWholeOverTheNoticeAndTheNoticeLeavesNoTrace) {
  MemoryConsole model;
  DrawUnclearedScene(model.GetConsole());
  PtyTerminal pty;
  pty.Start({FIELDEDIT_PROBE_PATH, "unclear"}, {std::string("TERMINFO=") + FIELDEDIT_TEST_TERMINFO});
  ASSERT_TRUE(pty.WaitForText(3, "    typed before the stop")) << pty.Dump();
  pty.Settle();
  pty.Resize(20, 70);
  ASSERT_TRUE(pty.WaitForText(1, "Terminal too small: 70 x 20.")) << pty.Dump();
  pty.Send("x");
  pty.Settle();
  pty.Resize(25, 80);
  ASSERT_TRUE(pty.WaitForText(3, "    typed before the stop")) << pty.Dump();
  pty.Settle();
  ExpectSameScreen(pty, model.GetConsole().Screen());
  pty.Send("k");
  ASSERT_TRUE(pty.WaitForText(4, "    continued")) << pty.Dump();
  pty.Send("k");
  EXPECT_EQ(WEXITSTATUS(pty.WaitExit()), 0);
  for (int row = 1; row <= 25; ++row)
    for (const char* word : {"small", "needs", "Enlarge", "quit"})
      EXPECT_EQ(pty.RowText(row).find(word), std::string::npos) << row << pty.Dump();
  EXPECT_EQ(pty.CursorRow(), 25);
  EXPECT_EQ(pty.CursorCol(), 1);
  EXPECT_EQ(pty.RowText(25).find_first_not_of(' '), std::string::npos) << "the prompt's line is not blank";
}

struct StopReportCase {
  const char* name;
  bool alternateScreen;
  bool standardErrorInAFile;
  std::string Name() const { return name; }
};

class StopReportOnStandardError : public ::testing::TestWithParam<StopReportCase> {};

// The report goes with the alternate screen, so its message line is told
// again once the shell's screen is back; on the main screen it stays in
// sight, and is told again only to a standard error elsewhere.
TEST_P(StopReportOnStandardError, TellsTheReportOnceWhereItWouldBeLost) {
  const StopReportCase& c = GetParam();
  const std::string file = ::testing::TempDir() + "fieldedit-stop-report-" + std::to_string(getpid());
  std::remove(file.c_str());
  PtyTerminal pty;
  pty.Start({"/bin/sh", "-c",
             std::string("exec ") + FIELDEDIT_PROBE_PATH + " error" + (c.alternateScreen ? " alternate" : "") +
                 (c.standardErrorInAFile ? " 2>" + file : "")},
            {std::string("TERMINFO=") + FIELDEDIT_TEST_TERMINFO});
  ASSERT_TRUE(pty.WaitForText(13, "Press any key to return to system")) << pty.Dump();
  pty.Send("k");
  const int status = pty.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  const std::string report = "Illegal function call in Probe";
  const std::string& out = pty.Output();
  std::ifstream told(file);
  const std::string inFile((std::istreambuf_iterator<char>(told)), {});
  std::remove(file.c_str());
  if (c.standardErrorInAFile) {
    EXPECT_EQ(inFile, report + "\n");
    EXPECT_EQ(out.find(report), out.rfind(report)) << "shown on the terminal more than once";
  } else if (c.alternateScreen) {
    const std::size_t back = out.rfind("\x1b[?1049l");
    ASSERT_NE(back, std::string::npos);
    EXPECT_EQ(out.substr(back + 8), report + "\r\n") << ::testing::PrintToString(out.substr(back));
  } else {
    EXPECT_EQ(out.find(report), out.rfind(report)) << "told twice on the same screen";
  }
  EXPECT_NE(out.find(report), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, StopReportOnStandardError,
                         ::testing::Values(StopReportCase{"AlternateScreen", true, false},
                                           StopReportCase{"AlternateScreenStandardErrorInAFile", true, true},
                                           StopReportCase{"MainScreen", false, false},
                                           StopReportCase{"MainScreenStandardErrorInAFile", false, true}),
                         CaseTestName());

TEST_F(TerminalE2E, KeysArriveAsPcReportsWithImmediateAndDelayedEsc) {
  StartProbe("keys");
  pty_.Settle();
  // Bytes sent, and the hex the probe shows for them: Up is the two-byte report "00 48", and DEL
  // (7f) arrives as Backspace, 08.
  const std::pair<std::string, std::string> keys[] = {
      {"\x1b[1;5R", "00 60"}, {"\x1b[A", "00 48"}, {"a", "61"}, {"\x7f", "08"}, {"\x13", "13"}, {"\x1br", "00 13"},
  };
  // Each report gets the next row, so the six keys fill rows 1 to 6 and the lone Esc shows on row
  // 7.
  int row = 1;
  for (const auto& [bytes, hex] : keys) {
    pty_.Send(bytes);
    ASSERT_TRUE(pty_.WaitForText(row, hex)) << bytes << pty_.Dump();
    ++row;
  }
  pty_.Send("\x1b");  // a lone Esc, known only after the wait
  // The "q" must wait until this shows: sent right behind the Esc, it could be read as Alt Q.
  ASSERT_TRUE(pty_.WaitForText(row, "1b")) << pty_.Dump();
  pty_.Send("q");
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
}

TEST_F(TerminalE2E, HangUpWhileWaitingEndsTheProgram) {
  StartProbe("flush-then-wait");
  ASSERT_TRUE(WaitFirstScene());
  kill(pty_.Pid(), SIGHUP);
  const int status = pty_.WaitExit(3000);
  ASSERT_NE(status, -1) << "still running after a hang-up";
}

}  // namespace
}  // namespace fieldedit::testing
