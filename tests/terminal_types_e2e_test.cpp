// SPDX-License-Identifier: MIT
// The driver on each terminal type TERM may name: the probe in a real pty,
// its screen read back through libvterm, and its output searched for any
// sequence the named terminal does not have. Terminals that cannot show the
// screen get the demo's message and nothing else.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/memory_console.hpp>
#include "probe_scenes.hpp"
#include "pty_terminal.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

// Kinds of control sequence, as a terminal's manual would list them.
enum Kind : unsigned {
  kEch = 1,           // CSI n X
  kCursorShape = 2,   // DECSCUSR, CSI n SP q
  kCursorHide = 4,    // DECTCEM, CSI ? 25 h/l
  kAltMode = 8,       // xterm's CSI ? 1036 h/l/s/r
  kColour = 16,       // SGR 30-49
  kBright = 32,       // SGR 90-107
  kLineColumn = 64,   // CHA (CSI n G) and VPA (CSI n d)
  kLinuxCursor = 128  // the Linux console's CSI ? n c
};

unsigned SgrKinds(const std::string& params) {
  unsigned kinds = 0;
  for (std::size_t at = 0; at <= params.size();) {
    const std::size_t end = std::min(params.find(';', at), params.size());
    const int p = end > at ? std::stoi(params.substr(at, end - at)) : 0;
    if (p >= 30 && p <= 49) kinds |= kColour;
    if (p >= 90 && p <= 107) kinds |= kBright;
    at = end + 1;
  }
  return kinds;
}

// The kinds of every CSI sequence in the output.
unsigned KindsSent(const std::string& out) {
  unsigned kinds = 0;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7e)) ++end;
    if (end >= out.size()) break;
    const std::string params = out.substr(at + 2, end - at - 2);
    const char final = out[end];
    if (final == 'X') kinds |= kEch;
    if (final == 'q' && !params.empty() && params.back() == ' ') kinds |= kCursorShape;
    if (params == "?25") kinds |= kCursorHide;
    if (params == "?1036") kinds |= kAltMode;
    if (final == 'm') kinds |= SgrKinds(params);
    if (final == 'G' || final == 'd') kinds |= kLineColumn;
    if (final == 'c' && !params.empty() && params[0] == '?') kinds |= kLinuxCursor;
  }
  return kinds;
}

struct TermCase {
  const char* term;
  unsigned lacks;  // what the terminal does not have
  bool colour;
  std::string Name() const { return term; }
};

using testing::PrintTo;

// Perceived lightness of a PC colour in the VGA palette.
unsigned Lightness(int pc) {
  static constexpr unsigned kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const unsigned rgb = kVga[pc];
  return 299 * (rgb >> 16) + 587 * ((rgb >> 8) & 255) + 114 * (rgb & 255);
}

void ExpectShown(const PtyTerminal& pty, const ScreenState& model, bool colour) {
  int mismatches = 0;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const Cell want = model.At(r, c);
      const ScreenCell got = pty.CellAt(r, c);
      const int fg = want.attr & 15, bg = (want.attr >> 4) & 7;
      const std::string text = got.text.empty() ? " " : got.text;
      bool same = text == std::string(Cp437Utf8(want.code)) && got.blink == ((want.attr & 128) != 0);
      // Without colour, dark on light is shown in reverse video and a bright foreground in bold.
      if (colour)
        same = same && got.fg == fg && got.bg == bg;
      else
        same = same && got.reverse == (Lightness(bg) > Lightness(fg)) && got.bold == (fg >= 8);
      if (!same && ++mismatches <= 5)
        ADD_FAILURE() << "cell " << r << "," << c << ": got '" << text << "' fg " << got.fg << " bg " << got.bg
                      << " reverse " << got.reverse << " bold " << got.bold << ", want '" << Cp437Utf8(want.code)
                      << "' attr " << int(want.attr);
    }
  EXPECT_EQ(mismatches, 0) << pty.Dump();
  if (model.cursorVisible) {
    EXPECT_EQ(pty.CursorRow(), model.cursorRow);
    EXPECT_EQ(pty.CursorCol(), model.cursorCol);
  }
}

class OnTerminalType : public ::testing::TestWithParam<TermCase> {};

TEST_P(OnTerminalType, ScreenReadsBackAndNothingTheTerminalLacksIsSent) {
  const TermCase& c = GetParam();
  MemoryConsole first, second;
  DrawFirstScene(first.GetConsole());
  DrawFirstScene(second.GetConsole());
  DrawSecondScene(second.GetConsole());
  PtyTerminal pty;
  pty.Start({FIELDEDIT_PROBE_PATH, "draw"},
            {std::string("TERM=") + c.term, std::string("TERMINFO=") + FIELDEDIT_TEST_TERMINFO});
  ASSERT_TRUE(pty.WaitForText(2, "Hello")) << pty.Dump();
  pty.Settle();
  ExpectShown(pty, first.GetConsole().Screen(), c.colour);
  pty.Send(" ");
  ASSERT_TRUE(pty.WaitForText(12, "after the scroll")) << pty.Dump();
  pty.Settle();
  ExpectShown(pty, second.GetConsole().Screen(), c.colour);
  pty.Send(" ");
  const int status = pty.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(pty.ModesRestored());
  EXPECT_TRUE(pty.CursorVisible());
  const unsigned sent = KindsSent(pty.Output());
  EXPECT_EQ(sent & c.lacks, 0u) << "sent kinds " << sent << ", the terminal lacks " << c.lacks;
}

constexpr unsigned kVt220Lacks = kCursorShape | kAltMode | kColour | kBright | kLineColumn | kLinuxCursor;

INSTANTIATE_TEST_SUITE_P(Types, OnTerminalType,
                         ::testing::Values(TermCase{"xterm", kBright | kLinuxCursor, true},  // its entry has 8 colours
                                           TermCase{"xterm-256color", kLinuxCursor, true},
                                           TermCase{"screen", kAltMode | kLinuxCursor, true},
                                           TermCase{"tmux", kAltMode | kLinuxCursor, true},
                                           TermCase{"linux", kAltMode | kCursorShape | kBright, true},
                                           TermCase{"vt220", kVt220Lacks, false},
                                           TermCase{"vt100", kVt220Lacks | kEch | kCursorHide, false}),
                         CaseTestName());

struct RefusedCase {
  const char* name;
  std::string term;  // "TERM" alone leaves it unset
  const char* said;
};

class RefusedTerminal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTerminal, DemoSaysWhyExits2AndLeavesTheTerminalAlone) {
  const RefusedCase& c = GetParam();
  PtyTerminal pty;
  pty.Start({FIELDEDIT_DEMO_PATH}, {c.term});
  const int status = pty.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(pty.ModesRestored());
  // Only the message, on one line: no control sequence reached the terminal.
  const std::string& out = pty.Output();
  EXPECT_EQ(out.rfind("fieldedit-demo: ", 0), 0u) << out;
  EXPECT_NE(out.find(c.said), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(out.find("\r\n"), out.size() - 2) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedTerminal,
    ::testing::Values(RefusedCase{"Unset", "TERM", "TERM is not set; set it to your terminal's type"},
                      RefusedCase{"Dumb", "TERM=dumb", "TERM=dumb names a terminal that cannot move its cursor"}),
    CaseTestName());

}  // namespace
}  // namespace fieldedit::testing
