// SPDX-License-Identifier: MIT
// The boxes in the plain-line mode, answered in lines over pipes: the button
// and the values, and the result text a script reads (--json too), must be
// those the same box gives on the screen with the keys a user would press.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/plain_lines.hpp>
#include <fieldedit/terminal/fd_lines.hpp>

#include "box_script.hpp"
#include "boxes.hpp"
#include "request.hpp"
#include "results.hpp"
#include "table_cases.hpp"

namespace {

using namespace fieldedit;
using namespace fieldedit::dialog;
using fieldedit::testing::PrintTo;

using namespace fieldedit::dialog::testing;
using fieldedit::dialog::testing::Parsed;  // over the struct of that name

// Runs a box over pipes in the plain-line mode and checks what comes back. The table cases run
// RunBox a second time on a memory console with the matching keys, then compare button, values and
// result text. The gauge has its own test, because its input comes through the callback handed to
// RunBox and its whole transcript is compared. Each plain run stays in one thread: input is ready
// before the box starts and output is read after it ends, so both must fit in a pipe's buffer.
struct PlainRun {
  Outcome outcome{Button::Error, {}};
  std::string transcript;
};

PlainRun RunOnPlainLines(const Request& request, const std::string& answers) {
  int in[2], out[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(write(in[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  // With the write end closed, the box meets end of input right after the last answer instead of
  // waiting for more. Empty answers give end of input at once, which the cases ending in End pair
  // with Esc on the screen.
  close(in[1]);
  PlainRun run;
  {
    FdLines lines(in[0], out[1]);
    RunOnLines(
        "plain-test",
        [&](Console& console) {
          // The outcome leaves through the captured run, as the lambda's own return value is only
          // a status. The callback has no input to give.
          run.outcome = RunBox(console, request, [] { return std::nullopt; });
          return 0;
        },
        lines, "--accessible", ConsoleSize::Fixed(kLargestScreen));
  }
  // The loop below sees end of file only once no write end is left open, so this close must come
  // first.
  close(out[1]);
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    run.transcript.append(buffer, static_cast<std::size_t>(got));
  close(in[0]);
  close(out[0]);
  return run;
}

// One user action told twice: answers and keys must lead to the same button and values, or the
// case fails even though both modes work.
struct PlainBoxCase {
  const char* name;
  std::vector<std::string> args;
  std::string answers;          // the plain mode's lines
  std::vector<KeyReport> keys;  // the same on the screen
  std::string said;             // a part of the transcript
};

class PlainBox : public ::testing::TestWithParam<PlainBoxCase> {};

TEST_P(PlainBox, GivesTheScreensResult) {
  const PlainBoxCase& c = GetParam();
  for (const bool json : {false, true}) {
    std::vector<std::string> args = c.args;
    // The option goes in front of the box's own arguments, leaving their order as the case wrote
    // it.
    if (json) args.insert(args.begin(), "--json");
    const Request request = Parsed(args);
    const PlainRun run = RunOnPlainLines(request, c.answers);
    MemoryConsole mem;
    mem.SetFallbackKey(kEsc);
    for (const KeyReport& key : c.keys) mem.PushKey(key);
    const Outcome onScreen = RunBox(mem.GetConsole(), request, [] { return std::nullopt; });
    EXPECT_EQ(run.outcome.button, onScreen.button) << run.transcript;
    EXPECT_EQ(run.outcome.values, onScreen.values) << run.transcript;
    EXPECT_EQ(ResultText(request, run.outcome), ResultText(request, onScreen));
    EXPECT_NE(run.transcript.find(c.said), std::string::npos) << run.transcript;
    // Plain output must hold no escape byte, so no terminal control sequence can reach a screen
    // reader.
    EXPECT_EQ(run.transcript.find('\x1b'), std::string::npos) << run.transcript;
  }
}

// After the text come height, width and list height, then a tag and an item for each of the three
// entries.
const std::vector<std::string> kMenu = {"--title", "Fruit", "--menu", "Pick",   "15", "40",    "3",
                                        "a",       "Apple", "b",      "Banana", "c",  "Cherry"};
// Entries are triples here, the third part being the starting mark: a and c begin marked, b does
// not.
const std::vector<std::string> kCheck = {"--checklist", "Pick", "15", "40",  "3", "a", "Apple",
                                         "on",          "b",    "B",  "off", "c", "C", "on"};
const std::vector<std::string> kRadio = {"--radiolist", "Pick", "15", "40", "3", "a", "Apple",
                                         "off",         "b",    "B",  "on", "c", "C", "off"};
// Each field takes eight arguments: label, its row and column, value, its row and column, then two
// lengths. Name starts as Kiran and Age starts empty.
const std::vector<std::string> kForm = {"--form", "Data", "12",   "40", "2", "Name:", "1", "1",  "Kiran", "1", "10",
                                        "20",     "0",    "Age:", "2",  "1", "",      "2", "10", "4",     "0"};

// A typed line replaces the whole value while screen keys edit it: InputBox answers "ada" in full,
// but on the screen adds one "a" to "ad". For the same reason Form sends Ctrl-F3 before "x", so
// that nothing of Kiran remains. In CheckList, "1 2" flips a off and b on, leaving b and c marked,
// and the empty line then accepts. In NothingToEdit, "x" fits neither button, so the prompt
// appears twice before "c" takes Cancel.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainBox,
    ::testing::Values(
        PlainBoxCase{"MsgBox", {"--msgbox", "Done.", "8", "30"}, "\n", {kEnter}, "Done.\nPress Enter for Ok: "},
        PlainBoxCase{"MsgBoxEnd", {"--msgbox", "Done.", "8", "30"}, "", {kEsc}, "Done."},
        PlainBoxCase{"YesNoDefault", {"--yesno", "Really?", "8", "30"}, "\n", {kEnter}, "Yes or No? (Y/n): "},
        PlainBoxCase{"YesNoNo", {"--yesno", "Really?", "8", "30"}, "no\n", {kTab, kEnter}, "Really?\n"},
        PlainBoxCase{"DefaultNo", {"--defaultno", "--yesno", "Really?", "8", "30"}, "\n", {kEnter}, "(y/N)"},
        PlainBoxCase{"YesNoEnd", {"--yesno", "Really?", "8", "30"}, "", {kEsc}, "Really?"},
        PlainBoxCase{
            "InputBox", {"--inputbox", "Name?", "10", "40", "ad"}, "ada\n", {"a", kEnter}, "Name?\nAnswer [ad]: "},
        PlainBoxCase{"InputKept", {"--inputbox", "Name?", "10", "40", "ad"}, "\n", {kEnter}, "Answer [ad]: "},
        PlainBoxCase{"InputEnd", {"--inputbox", "Name?", "10", "40", "ad"}, "", {kEsc}, "Answer [ad]: "},
        PlainBoxCase{"Password",
                     {"--passwordbox", "Secret?", "10", "40"},
                     "s3cret\n",
                     {"s", "3", "c", "r", "e", "t", kEnter},
                     "Secret?\nAnswer: "},
        PlainBoxCase{"Menu", kMenu, "2\n", {kDown, kEnter}, "Fruit\nPick\n1. a  Apple\n2. b  Banana\n"},
        PlainBoxCase{"MenuEnd", kMenu, "", {kEsc}, "Choose a number"},
        PlainBoxCase{"CheckList", kCheck, "1 2\n\n", {kSpace, kDown, kSpace, kEnter}, "1. [X] a  Apple\n"},
        PlainBoxCase{"RadioList", kRadio, "c\n", {kDown, kDown, kSpace, kEnter}, "2. (*) b  B\n"},
        PlainBoxCase{"NothingToEdit",
                     {"--mixedform", "Data", "12", "40", "1", "Name:", "1", "1", "Kiran", "1", "10", "20", "0", "2"},
                     "x\nc\n",
                     {kTab, kEnter},
                     "Name: Kiran\nEnter for Ok, or one of Ok, Cancel: Enter for Ok, or one of Ok, Cancel: "},
        PlainBoxCase{
            "Form", kForm, "x\n\n", {Key::Extended(scan::kCtrlF3).Report(), "x", kEnter}, "Data\nName [Kiran]: Age: "}),
    fieldedit::testing::CaseTestName());

TEST(PlainBox, GaugeTellsEachPercentage) {
  // Six lines: a bare percentage, a block between XXX marks that holds a percentage and a new
  // text, and a last percentage.
  std::vector<std::string> input = {"10", "XXX", "60", "Half way", "XXX", "100"};
  const Request request = Parsed({"--gauge", "Working", "8", "30", "0"});
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  // Nothing is ever written to this pipe; the gauge's lines come from the callback below.
  close(in[1]);
  {
    FdLines lines(in[0], out[1]);
    RunOnLines(
        "plain-test",
        [&](Console& console) {
          std::size_t next = 0;
          RunBox(console, request, [&]() -> std::optional<std::string> {
            // Returning nullopt after the sixth line tells the box that its input has ended.
            if (next == input.size()) return std::nullopt;
            return input[next++];
          });
          return 0;
        },
        lines, "--accessible");
  }
  close(out[1]);
  std::string transcript;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    transcript.append(buffer, static_cast<std::size_t>(got));
  close(in[0]);
  close(out[0]);
  // The 0% comes from the box's last argument, before any input. The block's text is told ahead of
  // its percentage, so "Half way" stands before 60%, and the XXX marks themselves are not shown.
  EXPECT_EQ(transcript, "Plain-line mode is on: --accessible.\nWorking\n0%\n10%\nHalf way\n60%\n100%\n");
}

}  // namespace
