// SPDX-License-Identifier: MIT
// The demonstration end to end: the built program in a real pty at 80 x 25
// and in larger terminals, real xterm key sequences in, the screen read back
// through libvterm.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vterm.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <demonstration.hpp>

#include "pty_terminal.hpp"
#include "scripted_run.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

// Drives the built demonstration through a pseudo-terminal and checks what a user would see:
// texts, colours, shading, cursor, bells, output size and exit status. The fixture owns one
// PtyTerminal, so each test gets a fresh program. Start must come first; after that a test sends
// key sequences, waits for a visible sign that the program has reacted, and then reads cells,
// since reading straight after a send would race the program. The argument tests at the end take
// another path: RunPlain starts the program through the shell, off any terminal, and compares exit
// status and messages. Rows and columns count from 1.
constexpr const char* kShade = "\xe2\x96\x92";
// The Esc key sends the very byte the other sequences start with, so the tests that send kEsc wait
// for its effect before they send anything else.
const std::string kDown = "\x1b[B", kIns = "\x1b[2~", kHome = "\x1b[H", kEsc = "\x1b";
const std::string kCtrlF4 = "\x1b[1;5S", kCtrlF5 = "\x1b[15;5~", kCtrlF6 = "\x1b[17;5~";

struct Field {
  int row, col, len;
};
constexpr std::array<Field, 8> kFields = {
    {{3, 44, 5}, {5, 50, 25}, {7, 64, 10}, {9, 45, 6}, {11, 30, 40}, {13, 25, 1}, {15, 24, 45}, {17, 5, 20}}};

struct Text {
  int row, col;
  const char* text;
};
// Together with kFields this accounts for all cells that are not plain background. The instruction
// test fails on a non-blank cell outside both tables, so a line or field changed in the
// demonstration must change here too.
constexpr std::array<Text, 14> kInstructions = {{
    {1, 12, "`Velmorac Zo Stuff' Input Editor for Marrowtine & Dunmar"},
    {3, 5, "This field accepts 0 to 9 & space only"},
    {5, 5, "This field accepts all alphanumeric entries"},
    {7, 5, "This field accepts `0' to `9',`-', `.' and `space' only"},
    {9, 5, "The Esc key is disabled in this field"},
    {11, 5, "Edit pre-existing data"},
    {13, 5, "Field length of 1"},
    {15, 5, "Field length of 45"},
    {17, 27, "Fields can be placed anywhere on screen"},
    {19, 1, "********************************************************************************"},
    {20, 5, "Use arrow keys, Home, End, PgUp, PgDn, Del, Bksp, Ins to edit"},
    {21, 5, "Ctrl F3 to delete input; Ctrl F4 to copy text; Ctrl F5 to paste"},
    {22, 5, "Ctrl End & Ctrl Home to move to ends of field; Ctrl F10 to quit editing"},
    {23, 5, "Ctrl F6 to centre text"},
}};

class DemoE2E : public ::testing::Test {
 protected:
  // Row 23 holds the lowest instruction line. Waiting for it and then settling lets a test begin
  // from a finished screen, so the first drawing is not mistaken for the answer to a key.
  void Start(const std::vector<std::string>& env = {}) {
    pty_.Start({FIELDEDIT_DEMO_PATH}, env);
    ASSERT_TRUE(pty_.WaitForText(23, "Ctrl F6 to centre text")) << pty_.Dump();
    pty_.Settle();
  }
  // Sends keys one at a time, each after the program has answered.
  void Keys(const std::vector<std::string>& keys) {
    // One element is one key: a sequence such as kDown goes out in a single Send, because its
    // first byte alone would count as the Esc key.
    for (const auto& key : keys) {
      pty_.Send(key);
      pty_.Settle(30);
    }
  }
  // Waits until the condition holds, for checks that follow a key.
  bool Eventually(const std::function<bool()>& condition) { return pty_.WaitFor(condition); }
  void Type(const std::string& text) {
    for (const char ch : text) Keys({std::string(1, ch)});
  }
  // length counts cells, not bytes. Three line-drawing characters are read with length 3 although
  // their UTF-8 text has nine bytes; the overload below sizes by bytes and so suits ASCII texts.
  std::string At(int row, int col, int length) { return pty_.TextAt(row, col, static_cast<int>(length)); }
  std::string At(int row, int col, const std::string& text) { return At(row, col, static_cast<int>(text.size())); }
  void ExpectColours(int row, int first, int last, int fg, int bg) {
    for (int c = first; c <= last; ++c) {
      const ScreenCell cell = pty_.CellAt(row, c);
      ASSERT_EQ(cell.fg, fg) << row << "," << c << pty_.Dump();
      ASSERT_EQ(cell.bg, bg) << row << "," << c;
    }
  }
  // The rectangle is the window with its borders; its cells are skipped here and need their own
  // checks.
  void ExpectShadedExcept(int top, int bottom, int left, int right) {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        if (r >= top && r <= bottom && c >= left && c <= right) continue;
        const ScreenCell cell = pty_.CellAt(r, c);
        ASSERT_EQ(cell.text, kShade) << r << "," << c << pty_.Dump();
        ASSERT_EQ(cell.fg, 0);
        ASSERT_EQ(cell.bg, 7);
      }
  }
  // For the wait to prove that the new window is up, text must not already stand on that row.
  void NextWindow(int row, const std::string& text) {
    pty_.Send(" ");
    ASSERT_TRUE(pty_.WaitFor([&] { return pty_.RowText(row).find(text) != std::string::npos; })) << pty_.Dump();
    pty_.Settle();
  }
  PtyTerminal pty_;
};

// Keys typed ahead are answered together: only the screen the program waits
// on is drawn, not one frame for each key.
TEST_F(DemoE2E, TypedAheadKeysDrawOnlyTheLastFrame) {
  Start();
  Keys({"\x1b[B"});
  Type("abcdef");
  // Taken after the typing has settled, so the later difference holds just the answer to the
  // burst. Six letters from column 50 have left the cursor in column 56.
  const std::size_t before = pty_.Output().size();
  const int col = pty_.CursorCol();
  std::string keys;
  // Forty Left and Right pairs cancel out and the Left added after them makes the net move one
  // column, 56 to 55: 81 keys, one visible change.
  for (int i = 0; i < 40; ++i) keys += "\x1b[D\x1b[C";
  keys += "\x1b[D";
  pty_.Send(keys);
  ASSERT_TRUE(Eventually([&] { return pty_.CursorCol() == col - 1; })) << pty_.Dump();
  pty_.Settle();
  // One cursor move fits, as even the absolute form ESC[5;55H is 7 bytes. A frame for each of the
  // 81 keys would run far past 8.
  EXPECT_LE(pty_.Output().size() - before, 8u);
  EXPECT_EQ(pty_.CursorRow(), 5);
}

// The same screen in 16 colours, in the 24-bit VGA palette, and in ASCII.
class DemoScreenVariants : public DemoE2E, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(DemoScreenVariants, InstructionScreenCellForCell) {
  Start(GetParam());
  std::vector<std::vector<bool>> covered(26, std::vector<bool>(81, false));
  auto cover = [&covered](int r, int c) { covered[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true; };
  for (const auto& t : kInstructions) {
    const std::string text = t.text;
    EXPECT_EQ(At(t.row, t.col, text), text) << pty_.Dump();
    const int fg = t.row == 1 ? 7 : 0, bg = t.row == 1 ? 1 : 7;
    ExpectColours(t.row, t.col, t.col + static_cast<int>(text.size()) - 1, fg, bg);
    for (int c = t.col; c < t.col + static_cast<int>(text.size()); ++c) cover(t.row, c);
  }
  for (const auto& f : kFields) {
    ExpectColours(f.row, f.col, f.col + f.len - 1, 7, 1);
    for (int c = f.col; c < f.col + f.len; ++c) cover(f.row, c);
  }
  EXPECT_EQ(At(11, 30, 40), "Dorv Ostrowinder, Velmorac Software     ");
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // What neither table covers must be background. A cell never drawn or erased may read back
      // as an empty text, so that counts as blank like a space.
      if (covered[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) continue;
      const ScreenCell cell = pty_.CellAt(r, c);
      ASSERT_TRUE(cell.text.empty() || cell.text == " ") << r << "," << c << pty_.Dump();
      ASSERT_EQ(cell.fg, 0) << r << "," << c;
      ASSERT_EQ(cell.bg, 7) << r << "," << c;
    }
  EXPECT_EQ(pty_.CursorRow(), 3);
  EXPECT_EQ(pty_.CursorCol(), 44);
  EXPECT_TRUE(pty_.CursorVisible());
  EXPECT_EQ(pty_.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
}

INSTANTIATE_TEST_SUITE_P(Environments, DemoScreenVariants,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"COLORTERM=truecolor"},
                                           std::vector<std::string>{"LANG=C"}),
                         [](const auto& param) {
                           // The empty check comes first because the default environment has no
                           // param[0]. GoogleTest takes only letters, digits and underscores in
                           // these names, so the settings themselves cannot serve.
                           return param.param.empty()          ? std::string("Colours16")
                                  : param.param[0] == "LANG=C" ? "Ascii"
                                                               : "TrueColour";
                         });

TEST_F(DemoE2E, AsciiStandInsWithoutUtf8) {
  Start({"LANG=C"});
  pty_.Send("\x1b[21;5~");
  ASSERT_TRUE(pty_.WaitForText(9, "Results returned")) << pty_.Dump();
  pty_.Settle();
  EXPECT_EQ(At(1, 1, 3), "###");
  EXPECT_EQ(At(8, 10, 3), "+==");
  EXPECT_EQ(At(9, 10, 1), "|");
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_LE(pty_.CellAt(r, c).text.size(), 1u) << r << "," << c;  // ASCII or erased
}

TEST_F(DemoE2E, EditingThenEveryWindowThenExit) {
  Start();
  Type("12-3");  // field 1 refuses the minus sign
  Keys({kDown});
  Type("Hello");
  Keys({kIns});
  EXPECT_TRUE(Eventually([&] { return pty_.CursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  Keys({kHome});
  Type("X");  // inserted before Hello
  // Insert mode goes off before the copy and stays off, so the later fields are typed in overwrite
  // mode. Ctrl F4 takes XHello.
  Keys({kIns, kCtrlF4, kDown});
  Type("-1.5");
  Keys({kDown});
  pty_.Send(kEsc);  // Esc refused in field 4, known after the escape wait
  // The count of 2 includes the refused minus sign. The wait also keeps the Esc apart from the
  // letter typed next: an Esc directly before a letter is how a terminal sends Alt with that
  // letter.
  ASSERT_TRUE(pty_.WaitFor([&] { return pty_.Bells() == 2; })) << pty_.Bells();
  Type("abc");
  // The text has 35 characters in 40 cells; of the 5 spare ones two go left and three right.
  Keys({kDown, kCtrlF6});  // centre field 5, then on to field 6
  EXPECT_TRUE(Eventually([&] { return At(11, 30, 40) == "  Dorv Ostrowinder, Velmorac Software   "; })) << pty_.Dump();
  EXPECT_TRUE(Eventually([&] { return pty_.CursorRow() == 13; }));
  Type("Z");
  Keys({kDown, kCtrlF5});  // paste what field 2 held
  EXPECT_TRUE(Eventually([&] { return At(15, 24, 45) == "XHello" + std::string(39, ' '); })) << pty_.Dump();
  Keys({kDown});
  Type("end");
  EXPECT_TRUE(Eventually([&] { return At(17, 5, 3) == "end"; }));
  EXPECT_EQ(pty_.Bells(), 2);
  // Enter in the last field ends the editor normally, so trailing spaces are gone from the results
  // below, while the two leading spaces that centring put into item 5 stay.
  pty_.Send("\r");
  ASSERT_TRUE(pty_.WaitForText(9, "Results returned by Velmorac Zo Stuff Input Editor")) << pty_.Dump();
  pty_.Settle();

  EXPECT_EQ(At(9, 16, "Results returned by Velmorac Zo Stuff Input Editor"),
            "Results returned by Velmorac Zo Stuff Input Editor");
  EXPECT_EQ(At(20, 27, "Press any key to continue..."), "Press any key to continue...");
  const char* lines[] = {"item$(1) = 123",
                         "item$(2) = XHello",
                         "item$(3) = -1.5",
                         "item$(4) = abc",
                         "item$(5) =   Dorv Ostrowinder, Velmorac Software",
                         "item$(6) = Z",
                         "item$(7) = XHello",
                         "item$(8) = end"};
  // The inside of the frame is 59 columns, 11 to 69. Padding the expected line to that width also
  // proves the rest of the row blank.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(At(11 + k, 11, 59), lines[k] + std::string(59 - std::strlen(lines[k]), ' '));
  EXPECT_EQ(At(8, 10, 3), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x90");
  ExpectColours(12, 11, 69, 15, 4);
  ExpectShadedExcept(8, 21, 10, 70);
  EXPECT_FALSE(pty_.CursorVisible());

  NextWindow(11, "Right Justified");
  for (int r = 11; r <= 15; ++r) EXPECT_EQ(At(r, 11, 30), std::string(14, ' ') + "Right Justified ") << r;
  for (int r : {10, 16, 22}) EXPECT_EQ(At(r, 11, 30), std::string(30, ' ')) << r;
  ExpectColours(10, 11, 40, 15, 3);
  ExpectShadedExcept(10, 22, 11, 40);  // column 10 keeps the shading

  NextWindow(7, "Centered Text");
  // The inside of this frame is 35 columns, 5 to 39. The 13 characters leave 22, half of them on
  // the left, so the text starts at 5 + 11 = 16.
  for (int r = 7; r <= 10; ++r) EXPECT_EQ(At(r, 16, 13), "Centered Text") << r;
  EXPECT_EQ(At(11, 5, 1), "\xe2\x95\x90");
  ExpectColours(8, 5, 39, 15, 6);
  ExpectShadedExcept(6, 11, 4, 40);

  NextWindow(14, "VELMORAC MARROWTINE STUFF");
  EXPECT_EQ(At(14, 17, "VELMORAC MARROWTINE STUFF is brought to you by:"),
            "VELMORAC MARROWTINE STUFF is brought to you by:");
  EXPECT_EQ(At(15, 33, 16), "Dorv Ostrowinder");
  EXPECT_EQ(At(16, 32, 17), "Velmorac Software");
  ExpectColours(17, 11, 69, 15, 5);
  ExpectShadedExcept(13, 23, 10, 70);

  pty_.Send(" ");
  const int status = pty_.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(pty_.TerminalRestored());
  EXPECT_TRUE(pty_.CursorVisible());
  // The shell's next line went under the screen, which moved up one row.
  for (int r = 1; r <= 24; ++r)
    ASSERT_EQ(At(r, 1, 80), [] {
      std::string row;
      for (int i = 0; i < 80; ++i) row += kShade;
      return row;
    }()) << r;
  // What the shell writes next reads as written: the last cells drawn were
  // the shade, from the DEC set, and the restore selected ASCII again.
  pty_.Feed("$ ls -l");
  EXPECT_EQ(pty_.RowText(25).substr(0, 7), "$ ls -l") << pty_.Dump();
}

TEST_F(DemoE2E, EscEndHandsBackFullLengthTexts) {
  Start();
  Type("5");
  pty_.Send(kEsc);
  ASSERT_TRUE(pty_.WaitForText(9, "Results returned")) << pty_.Dump();
  pty_.Settle();
  EXPECT_EQ(At(11, 11, 20), "item$(1) = 5        ");
  EXPECT_EQ(At(16, 11, 53), "item$(6) =  " + std::string(41, ' '));
  // Row 1 lies outside all four windows and keeps its shading, so the wait is met at once. What
  // counts is the space sent for each window; the fourth ends the program.
  for (int i = 0; i < 4; ++i) NextWindow(1, kShade);
  EXPECT_EQ(WEXITSTATUS(pty_.WaitExit()), 0);
  EXPECT_TRUE(pty_.TerminalRestored());
}

// Every screen the demonstration waits on, and the one it leaves, cell for
// cell against the same run on the in-memory console, in a terminal of its
// size and in larger ones, where the screen sits at the top left and nothing
// is drawn beside or below it.
class DemoInTerminalOfSize : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(DemoInTerminalOfSize, EveryScreenMatchesTheInMemoryConsole) {
  const ScreenSize terminal = GetParam();
  const std::vector<ScriptKey> keys = DemoKeys();
  const std::vector<ScreenState> screens = ScreensOnMemory([](Console&) { RunDemonstration(); }, keys);
  ASSERT_EQ(screens.size(), keys.size() + 1);
  PtyTerminal pty(terminal.rows, terminal.cols);
  pty.Start({FIELDEDIT_DEMO_PATH});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const ScreenState& model = screens[i];
    std::string differences;
    pty.WaitFor([&] {
      differences = ScreenDifference(pty, model);
      if (differences.empty()) differences = OutsideDifference(pty, model.Size());
      return differences.empty() && pty.CursorVisible() == model.cursorVisible &&
             (!model.cursorVisible || (pty.CursorRow() == model.cursorRow && pty.CursorCol() == model.cursorCol));
    });
    ASSERT_EQ(differences, "") << "waiting for key " << i + 1 << pty.Dump();
    ASSERT_EQ(pty.CursorVisible(), model.cursorVisible) << "waiting for key " << i + 1;
    pty.Send(keys[i].bytes);
  }
  ASSERT_TRUE(WIFEXITED(pty.WaitExit())) << pty.Dump();
  // The cursor goes to the line under the screen, which scrolls a terminal
  // no taller than the screen up one row; from there down the terminal is
  // erased for the shell.
  const int scrolled = terminal.rows > kRows ? 0 : 1;
  EXPECT_EQ(ScreenDifference(pty, screens.back(), scrolled), "") << "at the end" << pty.Dump();
  EXPECT_EQ(pty.CursorRow(), kRows + 1 - scrolled);
  EXPECT_TRUE(pty.TerminalRestored());
}

INSTANTIATE_TEST_SUITE_P(Sizes, DemoInTerminalOfSize,
                         ::testing::Values(ScreenSize{kCols, kRows}, ScreenSize{100, 30}, ScreenSize{132, 43}),
                         [](const auto& size) {
                           return std::to_string(size.param.cols) + "x" + std::to_string(size.param.rows);
                         });

// Runs the demo off any terminal with the given arguments and redirections;
// returns its exit status and what it wrote to the pipe.
std::pair<int, std::string> RunPlain(const std::string& arguments, const std::string& redirections) {
  const std::string command = std::string(FIELDEDIT_DEMO_PATH) + " " + arguments + " </dev/null " + redirections;
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[512];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), output};
}

constexpr const char* kBoth = "2>&1";                   // standard output and error into the pipe
// The shell applies redirections from left to right: error is pointed at the pipe while output
// still goes there, then output alone moves to the device. The other order would send both to the
// device.
constexpr const char* kFullOutput = "2>&1 >/dev/full";  // error into the pipe, output to a full device
constexpr const char* kErrorOnly = "2>&1 >/dev/null";   // error into the pipe only

struct ArgumentCase {
  const char* arguments;
  const char* redirections;
  int wantStatus;
  const char* wantStart;  // what the pipe must start with
  std::string Name() const { return std::string(1, '\'').append(arguments).append("' ").append(redirections); }
};

using testing::PrintTo;

class DemoArguments : public ::testing::TestWithParam<ArgumentCase> {};

// Every argument is read before anything is written: help wins over version,
// an unknown argument is named, a failed write to standard output is an
// error, and none of it touches the terminal.
TEST_P(DemoArguments, StatusAndMessage) {
  const ArgumentCase& c = GetParam();
  const auto [status, output] = RunPlain(c.arguments, c.redirections);
  EXPECT_EQ(status, c.wantStatus) << output;
  // A search from position 0 backwards can match only at the start, so this is a prefix test and
  // the text after wantStart stays free.
  EXPECT_EQ(output.rfind(c.wantStart, 0), 0u) << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
}

constexpr const char* kUnknownFrob =
    "fieldedit-demo: unexpected argument '--frobnicate'; try 'fieldedit-demo --help'\n";
constexpr const char* kVersion = "fieldedit-demo " FIELDEDIT_VERSION
                                 "\nCopyright (c) 2026 The fieldedit authors\n"
                                 "Licence: MIT <https://opensource.org/license/mit>\n";
constexpr const char* kWriteFailed = "fieldedit-demo: cannot write to standard output: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoArguments,
    ::testing::Values(ArgumentCase{"--help", kBoth, 0, "Usage: fieldedit-demo [--help] [--version] [--record FILE]\n"},
                      ArgumentCase{"-h", kBoth, 0, "Usage: fieldedit-demo"},
                      ArgumentCase{"--version", kBoth, 0, kVersion},
                      ArgumentCase{"--help --version", kBoth, 0, "Usage: fieldedit-demo"},
                      ArgumentCase{"--version --help", kBoth, 0, "Usage: fieldedit-demo"},
                      ArgumentCase{"--version --version", kBoth, 0, kVersion},
                      ArgumentCase{"--frobnicate", kErrorOnly, 2, kUnknownFrob},
                      ArgumentCase{"--help --frobnicate", kErrorOnly, 2, kUnknownFrob},
                      ArgumentCase{"--version --frobnicate --bogus", kErrorOnly, 2, kUnknownFrob},
                      ArgumentCase{"''", kErrorOnly, 2, "fieldedit-demo: unexpected argument ''"},
                      ArgumentCase{"--record", kErrorOnly, 2, "fieldedit-demo: --record needs a file name"},
                      ArgumentCase{"--help", kFullOutput, 1, kWriteFailed},
                      ArgumentCase{"--version", kFullOutput, 1, kWriteFailed},
                      ArgumentCase{"", kBoth, 2, "fieldedit-demo: standard input and output must be a terminal"}));

}  // namespace
}  // namespace fieldedit::testing
