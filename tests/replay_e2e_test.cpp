// SPDX-License-Identifier: MIT
// fieldedit-replay against the demo: the recorded session replays, a
// recording whose screen differs fails with that screen shown, --update
// writes a recording that replays, and a broken one is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kCasts = FIELDEDIT_SOURCE_DIR "/tests/casts/";

struct Result {
  int status;
  std::string output;
};

// The tests' own terminfo database and a UTF-8 locale, so that the program
// draws as it did when the cast was recorded, whatever the machine has.
Result Replay(const std::string& arguments) {
  const std::string command = "env TERMINFO=" FIELDEDIT_TEST_TERMINFO " LC_ALL=C.UTF-8 " FIELDEDIT_REPLAY_PATH " " +
                              arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const std::string kDemo = std::string(" -- ") + FIELDEDIT_DEMO_PATH;

TEST(Replay, TheDemosRecordedSessionReplays) {
  const Result result = Replay(kCasts + "demo.cast" + kDemo);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, "");
}

// One glyph changed in the recording: the replay names the cell, shows both
// screens side by side with the row marked, and stops there.
TEST(Replay, AScreenThatDiffersIsShownCellByCell) {
  std::string cast = ReadFile(kCasts + "demo.cast");
  const auto at = cast.find("Field length of 45");
  ASSERT_NE(at, std::string::npos);
  cast[at + 17] = '6';
  const std::string path = ::testing::TempDir() + "replay_differs.cast";
  WriteFile(path, cast);
  const Result result = Replay(path + kDemo);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("fieldedit-replay: screen 1 of 21 (before the input at 0.504 s) differs\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("row 15 col 22: recorded '6' fg c0 bg c7, replayed '5' fg c0 bg c7\n"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("    Field length of 46" + std::string(58, ' ') + " *    Field length of 45"),
            std::string::npos)
      << result.output;
  std::remove(path.c_str());
}

// Only the keys: --update runs them and writes what the program showed,
// which then replays as it is.
TEST(Replay, UpdateWritesARecordingThatReplays) {
  const std::string path = ::testing::TempDir() + "replay_update.cast";
  WriteFile(path,
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"env\": {\"TERM\": \"xterm-256color\"}}\n"
            "[0.1, \"i\", \"42\"]\n[0.2, \"i\", \"\\u001b\"]\n[0.3, \"i\", \"x\"]\n[0.4, \"i\", \"x\"]\n"
            "[0.5, \"i\", \"x\"]\n[0.6, \"i\", \"x\"]\n");
  Result result = Replay("--update " + path + kDemo);
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string written = ReadFile(path);
  EXPECT_NE(written.find("\"o\""), std::string::npos);
  result = Replay(path + kDemo);
  EXPECT_EQ(result.status, 0) << result.output;
  std::remove(path.c_str());
}

#ifdef FIELDEDIT_DIALOG_PATH
// An input box edited and confirmed, recorded with fieldedit-dialog; the
// same run with another starting text differs at the first screen.
TEST(Replay, ADialogInputBoxsRecordedSessionReplays) {
  const std::string dialog = std::string(" -- ") + FIELDEDIT_DIALOG_PATH + " --title Login --inputbox 'Your name' 10 40 ";
  Result result = Replay(kCasts + "dialog-inputbox.cast" + dialog + "Ann");
  EXPECT_EQ(result.status, 0) << result.output;
  result = Replay(kCasts + "dialog-inputbox.cast" + dialog + "Anna");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("row 14 col 26: recorded ' ' fg c15 bg c4, replayed 'a' fg c15 bg c4\n"),
            std::string::npos)
      << result.output;
}
#endif

TEST(Replay, ABrokenCastOrCommandLineIsRefusedWithStatus2) {
  const std::string path = ::testing::TempDir() + "replay_broken.cast";
  WriteFile(path, "{\"version\": 2, \"width\": 80, \"height\": 25}\n[0.1, \"i\", \"x]\n");
  const struct {
    std::string arguments, message;
  } cases[] = {
      {path + kDemo, path + ": line 2: unterminated string"},
      {kCasts + "demo.cast", "no program given after --"},
      {"--quiet 0 " + kCasts + "demo.cast" + kDemo, "--quiet needs a time in milliseconds"},
      {kCasts + "demo.cast -- /nonexistent/program", "cannot run /nonexistent/program: No such file"},
  };
  for (const auto& c : cases) {
    const Result result = Replay(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
  }
  std::remove(path.c_str());
}

}  // namespace
