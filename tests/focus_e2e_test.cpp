// SPDX-License-Identifier: MIT
// Every wait of the value interface in a real pty read through libvterm:
// the terminal's own cursor, hidden or not, stands on the focus; with
// NO_COLOR set the output holds no colour sequence at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include "focus_scenes.hpp"
#include "pty_terminal.hpp"

namespace fieldedit::testing {
namespace {

// What xterm sends for the scenes' keys.
std::string TerminalBytes(const KeyReport& key) {
  static const std::map<int, std::string> extended = {
      {scan::kUp, "\x1b[A"}, {scan::kDown, "\x1b[B"}, {scan::kHome, "\x1b[H"}, {scan::kEnd, "\x1b[F"}};
  return key.size() == 2 && key[0] == '\0' ? extended.at(static_cast<unsigned char>(key[1])) : key;
}

// The SGR parameters that set a colour: 30..49 (38 and 48 extended), 90..107.
std::string FirstColourSequence(const std::string& output) {
  for (std::size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 2)) {
    const std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || output[end] != 'm') continue;
    const std::string params = output.substr(at + 2, end - at - 2);
    std::size_t start = 0;
    while (start <= params.size()) {
      const std::size_t semi = std::min(params.find(';', start), params.size());
      const int p = semi > start ? std::stoi(params.substr(start, semi - start)) : 0;
      if ((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) return "\\e[" + params + "m";
      start = semi + 1;
    }
  }
  return "";
}

struct FocusRun {
  const char* name;
  std::vector<std::string> env;
  bool colours;  // whether the output may hold colour sequences
};

class FocusE2E : public ::testing::TestWithParam<FocusRun> {};

TEST_P(FocusE2E, TheTerminalsCursorStandsOnTheFocusAtEveryWait) {
  PtyTerminal pty;
  std::vector<std::string> env = GetParam().env;
  env.push_back(std::string("TERMINFO=") + FIELDEDIT_TEST_TERMINFO);
  pty.Start({FIELDEDIT_PROBE_PATH, "focus"}, env);
  for (const FocusScene& scene : FocusScenes()) {
    for (std::size_t k = 0; k < scene.keys.size(); ++k) {
      const Position want = scene.cursor[k];
      const bool there = pty.WaitFor([&] { return pty.CursorRow() == want.row && pty.CursorCol() == want.col; });
      pty.Settle(20);
      EXPECT_TRUE(there && pty.CursorRow() == want.row && pty.CursorCol() == want.col)
          << scene.name << ", wait " << k << ": the cursor is at " << pty.CursorRow() << "," << pty.CursorCol()
          << pty.Dump();
      pty.Send(TerminalBytes(scene.keys[k]));
    }
  }
  const int status = pty.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  if (GetParam().colours) {
    EXPECT_NE(FirstColourSequence(pty.Output()), "");
    return;
  }
  EXPECT_EQ(FirstColourSequence(pty.Output()), "");
  // Reverse video shows the focus instead.
  EXPECT_NE(pty.Output().find(";7m"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Themes, FocusE2E,
                         ::testing::Values(FocusRun{"Pc", {"NO_COLOR"}, true},
                                           FocusRun{"NoColour", {"NO_COLOR=1"}, false}),
                         [](const auto& run) { return std::string(run.param.name); });

}  // namespace
}  // namespace fieldedit::testing
