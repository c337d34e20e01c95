// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/terminal.hpp>

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminfo.hpp"

namespace fieldedit {
namespace {

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string v(value);
    for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
  }
  return false;
}

std::string EnvOr(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

// What a terminal can show, as the options need it.
struct Abilities {
  bool cursorAddress = true;
  int colours = 16;
  bool eraseChars = true;
  bool backgroundErase = true;
  bool cursorShapes = true;
  bool cursorVisibility = true;
  bool lineColumnMoves = true;
  bool repeat = true;
  bool decGraphics = true;
  bool insertDelete = true;
};

constexpr Abilities kXtermLike{};
// A name nobody knows may be a terminal without REP (alacritty's entry has
// none); the DEC set and ICH/DCH are VT100 and VT102 and every xterm-alike has them.
constexpr Abilities kUnknown{true, 16, true, true, true, true, true, false};
constexpr Abilities kNoAddress{false, 0, false, false, false, false, false, false, false, false};
constexpr Abilities kVt100{true, 0, false, false, false, false, false, false, true, false};
constexpr Abilities kVt220{true, 0, true, false, false, true, false, false, true, true};
// In UTF-8 mode the Linux console draws every byte through its Unicode map
// and ignores the G0 designation, and it has no REP.
constexpr Abilities kLinuxConsole{true, 8, true, true, true, true, true, false, false, true};
// rxvt, PuTTY: no DECSCUSR in their entries
constexpr Abilities kNoShapes{true, 16, true, true, false, true, true, false, true, true};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// For a name the terminfo database lacks, what its family can do. A name
// nobody knows gets the xterm-compatible set: almost every terminal in use
// today is one, and over SSH the remote database often lacks the local
// terminal's entry (kitty, alacritty, foot) while the terminal itself
// understands the xterm sequences.
Abilities FamilyAbilities(std::string_view term) {
  struct Family {
    std::string_view prefix;
    Abilities abilities;
  };
  static constexpr Family kFamilies[] = {
      {"dumb", kNoAddress}, {"vt100", kVt100}, {"vt102", kVt100},        {"vt2", kVt220},     {"vt3", kVt220},
      {"vt4", kVt220},      {"vt5", kVt220},   {"linux", kLinuxConsole}, {"rxvt", kNoShapes}, {"putty", kNoShapes},
  };
  for (const Family& family : kFamilies)
    if (StartsWith(term, family.prefix)) return family.abilities;
  return kUnknown;  // xterm*, *-256color, kitty, alacritty, foot and the unknown
}

std::string WithoutPadding(std::string text) {
  const std::size_t delay = text.find("$<");
  return delay == std::string::npos ? text : text.substr(0, delay);
}

// The shade is drawn from the DEC set selected into G0 with ESC ( 0: the
// entry must map the checker board to itself and know the designations,
// as its own smacs or in the enacs that readies G1.
bool DecGraphicsAbility(const Terminfo& entry) {
  const std::string acsc = entry.String("acsc").value_or("");
  bool checkerBoard = false;
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) checkerBoard = checkerBoard || acsc.compare(i, 2, "aa") == 0;
  const bool designates = WithoutPadding(entry.String("smacs").value_or("")) == "\x1b(0" ||
                          entry.String("enacs").value_or("").find("\x1b)0") != std::string::npos;
  return checkerBoard && designates;
}

Abilities EntryAbilities(const Terminfo& entry) {
  Abilities abilities;
  abilities.cursorAddress = entry.String("cup").has_value();
  const int colours = entry.String("setaf") ? entry.Number("colors") : -1;
  abilities.colours = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
  abilities.eraseChars = entry.String("ech").has_value();
  abilities.backgroundErase = entry.Flag("bce");
  abilities.cursorShapes = entry.String("Ss").has_value();
  abilities.cursorVisibility = entry.String("civis") && entry.String("cnorm");
  abilities.lineColumnMoves = entry.String("hpa") && entry.String("vpa");
  abilities.repeat = entry.String("rep").has_value();
  abilities.decGraphics = DecGraphicsAbility(entry);
  abilities.insertDelete = entry.String("ich") && entry.String("dch");
  return abilities;
}

// tmux and GNU screen write their entries for the outer terminals they might
// run on rather than for what they understand themselves, so they keep the
// xterm-compatible set. GNU screen differs twice: it erases in the default
// colours unless told otherwise, and it has no REP; tmux, also when it
// calls itself screen, has both.
bool Multiplexer(std::string_view term) { return StartsWith(term, "tmux") || StartsWith(term, "screen"); }

Abilities TerminalAbilities(const std::string& term) {
  if (term.empty())
    throw UnsupportedTerminal("TERM is not set; set it to your terminal's type, such as TERM=xterm-256color");
  Abilities abilities = kXtermLike;
  if (Multiplexer(term)) {
    abilities.backgroundErase = abilities.repeat = !StartsWith(term, "screen") || !EnvOr("TMUX").empty();
  } else if (const auto entry = Terminfo::Find(term)) {
    abilities = EntryAbilities(*entry);
  } else {
    abilities = FamilyAbilities(term);
  }
  if (!abilities.cursorAddress)
    throw UnsupportedTerminal("TERM=" + term +
                              " names a terminal that cannot move its cursor; run it in a terminal window such as "
                              "xterm, or set TERM to your terminal's type, such as TERM=xterm-256color");
  return abilities;
}

}  // namespace

TerminalOptions TerminalOptions::FromEnvironment() {
  TerminalOptions options;
  const std::string term = EnvOr("TERM");
  const Abilities abilities = TerminalAbilities(term);
  const std::string colorTerm = EnvOr("COLORTERM");
  options.utf8 = LocaleIsUtf8();
  options.colours = abilities.colours;
  options.trueColour = abilities.colours > 0 && (colorTerm == "truecolor" || colorTerm == "24bit");
  options.linuxConsole = term == "linux";
  options.backgroundErase = abilities.backgroundErase;
  options.eraseChars = abilities.eraseChars;
  options.cursorShapes = abilities.cursorShapes || options.linuxConsole;
  options.cursorVisibility = abilities.cursorVisibility;
  options.lineColumnMoves = abilities.lineColumnMoves;
  options.repeat = abilities.repeat;
  options.decGraphics = abilities.decGraphics && !options.linuxConsole;
  options.insertDelete = abilities.insertDelete;
  options.metaSendsEscape = StartsWith(term, "xterm");
  const std::string program = EnvOr("TERM_PROGRAM");
  options.kittyKeyboard = term == "xterm-kitty" || !EnvOr("KITTY_WINDOW_ID").empty() || program == "WezTerm" ||
                          program == "ghostty" || term == "xterm-ghostty" || term == "foot";
  return options;
}

}  // namespace fieldedit
