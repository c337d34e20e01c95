// SPDX-License-Identifier: MIT
// The terminal driver in this process over a pty pair: what it reads and
// writes, with no program in between.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/terminal/terminal.hpp>
#include "pending_output.hpp"
#include "scoped_env.hpp"
#include "terminal_options.hpp"
#include "terminfo_builder.hpp"

namespace fieldedit {
namespace {

class TerminalDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    tcgetattr(slave_, &before_);
    TerminalOptions options;
    terminal_ = std::make_unique<TerminalConsole>(slave_, slave_, options);
    console_ = std::make_unique<Console>(*terminal_);
  }
  void TearDown() override {
    console_.reset();
    terminal_.reset();
    close(master_);
    close(slave_);
  }
  // The terminal window's new size, told as a terminal emulator tells it.
  void ResizeTo(int cols, int rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    raise(SIGWINCH);
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  std::string Drain() { return fieldedit::testing::PendingOutput(master_); }
  int master_ = -1, slave_ = -1;
  termios before_{};
  std::unique_ptr<TerminalConsole> terminal_;
  std::unique_ptr<Console> console_;
};

TEST_F(TerminalDriver, AFollowingConsoleHasTheTerminalsSizeAndHearsOfEachChange) {
  Console following(*terminal_, ConsoleSize::FollowView());
  EXPECT_EQ(following.Size(), (ScreenSize{80, 25}));
  ResizeTo(132, 43);
  EXPECT_EQ(following.NextKeyReport(), ExtendedKey(scan::kResize));
  EXPECT_EQ(following.Size(), (ScreenSize{132, 43}));
  following.ClearScreen();
  following.Locate(43, 131);
  following.Write("x");
  Type("q");
  EXPECT_EQ(following.NextKeyReport(), "q");
  const std::string shown = Drain();
  EXPECT_NE(shown.find("\x1b[43;131H"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("too small"), std::string::npos) << shown;
}

// Only a fixed console larger than the terminal gets the notice, with its own size.
TEST_F(TerminalDriver, AFixedConsoleLargerThanTheTerminalShowsTheNoticeWithItsSize) {
  Console large(*terminal_, ConsoleSize::Fixed({132, 43}));
  large.ClearScreen();
  Type("a");
  EXPECT_EQ(large.InKey(), "");  // keys wait while the notice shows
  EXPECT_NE(Drain().find("Terminal too small: 80 x 25.\r\n"), std::string::npos);
  ResizeTo(140, 50);
  EXPECT_EQ(large.NextKeyReport(), "a");
  EXPECT_EQ(large.Size(), (ScreenSize{132, 43}));
  EXPECT_EQ(Drain().find("too small"), std::string::npos);
}

// A key typed while the notice covers the screen is not the screen's: it is
// dropped, and Ctrl C there ends the session with 130.
TEST_F(TerminalDriver, AKeyTypedAtTheNoticeIsDroppedAndCtrlCEndsTheSession) {
  Console large(*terminal_, ConsoleSize::Fixed({132, 43}));
  large.ClearScreen();
  EXPECT_EQ(large.InKey(), "");
  ASSERT_NE(Drain().find("Terminal too small"), std::string::npos);
  Type("x");
  EXPECT_EQ(large.InKey(), "");
  ResizeTo(140, 50);
  Type("q");
  EXPECT_EQ(large.NextKeyReport(), "q");
  ResizeTo(80, 25);
  std::string shown;
  for (int k = 0; k < 10 && shown.find("Terminal too small") == std::string::npos; ++k) {
    EXPECT_EQ(large.InKey(), "");
    shown += Drain();
  }
  ASSERT_NE(shown.find("Terminal too small"), std::string::npos);
  Type("\x03");
  try {
    large.NextKeyReport();
    ADD_FAILURE() << "Ctrl C at the notice did not end the session";
  } catch (const TerminalSessionEnded& ended) {
    EXPECT_EQ(ended.Status(), 130);
  }
}

// The notice names the program that needs the size: the name it gave the
// driver, or else the one the process was started by.
TEST_F(TerminalDriver, TheNoticeNamesTheProgram) {
  for (const std::string given : {"", "order-entry"}) {
    console_.reset();
    terminal_.reset();
    TerminalOptions options;
    options.programName = given;
    terminal_ = std::make_unique<TerminalConsole>(slave_, slave_, options);
    Console large(*terminal_, ConsoleSize::Fixed({132, 43}));
    large.ClearScreen();
    large.InKey();
    const std::string name = given.empty() ? program_invocation_short_name : given;
    EXPECT_NE(Drain().find("\r\n" + name + " needs at least 132 x 43.\r\n"), std::string::npos) << name;
  }
}

TEST_F(TerminalDriver, PollingDoesNotCutAnEscapeSequenceShort) {
  EXPECT_EQ(console_->InKey(), "");
  Type("\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(console_->InKey(), "");  // still waiting for the rest
  Type("[A");
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(console_->InKey(), ExtendedKey(scan::kUp));
}

TEST_F(TerminalDriver, LoneEscIsTheEscKeyAfterTheWait) {
  Type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(console_->NextKeyReport(), CharKey(27));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(35));
}

TEST_F(TerminalDriver, RawWhileInUseAndRestoredAfter) {
  Type("a");
  EXPECT_EQ(console_->NextKeyReport(), CharKey('a'));
  termios now{};
  tcgetattr(slave_, &now);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(now.c_iflag & (IXON | ICRNL), 0u);
  terminal_->Restore();
  tcgetattr(slave_, &now);
  EXPECT_EQ(now.c_lflag, before_.c_lflag);
  EXPECT_EQ(now.c_iflag, before_.c_iflag);
  const std::string out = Drain();
  // Alt-sends-ESC is saved before it is set, and put back as it was.
  EXPECT_NE(out.find("\x1b[?1036s\x1b[?1036h"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1036r\x1b[0 q\x1b[?25h"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[?1036l"), std::string::npos);
}

// What the restore sends to a terminal that lacks cursor shapes, hide/show
// and the Alt mode, as vt100 does.
TEST(TerminalDriverRestore, SendsOnlyWhatTheTerminalUnderstands) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  TerminalOptions options;
  options.cursorShapes = options.cursorVisibility = options.metaSendsEscape = false;
  {
    TerminalConsole terminal(slave, slave, options);
    Console console(terminal);
    console.ClearScreen();
    console.Flush();
  }
  const std::string out = fieldedit::testing::PendingOutput(master);
  close(master);
  close(slave);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  for (const char* lacking : {"1036", " q", "?25"}) EXPECT_EQ(out.find(lacking), std::string::npos) << lacking;
}

// The cursor shape at the end is the terminal's own: its entry's Se where
// it has one; where it has none the program never sets a shape, so the one
// the user had stays.
TEST_F(TerminalDriver, TheCursorShapeIsGivenBackAsTheEntrySaysOrNeverChanged) {
  constexpr std::size_t kCup = 10;
  auto entryWith = [](std::vector<std::pair<std::string, std::string>> shapes) {
    testing::EntryBuilder builder;
    builder.strings.assign(kCup + 1, "");
    builder.strings[kCup] = "\x1b[%i%p1%d;%p2%dH";
    builder.extendedStrings = std::move(shapes);
    return builder.Bytes();
  };
  struct Case {
    const char* name;
    std::string entry;
    const char* lastShape;  // nullptr: no shape sent at all
  };
  const Case cases[] = {
      {"Ss and Se", entryWith({{"Ss", "\x1b[%p1%d q"}, {"Se", "\x1b[2 q"}}), "\x1b[2 q"},
      {"Ss and a blinking Se", entryWith({{"Ss", "\x1b[%p1%d q"}, {"Se", "\x1b[1 q"}}), "\x1b[1 q"},
      {"Ss without Se", entryWith({{"Ss", "\x1b[%p1%d q"}}), nullptr},
  };
  console_.reset();
  terminal_.reset();
  for (const Case& c : cases) {
    const testing::ScopedEnv env({{"TERM", "probe"}, {"TMUX", std::nullopt}, {"STY", std::nullopt}});
    const TerminalOptions options =
        OptionsFromEnvironment([&c](std::string_view) { return Terminfo::Parse(c.entry); });
    {
      TerminalConsole terminal(slave_, slave_, options);
      Console console(terminal);
      console.ClearScreen();
      console.ShowCursor(0, 7);  // a block
      console.Flush();
      console.ShowCursor(6, 7);  // an underline
      console.Flush();
    }
    const std::string out = Drain();
    const std::size_t last = out.rfind(" q");
    if (!c.lastShape) {
      EXPECT_EQ(last, std::string::npos) << c.name << ": " << ::testing::PrintToString(out);
      continue;
    }
    ASSERT_NE(last, std::string::npos) << c.name;
    EXPECT_EQ(out.substr(last - 3, 5), c.lastShape) << c.name << ": " << ::testing::PrintToString(out);
    EXPECT_GT(last, out.rfind("\x1b[4 q")) << c.name << ": the program's underline is left";
  }
}

TEST_F(TerminalDriver, RawFromTheStartWithNothingDrawn) {
  termios now{};
  tcgetattr(slave_, &now);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(now.c_iflag & ICRNL, 0u);
  const std::string out = Drain();
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[H"), std::string::npos) << out;
  Type("\r");
  EXPECT_EQ(console_->NextKeyReport(), CharKey(13));  // Enter typed while starting up
}

// A program slower than the escape wait: the rest of a sequence that came
// while it was busy is taken with it, never cut off into an Esc.
TEST_F(TerminalDriver, SequenceWhoseRestCameWhileTheProgramWasBusyStaysWhole) {
  for (const bool wait : {true, false}) {
    Type("1\x1b[");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(wait ? console_->NextKeyReport() : console_->InKey(), CharKey('1'));
    Type("B");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // busy
    EXPECT_EQ(wait ? console_->NextKeyReport() : console_->InKey(), ExtendedKey(scan::kDown)) << wait;
  }
}

TEST_F(TerminalDriver, EscapeWaitCountsOnlyTimeSpentWaitingForKeys) {
  TerminalOptions options;
  options.escapeWaitMs = 200;
  console_.reset();
  terminal_.reset();
  terminal_ = std::make_unique<TerminalConsole>(slave_, slave_, options);
  console_ = std::make_unique<Console>(*terminal_);
  Type("1\x1b[");
  EXPECT_EQ(console_->NextKeyReport(), CharKey('1'));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // busy for longer than the wait
  std::thread late([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Type("B");
  });
  EXPECT_EQ(console_->NextKeyReport(), ExtendedKey(scan::kDown));
  late.join();
}

// A paste of 1,000 bytes with a stray ESC ] after its first three: every
// key after it arrives, Enter and the control keys a terminal string would
// have ended at among them.
TEST_F(TerminalDriver, APasteHoldingAStrayStringIntroducerLosesNoKey) {
  std::string body;
  for (int i = 0; body.size() < 992; ++i) body += i % 40 == 39 ? '\r' : static_cast<char>('a' + i % 26);
  body += "\x18\x1a\x07";  // Ctrl X, Ctrl Z, Ctrl G
  Type("abc\x1b]" + body);
  std::vector<KeyReport> want = {CharKey('a'), CharKey('b'), CharKey('c')};
  for (const char ch : body) want.push_back(CharKey(static_cast<unsigned char>(ch)));
  std::vector<KeyReport> got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (got.size() < want.size() && std::chrono::steady_clock::now() < deadline)
    if (const KeyReport key = console_->InKey(); !key.empty()) got.push_back(key);
  EXPECT_EQ(want.size() - got.size(), 0u) << "keys lost";
  EXPECT_EQ(got, want);
}

// A late reply to a query made before the program started (the background
// colour, a clipboard) arrives in one read between two keys: it is no key.
TEST_F(TerminalDriver, AReplyBetweenKeysIsNoKey) {
  Type("a\x1b]11;rgb:ffff/ffff/dddd\x1b\\\x1b]52;c;c2VjcmV0IHBhc3N3b3Jk\ab");
  EXPECT_EQ(console_->NextKeyReport(), CharKey('a'));
  EXPECT_EQ(console_->NextKeyReport(), CharKey('b'));
}

// A setup step that fails is an exception that says which, and leaves
// nothing marked in use: the next console on a real terminal sets up.
TEST_F(TerminalDriver, AFailedSetupThrowsAndLeavesTheTerminalFree) {
  console_.reset();
  terminal_.reset();
  int notATerminal[2];
  ASSERT_EQ(pipe(notATerminal), 0);
  try {
    TerminalConsole piped(notATerminal[0], notATerminal[1]);
    ADD_FAILURE() << "set up on a pipe";
  } catch (const std::system_error& failed) {
    EXPECT_NE(std::string(failed.what()).find("cannot set up the terminal: tcgetattr"), std::string::npos)
        << failed.what();
  }
  close(notATerminal[0]);
  close(notATerminal[1]);
  terminal_ = std::make_unique<TerminalConsole>(slave_, slave_, TerminalOptions{});
  console_ = std::make_unique<Console>(*terminal_);
  Type("a");
  EXPECT_EQ(console_->NextKeyReport(), CharKey('a'));
}

TEST_F(TerminalDriver, OnlyOneTerminalConsoleAtATime) {
  console_->Flush();
  int otherMaster = -1, otherSlave = -1;
  ASSERT_EQ(openpty(&otherMaster, &otherSlave, nullptr, nullptr, nullptr), 0);
  EXPECT_THROW(TerminalConsole(otherSlave, otherSlave), std::logic_error);
  close(otherMaster);
  close(otherSlave);
}

TEST_F(TerminalDriver, EndOfInputEndsTheSession) {
  console_->Flush();
  close(master_);  // the terminal goes away
  master_ = open("/dev/null", O_RDONLY);
  EXPECT_THROW(console_->NextKeyReport(), TerminalSessionEnded);
}

}  // namespace
}  // namespace fieldedit
