// SPDX-License-Identifier: MIT
// What the driver decides to send from TERM: the entries of the tests' own
// terminfo database, the families of names without one, the multiplexers,
// and the terminals it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <fieldedit/terminal/terminal.hpp>
#include "scoped_env.hpp"
#include "table_cases.hpp"
#include "terminal_options.hpp"
#include "terminfo.hpp"
#include "terminfo_builder.hpp"

namespace fieldedit {
namespace {

using testing::EntryBuilder;
using testing::ScopedEnv;

// The tests' own database (terminfo/terminals.ti), so that what a test
// expects never depends on the entries this machine has.
std::optional<Terminfo> TestDatabaseEntry(std::string_view name) {
  // The path follows the terminfo layout of a folder named by the first letter, so "xterm" is read
  // from x/xterm. An empty name is harmless to `substr(0, 1)`, which then gives an empty string.
  std::ifstream file(std::string(FIELDEDIT_TEST_TERMINFO) + "/" + std::string(name.substr(0, 1)) + "/" +
                         std::string(name),
                     std::ios::binary);
  // A file that cannot be opened is reported just as NoEntry reports every name. A missing entry
  // therefore looks like a terminal without one, which is why the parameterized test checks for
  // the entry first.
  if (!file) return std::nullopt;
  return Terminfo::Parse(std::string(std::istreambuf_iterator<char>(file), {}));
}

// Takes the same argument and gives the same type as TestDatabaseEntry, so a row can try a name as
// if it had no entry even when the test database holds one, as xterm-kitty does.
std::optional<Terminfo> NoEntry(std::string_view) { return std::nullopt; }

// Every variable by which the options know a terminal or a multiplexer.
const char* const kKnownBy[] = {"TMUX", "STY", "XTERM_VERSION", "KITTY_WINDOW_ID", "VTE_VERSION", "KONSOLE_VERSION",
                                "MLTERM", "ALACRITTY_WINDOW_ID", "TERM_PROGRAM", "COLORTERM"};

// TERM and the given variables set, every other variable of kKnownBy unset.
std::vector<ScopedEnv::Setting> Environment(const char* term, const std::vector<ScopedEnv::Setting>& set) {
  std::vector<ScopedEnv::Setting> settings = {{"TERM", term}};
  // The unset entries go in before the caller's own. With TMUX given, the list holds TMUX twice,
  // first unset and then with its value, so the later setting has to be the one that counts;
  // swapping these two steps would put the unset last.
  for (const char* name : kKnownBy) settings.push_back({name, std::nullopt});
  settings.insert(settings.end(), set.begin(), set.end());
  return settings;
}

// What the options give, in words: the colours, then one word for each
// ability given, in this order.
std::string Gets(const TerminalOptions& o) {
  // The result is compared as a whole string, so an ability too many fails a row just as one too
  // few does. With no colours, DEC graphics and a keypad string, the text is "0 dec keypad".
  std::string words = std::to_string(o.colours);
  // Puts the space before the word, so the text never ends in one and a terminal with no abilities
  // gives the bare number.
  auto add = [&words](bool given, const char* word) {
    if (given) words += std::string(" ") + word;
  };
  add(o.eraseChars, "ech");
  add(o.backgroundErase, "bce");
  add(o.cursorShapes, "shapes");
  add(o.cursorVisibility, "hide");
  add(o.metaSendsEscape, "1036");
  add(o.linuxConsole, "linux");
  add(o.lineColumnMoves, "cha");
  add(o.repeat, "rep");
  add(o.repeatNonAscii, "rep-any");
  add(o.decGraphics, "dec");
  add(o.insertDelete, "shift");
  // Keypad mode is a string to send rather than a flag, so being non-empty counts as given. What
  // the strings hold, and that the off string goes with the on string, is checked by
  // KeypadModeIsTheEntrysOwnOrNone.
  add(!o.keypadOn.empty(), "keypad");
  add(o.kittyKeyboard, "kitty-keys");
  return words;
}

// One row of the table. `term` serves both as the value of TERM and as the name looked up, while
// `name` only labels the test, so the same TERM can appear in several rows.
struct Decision {
  const char* name;
  const char* term;
  std::vector<ScopedEnv::Setting> variables;
  bool entry;  // the test database's entry for TERM; otherwise none
  // Must list the words in the order Gets adds them, separated by single spaces.
  const char* gets;
};

using testing::PrintTo;

class OptionsFromTerm : public ::testing::TestWithParam<Decision> {};

TEST_P(OptionsFromTerm, GivesTheTerminalOnlyWhatItUnderstands) {
  const Decision& d = GetParam();
  // Without this check a lost entry could go unnoticed: rxvt-unicode-256color expects the same
  // words with its entry and without it, so its row would still pass while testing only the
  // fallback.
  if (d.entry) {
    ASSERT_TRUE(TestDatabaseEntry(d.term)) << "the test database lacks " << d.term;
  }
  // Has to stand before OptionsFromEnvironment reads the variables, and stays in force until the
  // test body ends.
  ScopedEnv env(Environment(d.term, d.variables));
  EXPECT_EQ(Gets(OptionsFromEnvironment(d.entry ? EntryFinder(TestDatabaseEntry) : EntryFinder(NoEntry))), d.gets);
}

// Rows with TMUX set and STY unset all expect one list, whatever TERM is: putty gains shapes and
// shift, and xterm-kitty loses 1036, rep-any and kitty-keys.
const std::vector<ScopedEnv::Setting> kInTmux = {{"TMUX", "socket,1,0"}};
// Every row with STY set expects screen's list, which lacks the bce and rep of tmux's. That holds
// for TERM=tmux-256color, and also when TMUX is set as well.
const std::vector<ScopedEnv::Setting> kInScreen = {{"STY", "1234.pts-0.host"}};
// Adds rep-any to xterm-256color only when the entry is there to give rep. Without the entry the
// row expects neither word.
const std::vector<ScopedEnv::Setting> kInXterm = {{"XTERM_VERSION", "XTerm(379)"}};

INSTANTIATE_TEST_SUITE_P(
    Terminals, OptionsFromTerm,
    ::testing::Values(
        // What an entry lists, and what the family table adds where it is silent.
        Decision{"xterm-256color", "xterm-256color", {}, true, "16 ech bce shapes hide 1036 cha rep dec shift keypad"},
        Decision{"xterm-256color in xterm", "xterm-256color", kInXterm, true,
                 "16 ech bce shapes hide 1036 cha rep rep-any dec shift keypad"},
        Decision{"xterm", "xterm", {}, true, "8 ech bce shapes hide 1036 cha rep dec shift keypad"},
        Decision{"vt100", "vt100", {}, true, "0 dec keypad"},
        Decision{"vt220", "vt220", {}, true, "0 ech hide dec shift"},
        Decision{"linux", "linux", {}, true, "8 ech bce shapes hide linux cha shift"},
        Decision{"rxvt-unicode-256color", "rxvt-unicode-256color", {}, true,
                 "16 ech bce shapes hide cha dec shift keypad"},
        Decision{"putty", "putty", {}, true, "8 ech bce hide cha rep dec keypad"},
        Decision{"vte-256color", "vte-256color", {}, true, "16 ech bce shapes hide cha rep rep-any dec shift keypad"},
        Decision{"konsole-256color", "konsole-256color", {}, true, "16 ech bce shapes hide cha dec keypad"},
        Decision{"xterm-256color in Konsole", "xterm-256color", {{"KONSOLE_VERSION", "221203"}}, true,
                 "16 ech bce shapes hide 1036 cha rep rep-any dec shift keypad"},
        Decision{"xterm-256color in a terminal nobody knows", "xterm-256color", {{"COLORTERM", "truecolor"}}, true,
                 "16 ech bce shapes hide 1036 cha rep dec shift keypad"},
        Decision{"xterm-kitty", "xterm-kitty", {}, true,
                 "16 ech shapes hide 1036 cha rep rep-any dec shift keypad kitty-keys"},
        Decision{"mlterm", "mlterm", {}, true, "8 ech bce shapes hide cha rep rep-any dec shift keypad"},
        Decision{"st-256color", "st-256color", {}, true, "16 ech bce shapes hide cha dec shift keypad"},
        Decision{"foot", "foot", {}, true, "16 ech bce shapes hide cha rep rep-any dec shift keypad kitty-keys"},
        Decision{"alacritty", "alacritty", {}, true, "16 ech bce shapes hide cha rep rep-any dec shift keypad"},
        Decision{"xterm-256color in alacritty", "xterm-256color", {{"ALACRITTY_WINDOW_ID", "1"}}, true,
                 "16 ech bce shapes hide 1036 cha rep rep-any dec shift keypad"},
        Decision{"xterm-256color in mlterm", "xterm-256color", {{"MLTERM", "3.9.0"}}, true,
                 "16 ech bce shapes hide 1036 cha rep rep-any dec shift keypad"},
        Decision{"xterm-256color in VTE", "xterm-256color", {{"VTE_VERSION", "7006"}}, true,
                 "16 ech bce shapes hide 1036 cha rep rep-any dec shift keypad"},
        // A terminal started from xterm inherits XTERM_VERSION: its own TERM wins.
        Decision{"rxvt-unicode-256color started from xterm", "rxvt-unicode-256color", kInXterm, true,
                 "16 ech bce shapes hide cha dec shift keypad"},
        // The multiplexers keep their own rule whatever TERM and its entry say.
        Decision{"screen", "screen", {}, true, "16 ech shapes hide cha dec shift keypad"},
        Decision{"screen-256color in tmux", "screen-256color", kInTmux, true,
                 "16 ech bce shapes hide cha rep dec shift keypad"},
        Decision{"tmux-256color", "tmux-256color", {}, true, "16 ech bce shapes hide cha rep dec shift keypad"},
        Decision{"xterm-256color in tmux in xterm",
                 "xterm-256color",
                 {{"TMUX", "socket,1,0"}, {"XTERM_VERSION", "XTerm(379)"}},
                 true,
                 "16 ech bce shapes hide cha rep dec shift keypad"},
        Decision{"xterm-kitty in tmux in kitty",
                 "xterm-kitty",
                 {{"TMUX", "socket,1,0"}, {"KITTY_WINDOW_ID", "1"}},
                 true,
                 "16 ech bce shapes hide cha rep dec shift keypad"},
        Decision{"putty in tmux", "putty", kInTmux, true, "16 ech bce shapes hide cha rep dec shift keypad"},
        Decision{"xterm-256color in screen", "xterm-256color", kInScreen, true,
                 "16 ech shapes hide cha dec shift keypad"},
        Decision{"tmux-256color in screen", "tmux-256color", kInScreen, true, "16 ech shapes hide cha dec shift keypad"},
        Decision{"screen in tmux in screen",
                 "screen",
                 {{"TMUX", "socket,1,0"}, {"STY", "1234.pts-0.host"}},
                 true,
                 "16 ech shapes hide cha dec shift keypad"},
        Decision{"putty in screen", "putty", kInScreen, false, "16 ech shapes hide cha dec shift keypad"},
        // Inside a multiplexer whose variable is lost (env -u TMUX, sudo) while
        // xterm's is kept: TERM names the multiplexer, which wins.
        Decision{"tmux-256color with xterm's variable", "tmux-256color", kInXterm, true,
                 "16 ech bce shapes hide cha rep dec shift keypad"},
        Decision{"tmux with xterm's variable", "tmux", kInXterm, false, "16 ech bce shapes hide cha rep dec shift keypad"},
        Decision{"screen with xterm's variable", "screen", kInXterm, true, "16 ech shapes hide cha dec shift keypad"},
        Decision{"screen-256color with xterm's variable", "screen-256color", kInXterm, false,
                 "16 ech shapes hide cha dec shift keypad"},
        Decision{"screen.xterm-256color with xterm's variable", "screen.xterm-256color", kInXterm, false,
                 "16 ech shapes hide cha dec shift keypad"},
        // TERM names neither: tmux's TERM_PROGRAM tells it, but not over a
        // TERM naming screen (a screen inside tmux inherits it).
        Decision{"xterm-256color in tmux known by TERM_PROGRAM alone",
                 "xterm-256color",
                 {{"TERM_PROGRAM", "tmux"}, {"XTERM_VERSION", "XTerm(379)"}},
                 true,
                 "16 ech bce shapes hide cha rep dec shift keypad"},
        Decision{"screen in tmux without STY", "screen", {{"TERM_PROGRAM", "tmux"}, {"XTERM_VERSION", "XTerm(379)"}},
                 true, "16 ech shapes hide cha dec shift keypad"},
        // Names without an entry: their family, or the xterm-compatible set.
        Decision{"xterm-kitty without its entry", "xterm-kitty", {}, false,
                 "16 ech bce shapes hide 1036 cha dec shift keypad kitty-keys"},
        Decision{"foot without its entry", "foot", {}, false, "16 ech bce shapes hide cha dec shift keypad kitty-keys"},
        Decision{"rxvt-unicode-256color without its entry", "rxvt-unicode-256color", {}, false,
                 "16 ech bce shapes hide cha dec shift keypad"},
        Decision{"mlterm without its entry", "mlterm", {}, false, "16 ech bce shapes hide cha dec shift keypad"},
        Decision{"xterm-256color in xterm without its entry", "xterm-256color", kInXterm, false,
                 "16 ech bce shapes hide 1036 cha dec shift keypad"},
        Decision{"vt220-nosuchvariant", "vt220-nosuchvariant", {}, false, "0 ech hide dec shift keypad"},
        Decision{"vt100-nosuchvariant", "vt100-nosuchvariant", {}, false, "0 dec keypad"},
        Decision{"rxvt-nosuchvariant", "rxvt-nosuchvariant", {}, false, "16 ech bce hide cha dec shift keypad"},
        Decision{"linux-nosuchvariant", "linux-nosuchvariant", {}, false, "8 ech bce shapes hide cha shift"},
        Decision{"nosuchterminal", "nosuchterminal", {}, false, "16 ech bce shapes hide cha dec shift keypad"}),
    testing::CaseTestName());

// Keypad-transmit mode is the entry's own smkx and rmkx, or none when the
// entry lacks either or gives one no terminal has.
TEST(OptionsFromTerm, KeypadModeIsTheEntrysOwnOrNone) {
  // Positions in the standard string section of a compiled entry. They must match the format's
  // fixed order, since the entry stores offsets by position and no names.
  constexpr std::size_t kCup = 10, kRmkx = 88, kSmkx = 89;
  auto entryWith = [](std::string smkx, std::string rmkx) {
    EntryBuilder builder;
    // Replaces the builder's default strings with 90 empty ones, so that index 89 is the last.
    // Bytes writes an empty string as offset -1, meaning absent.
    builder.strings.assign(kSmkx + 1, "");
    // Cursor addressing has to be present, because a terminal without it is refused and the keypad
    // strings would never be seen.
    builder.strings[kCup] = "\x1b[%i%p1%d;%p2%dH";
    builder.strings[kSmkx] = std::move(smkx);
    builder.strings[kRmkx] = std::move(rmkx);
    return builder.Bytes();
  };
  struct Case {
    std::string bytes;
    const char *on, *off;
  };
  // Complete pairs must come through byte for byte. When one half is missing or is 200 characters
  // long, both must be empty, so that keypad mode is never turned on without a way to turn it off.
  const Case cases[] = {
      {entryWith("\x1b[?1h\x1b=", "\x1b[?1l\x1b>"), "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
      {entryWith("\x1b=", "\x1b>"), "\x1b=", "\x1b>"},
      {entryWith("\x1b[?1h\x1b=", ""), "", ""},
      {entryWith("", "\x1b[?1l\x1b>"), "", ""},
      {entryWith(std::string(200, 'x'), "\x1b>"), "", ""},
  };
  ScopedEnv env(Environment("probe", {}));
  for (const Case& c : cases) {
    // The finder ignores the name it is asked for and parses this case's bytes, so TERM can stay
    // "probe" throughout the loop.
    const TerminalOptions o = OptionsFromEnvironment([&c](std::string_view) { return Terminfo::Parse(c.bytes); });
    EXPECT_EQ(o.keypadOn, c.on) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(o.keypadOff, c.off) << ::testing::PrintToString(c.bytes);
  }
}

// The cursor shape the restore gives back: the entry's Se, the Linux
// console's own default, tmux's default for the pane; none where nothing
// says (then the driver leaves the shape alone).
TEST(OptionsFromTerm, CursorShapeResetIsTheEntrysOrNone) {
  struct Case {
    const char* term;
    std::vector<ScopedEnv::Setting> variables;
    const char* reset;
  };
  const Case cases[] = {
      {"xterm-256color", {}, "\x1b[2 q"},      {"vte-256color", {}, "\x1b[1 q"},
      {"foot", {}, "\x1b[ q"},                 {"rxvt-unicode-256color", {}, ""},
      {"mlterm", {}, ""},                      {"linux", {}, "\x1b[?0c"},
      {"screen-256color", kInTmux, "\x1b[0 q"}, {"tmux-256color", {}, "\x1b[0 q"},
      {"xterm-256color", kInScreen, ""},
      // No Se in the entry: the terminals that take 0 for the shape the user
      // configured get it, as a name with no entry does.
      {"xterm-kitty", {}, "\x1b[0 q"},         {"alacritty", {}, "\x1b[0 q"},
      {"xterm-kitty-unlisted", {}, "\x1b[0 q"}, {"rxvt-unicode-unlisted", {}, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv env(Environment(c.term, c.variables));
    EXPECT_EQ(OptionsFromEnvironment(TestDatabaseEntry).cursorShapeReset, c.reset) << c.term;
  }
}

// Calls FromEnvironment, which takes no finder, so the crafted entry must lie on disk where
// TERMINFO points. The process id in the folder's name keeps test runs at the same time apart.
TEST(OptionsFromTerm, TerminalsThatCannotShowTheScreenAreRefusedWithWhatToDo) {
  // An entry of the user's own that has no cursor addressing.
  const std::string folder = ::testing::TempDir() + "fieldedit-nocup-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  mkdir((folder + "/n").c_str(), 0700);
  // The builder's default strings hold only the bell at index 1, so cursor addressing at index 10
  // is absent.
  EntryBuilder noCup;
  noCup.names = "nocup|a printer";
  // The temporary stream closes at the end of this statement, so the entry is completely written
  // before any lookup.
  std::ofstream(folder + "/n/nocup", std::ios::binary) << noCup.Bytes();

  struct Case {
    // Empty optional means TERM is unset, which differs from being set to "". Both must give the
    // same message.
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
    ScopedEnv env({{"TERM", c.term}, {"TERMINFO", folder}});
    try {
      TerminalOptions::FromEnvironment();
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases and the cleanup still run.
      ADD_FAILURE() << "accepted TERM=" << c.term.value_or("(unset)");
    } catch (const UnsupportedTerminal& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.said), std::string::npos) << refused.what();
      // Checked for each case, because even a message that names a bad TERM must suggest a value
      // that works.
      EXPECT_NE(std::string(refused.what()).find("TERM=xterm-256color"), std::string::npos) << refused.what();
    }
  }
  std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
}  // namespace fieldedit
