// SPDX-License-Identifier: MIT
// The demonstration in real xterm: real key events in, xterm's whole screen
// read back (glyph and colour of every cell, and the cursor's cell and shape)
// at each stage and compared with the in-memory console's screen after the
// same keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include "demonstration.hpp"
#include "table_cases.hpp"
#include "xterm_terminal.hpp"

namespace fieldedit::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A key as xterm gets it from the keyboard and as the program must report it.
struct Step {
  std::string keysym;  // X key name, or empty for typed text
  std::string text;
  std::vector<KeyReport> reports;
  const char* stage = nullptr;  // a screen to compare after this step
  int pauseMs = 0;              // quiet time after it (a lone Esc is known by it)
};

Step Press(const char* keysym, KeyReport report, const char* stage = nullptr, int pauseMs = 0) {
  return {keysym, "", {report}, stage, pauseMs};
}
Step Typed(const std::string& text, const char* stage = nullptr) {
  Step step{"", text, {}, stage, 0};
  for (char c : text) step.reports.push_back(CharKey(static_cast<unsigned char>(c)));
  return step;
}

// Editing in every field with Ins, the Ctrl F commands and a refused Esc,
// then the four windows closed one by one.
std::vector<Step> DemoSteps() {
  return {Typed("12-3"),
          Press("Down", ExtendedKey(scan::kDown)),
          Typed("Hello"),
          Press("Insert", ExtendedKey(scan::kIns)),
          Press("Home", ExtendedKey(scan::kHome)),
          Typed("X", "text inserted with Ins"),
          Press("Insert", ExtendedKey(scan::kIns)),
          Press("ctrl+F4", ExtendedKey(scan::kCtrlF4)),
          Press("Down", ExtendedKey(scan::kDown)),
          Typed("-1.5"),
          Press("Down", ExtendedKey(scan::kDown)),
          Press("Escape", CharKey(27), nullptr, 250),
          Typed("abc"),
          Press("Down", ExtendedKey(scan::kDown)),
          Press("ctrl+F6", ExtendedKey(scan::kCtrlF6), "a field centred with Ctrl F6"),
          Typed("Z"),
          Press("Down", ExtendedKey(scan::kDown)),
          Press("ctrl+F5", ExtendedKey(scan::kCtrlF5)),
          Press("Delete", ExtendedKey(scan::kDel)),
          Press("Down", ExtendedKey(scan::kDown)),
          Typed("end", "every field edited"),
          Press("Return", CharKey('\r'), "the results window"),
          Press("space", CharKey(' '), "the right-justified window"),
          Press("space", CharKey(' '), "the centred window"),
          Press("space", CharKey(' '), "the credits window"),
          Press("space", CharKey(' '))};
}

// The in-memory console's screen at each key wait, by the number of keys
// taken before it, and at the end.
struct ExpectedRun {
  std::map<std::size_t, ScreenState> atWait;
  ScreenState end;
};

ExpectedRun RunOnMemoryConsole(const std::vector<Step>& steps) {
  MemoryConsole memory;
  std::size_t total = 0;
  for (const Step& step : steps)
    for (const KeyReport& report : step.reports) {
      memory.PushKey(report);
      ++total;
    }
  ExpectedRun run;
  memory.SetKeyWaitHook([&] { run.atWait[total - memory.PendingKeys()] = memory.GetConsole().Screen(); });
  ConsoleBinding binding(memory.GetConsole());
  RunDemonstration();
  run.end = memory.GetConsole().Screen();
  return run;
}

// The cells of the model as a terminal must show them, moved up by `scrolled`
// rows (the line the shell gets under the screen at the end); rows that came
// in at the bottom are blank in the default colours.
struct ExpectedCell {
  std::string glyph;
  int fg, bg;
  bool blink;
};

ExpectedCell ExpectedAt(const ScreenState& model, int row, int col, int scrolled) {
  if (row + scrolled > kRows) return {" ", 7, 0, false};
  const Cell cell = model.At(row + scrolled, col);
  return {std::string(Cp437Utf8(cell.code)), cell.attr & 15, (cell.attr >> 4) & 7, (cell.attr & 128) != 0};
}

// The differences, one line per cell; a blank cell's foreground is not seen,
// and xterm shows bold in colours 0-7 as the bright colour (boldColors).
std::vector<std::string> Differences(const std::vector<ScreenCell>& shown, const ScreenState& model, int scrolled) {
  std::vector<std::string> differences;
  // Only the cursor may hide a cell's background.
  const auto unseen = std::count_if(shown.begin(), shown.end(), [](const ScreenCell& cell) { return cell.bg == -2; });
  if (unseen > 1) differences.push_back(std::to_string(unseen) + " cells whose background could not be seen");
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) {
      const ExpectedCell want = ExpectedAt(model, row, col, scrolled);
      const ScreenCell& got = shown[std::size_t((row - 1) * kCols + (col - 1))];
      const int fg = got.bold && got.fg < 8 ? got.fg + 8 : got.fg;
      const bool blank = want.glyph == " ";
      if (got.text == want.glyph && (got.bg == want.bg || got.bg == -2) && (blank || fg == want.fg) &&
          (blank || got.blink == want.blink) && !got.reverse)
        continue;
      std::ostringstream line;
      line << row << "," << col << ": shows '" << got.text << "' fg " << fg << " bg " << got.bg << " blink "
           << got.blink << " reverse " << got.reverse << ", model '" << want.glyph << "' fg " << want.fg << " bg "
           << want.bg << " blink " << want.blink;
      differences.push_back(line.str());
    }
  return differences;
}

// The cursor where the model has it, in its shape (an underline for
// overwrite, a block for insert), or hidden; at the end the shell's line.
std::vector<std::string> CursorDifferences(const ShownCursor& shown, const ScreenState& model) {
  const bool block = model.cursorLast - model.cursorFirst + 1 >= 4;
  if (shown.visible == model.cursorVisible &&
      (!shown.visible || (shown.row == model.cursorRow && shown.col == model.cursorCol && shown.block == block)))
    return {};
  std::ostringstream line;
  line << "cursor: shows " << (shown.visible ? "" : "hidden ") << shown.row << "," << shown.col
       << (shown.block ? " block" : " underline") << ", model " << (model.cursorVisible ? "" : "hidden ")
       << model.cursorRow << "," << model.cursorCol << (block ? " block" : " underline");
  return {line.str()};
}

std::string ShownText(const std::vector<ScreenCell>& shown) {
  std::string text;
  if (shown.size() != std::size_t(kRows * kCols)) return text;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) text += shown[std::size_t(row * kCols + col)].text;
    text += "\n";
  }
  return text;
}

// Reads the screen until it is the model's, or a few seconds have passed.
void ExpectScreen(XtermTerminal& xterm, const ScreenState& model, const std::string& stage, int scrolled = 0) {
  const auto deadline = Clock::now() + std::chrono::seconds(8);
  std::vector<ScreenCell> shown;
  std::vector<std::string> differences = {"xterm did not print its screen"};
  do {
    if (std::vector<ScreenCell> now = xterm.ReadScreen(); !now.empty()) {
      shown = std::move(now);
      differences = Differences(shown, model, scrolled);
      if (scrolled == 0)
        for (std::string& difference : CursorDifferences(xterm.Cursor(), model)) differences.push_back(difference);
      if (differences.empty()) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  } while (Clock::now() < deadline);
  std::string report;
  for (std::size_t i = 0; i < differences.size() && i < 8; ++i) report += differences[i] + "\n";
  ADD_FAILURE() << stage << ": " << differences.size() << " differences\n" << report << ShownText(shown);
}

struct XtermCase {
  const char* name;
  const char* termName;
};

using testing::PrintTo;

class DemoInXterm : public ::testing::TestWithParam<XtermCase> {};

TEST_P(DemoInXterm, EveryScreenCellForCell) {
  // Missing programs fail the test: setup-deps installs them.
  for (const char* program : {"/usr/bin/xterm", "/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwd"})
    ASSERT_EQ(access(program, X_OK), 0) << program << " is missing; scripts/setup-deps.sh installs it";
  const std::vector<Step> steps = DemoSteps();
  const ExpectedRun expected = RunOnMemoryConsole(steps);

  XtermTerminal xterm(GetParam().termName, {FIELDEDIT_DEMO_PATH});
  ASSERT_TRUE(xterm.Ready()) << xterm.Failure();
  ExpectScreen(xterm, expected.atWait.at(0), "the instruction screen");
  std::size_t taken = 0;
  for (const Step& step : steps) {
    if (step.keysym.empty())
      xterm.Type(step.text);
    else
      xterm.Key(step.keysym);
    taken += step.reports.size();
    if (step.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
    if (step.stage != nullptr) ExpectScreen(xterm, expected.atWait.at(taken), step.stage);
  }
  ExpectScreen(xterm, expected.end, "the end", 1);
}

INSTANTIATE_TEST_SUITE_P(Terms, DemoInXterm,
                         ::testing::Values(XtermCase{"xterm", "xterm"}, XtermCase{"xterm_256color", "xterm-256color"}),
                         CaseTestName());

}  // namespace
}  // namespace fieldedit::testing
