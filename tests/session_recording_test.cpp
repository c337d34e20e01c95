// SPDX-License-Identifier: MIT
// A recorded session over a pty pair: the terminal gets the same bytes as
// without the recording, and the recording holds them, the keys read and
// the new size, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <fieldedit/console/asciicast.hpp>
#include <fieldedit/console/console.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/terminal/terminal.hpp>

#include "pending_output.hpp"

namespace fieldedit {
namespace {

// Keys as typed: a letter, a cursor key and a two-byte character, each
// read as the terminal sends it.
constexpr std::string_view kTyped[] = {"a", "\x1b[A", "\xc3\xa9"};

struct Pty {
  Pty() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::system_error(errno, std::generic_category());
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  std::string Drain() const { return fieldedit::testing::PendingOutput(master); }
  int master = -1, slave = -1;
};

// Everything the terminal received in one session: a screen with frame
// glyphs, the keys above, a resize and the restore.
std::string RunSession(const std::string& recordFile) {
  Pty pty;
  std::string received;
  {
    TerminalOptions options;
    options.recordFile = recordFile;
    TerminalConsole terminal(pty.slave, pty.slave, options);
    Console console(terminal, ConsoleSize::FollowView());
    console.ClearScreen();
    console.Locate(2, 3);
    console.Write("Name \xcd\xcd\xcd");
    for (const std::string_view key : kTyped) {
      EXPECT_EQ(write(pty.master, key.data(), key.size()), static_cast<ssize_t>(key.size()));
      console.NextKeyReport();
      console.Write("*");
      received += pty.Drain();
    }
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    ioctl(pty.master, TIOCSWINSZ, &size);
    raise(SIGWINCH);
    EXPECT_EQ(console.NextKeyReport(), ExtendedKey(scan::kResize));
    console.Write("!");
    console.Flush();
  }
  return received + pty.Drain();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Joined(const Cast& cast, char kind) {
  std::string joined;
  for (const CastEvent& event : cast.events)
    if (event.kind == kind) joined += event.data;
  return joined;
}

TEST(SessionRecording, TheTerminalGetsTheSameBytesAndTheCastHoldsThemAndTheKeys) {
  const std::string path = ::testing::TempDir() + "session_recording.cast";
  const std::string plain = RunSession("");
  const std::string recorded = RunSession(path);
  EXPECT_EQ(recorded, plain);
  const Cast cast = ParseCast(ReadFile(path));
  EXPECT_EQ(cast.header.width, 80);
  EXPECT_EQ(cast.header.height, 25);
  EXPECT_GT(cast.header.timestamp, 0);
  EXPECT_EQ(Joined(cast, 'o'), recorded);
  std::string typed;
  for (const std::string_view key : kTyped) typed += key;
  EXPECT_EQ(Joined(cast, 'i'), typed);
  EXPECT_EQ(Joined(cast, 'r'), "100x30");
  std::remove(path.c_str());
}

// A recording that cannot be written stops the setup before anything is
// sent, with the file named; the terminal's modes stay as they were.
TEST(SessionRecording, AFileThatCannotBeCreatedIsAnErrorBeforeTheTerminalIsTouched) {
  Pty pty;
  termios before{};
  tcgetattr(pty.slave, &before);
  TerminalOptions options;
  options.recordFile = ::testing::TempDir() + "no-such-folder/session.cast";
  try {
    TerminalConsole terminal(pty.slave, pty.slave, options);
    ADD_FAILURE() << "the console was set up without its recording";
  } catch (const std::system_error& failed) {
    EXPECT_NE(std::string(failed.what()).find("cannot write the recording " + options.recordFile),
              std::string::npos)
        << failed.what();
  }
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(pty.Drain(), "");
}

}  // namespace
}  // namespace fieldedit
