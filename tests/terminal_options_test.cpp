// SPDX-License-Identifier: MIT
// What the driver decides to send from TERM: the system's terminfo entries,
// the families of names it lacks, and the terminals it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <fieldedit/terminal/terminal.hpp>
#include "scoped_env.hpp"
#include "table_cases.hpp"
#include "terminfo.hpp"
#include "terminfo_builder.hpp"

namespace fieldedit {
namespace {

struct Decision {
  const char* term;
  const char* tmux;  // $TMUX, or nullptr for unset
  int colours;
  bool eraseChars, backgroundErase, cursorShapes, cursorVisibility, metaSendsEscape, linuxConsole, lineColumnMoves;
  bool fromEntry;  // decided from a system entry (skipped when it is missing)
  std::string Name() const { return term + std::string(tmux ? " in tmux" : ""); }
};

using testing::PrintTo;

class OptionsFromTerm : public ::testing::TestWithParam<Decision> {};

TEST_P(OptionsFromTerm, GivesTheTerminalOnlyWhatItUnderstands) {
  const Decision& d = GetParam();
  if (d.fromEntry && !Terminfo::Find(d.term)) GTEST_SKIP() << "no terminfo entry for " << d.term;
  testing::ScopedEnv env({{"TERM", d.term},
                          {"TMUX", d.tmux ? std::optional<std::string>(d.tmux) : std::nullopt},
                          {"COLORTERM", "truecolor"}});
  const TerminalOptions o = TerminalOptions::FromEnvironment();
  EXPECT_EQ(o.colours, d.colours);
  EXPECT_EQ(o.trueColour, d.colours > 0);
  EXPECT_EQ(o.eraseChars, d.eraseChars);
  EXPECT_EQ(o.backgroundErase, d.backgroundErase);
  EXPECT_EQ(o.cursorShapes, d.cursorShapes);
  EXPECT_EQ(o.cursorVisibility, d.cursorVisibility);
  EXPECT_EQ(o.metaSendsEscape, d.metaSendsEscape);
  EXPECT_EQ(o.linuxConsole, d.linuxConsole);
  EXPECT_EQ(o.lineColumnMoves, d.lineColumnMoves);
}

// colours, ECH, bce, shapes, hide/show, 1036, Linux console, CHA/VPA, from an entry
INSTANTIATE_TEST_SUITE_P(
    Terminals, OptionsFromTerm,
    ::testing::Values(Decision{"xterm-256color", nullptr, 16, true, true, true, true, true, false, true, true},
                      Decision{"xterm", nullptr, 8, true, true, true, true, true, false, true, true},
                      Decision{"vt100", nullptr, 0, false, false, false, false, false, false, false, true},
                      Decision{"vt220", nullptr, 0, true, false, false, true, false, false, false, true},
                      Decision{"linux", nullptr, 8, true, true, true, true, false, true, true, true},
                      Decision{"rxvt-unicode-256color", nullptr, 16, true, true, false, true, false, false, true, true},
                      Decision{"putty", nullptr, 8, true, true, false, true, false, false, true, true},
                      Decision{"vte-256color", nullptr, 16, true, true, true, true, false, false, true, true},
                      // The multiplexers keep their own rule whatever their entries say.
                      Decision{"screen", nullptr, 16, true, false, true, true, false, false, true, false},
                      Decision{"screen-256color", "socket,1,0", 16, true, true, true, true, false, false, true, false},
                      Decision{"tmux-256color", nullptr, 16, true, true, true, true, false, false, true, false},
                      // Names the database lacks: their family, or the xterm-compatible set.
                      Decision{"xterm-kitty", nullptr, 16, true, true, true, true, true, false, true, false},
                      Decision{"foot", nullptr, 16, true, true, true, true, false, false, true, false},
                      Decision{"vt220-nosuchvariant", nullptr, 0, true, false, false, true, false, false, false, false},
                      Decision{"vt100-nosuchvariant", nullptr, 0, false, false, false, false, false, false, false,
                               false},
                      Decision{"rxvt-nosuchvariant", nullptr, 16, true, true, false, true, false, false, true, false},
                      Decision{"nosuchterminal", nullptr, 16, true, true, true, true, false, false, true, false}),
    testing::CaseTestName());

struct Drawing {
  const char* term;
  const char* tmux;  // $TMUX, or nullptr for unset
  bool repeat, decGraphics, insertDelete;
  bool fromEntry;
  std::string Name() const { return term + std::string(tmux ? " in tmux" : ""); }
};

class DrawingFromTerm : public ::testing::TestWithParam<Drawing> {};

TEST_P(DrawingFromTerm, RepeatLineDrawingAndShiftsOnlyWhereTheTerminalHasThem) {
  const Drawing& d = GetParam();
  if (d.fromEntry && !Terminfo::Find(d.term)) GTEST_SKIP() << "no terminfo entry for " << d.term;
  testing::ScopedEnv env({{"TERM", d.term}, {"TMUX", d.tmux ? std::optional<std::string>(d.tmux) : std::nullopt}});
  const TerminalOptions o = TerminalOptions::FromEnvironment();
  EXPECT_EQ(o.repeat, d.repeat);
  EXPECT_EQ(o.decGraphics, d.decGraphics);
  EXPECT_EQ(o.insertDelete, d.insertDelete);
}

// REP, the DEC set, ICH/DCH, from an entry
INSTANTIATE_TEST_SUITE_P(Terminals, DrawingFromTerm,
                         ::testing::Values(Drawing{"xterm-256color", nullptr, true, true, true, true},
                                           Drawing{"vt100", nullptr, false, true, false, true},
                                           Drawing{"vt220", nullptr, false, true, true, true},
                                           Drawing{"linux", nullptr, false, false, true, true},
                                           Drawing{"putty", nullptr, true, true, false, true},
                                           Drawing{"rxvt-unicode-256color", nullptr, false, true, true, true},
                                           Drawing{"screen", nullptr, false, true, true, false},
                                           Drawing{"screen-256color", "socket,1,0", true, true, true, false},
                                           Drawing{"tmux-256color", nullptr, true, true, true, false},
                                           Drawing{"xterm-kitty", nullptr, false, true, true, false},
                                           Drawing{"nosuchterminal", nullptr, false, true, true, false}),
                         testing::CaseTestName());

TEST(OptionsFromTerm, TerminalsThatCannotShowTheScreenAreRefusedWithWhatToDo) {
  // An entry of the user's own that has no cursor addressing.
  const std::string folder = ::testing::TempDir() + "fieldedit-nocup-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  mkdir((folder + "/n").c_str(), 0700);
  testing::EntryBuilder noCup;
  noCup.names = "nocup|a printer";
  std::ofstream(folder + "/n/nocup", std::ios::binary) << noCup.Bytes();

  struct Case {
    std::optional<std::string> term;
    const char* said;
  };
  const Case cases[] = {
      {std::nullopt, "TERM is not set; set it to your terminal's type, such as TERM=xterm-256color"},
      {"", "TERM is not set"},
      {"dumb", "TERM=dumb names a terminal that cannot move its cursor"},
      {"nocup", "TERM=nocup names a terminal that cannot move its cursor"},
  };
  for (const Case& c : cases) {
    testing::ScopedEnv env({{"TERM", c.term}, {"TERMINFO", folder}});
    try {
      TerminalOptions::FromEnvironment();
      ADD_FAILURE() << "accepted TERM=" << c.term.value_or("(unset)");
    } catch (const UnsupportedTerminal& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.said), std::string::npos) << refused.what();
      EXPECT_NE(std::string(refused.what()).find("TERM=xterm-256color"), std::string::npos) << refused.what();
    }
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
}  // namespace fieldedit
