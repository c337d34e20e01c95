// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/terminal.hpp>

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal_options.hpp"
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
  bool repeatNonAscii = false;
  std::string keypadOn = "\x1b[?1h\x1b=", keypadOff = "\x1b[?1l\x1b>";
  std::string shapeReset{};  // none known unless an entry or a multiplexer says
};

constexpr const char* kNoKeypadMode = "";

const Abilities kXtermLike{};
// A name nobody knows may be a terminal without REP (rxvt-unicode has
// none); the DEC set and ICH/DCH are VT100 and VT102 and every xterm-alike has them.
const Abilities kUnknown{true, 16, true, true, true, true, true, false};
const Abilities kNoAddress{false, 0, false, false, false, false, false, false, false, false, false, kNoKeypadMode,
                           kNoKeypadMode};
const Abilities kVt100{true, 0, false, false, false, false, false, false, true, false};
const Abilities kVt220{true, 0, true, false, false, true, false, false, true, true};
// In UTF-8 mode the Linux console draws every byte through its Unicode map
// and ignores the G0 designation, and it has no REP. Its entry has no
// keypad-transmit mode.
const Abilities kLinuxConsole{true, 8, true, true, true, true, true, false, false, true, false, kNoKeypadMode,
                              kNoKeypadMode};
// rxvt, PuTTY: no DECSCUSR in their entries
const Abilities kNoShapes{true, 16, true, true, false, true, true, false, true, true};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// For a name the terminfo database lacks, what its family can do. A name
// nobody knows gets the xterm-compatible set: almost every terminal in use
// today is one, and over SSH the remote database often lacks the local
// terminal's entry (kitty, alacritty, foot) while the terminal itself
// understands the xterm sequences.
Abilities NameAbilities(std::string_view term) {
  struct Family {
    std::string_view prefix;
    const Abilities& abilities;
  };
  static const Family kFamilies[] = {
      {"dumb", kNoAddress}, {"vt100", kVt100}, {"vt102", kVt100},        {"vt2", kVt220},     {"vt3", kVt220},
      {"vt4", kVt220},      {"vt5", kVt220},   {"linux", kLinuxConsole}, {"rxvt", kNoShapes}, {"putty", kNoShapes},
  };
  for (const Family& family : kFamilies)
    if (StartsWith(term, family.prefix)) return family.abilities;
  return kUnknown;  // xterm*, *-256color, kitty, alacritty, foot and the unknown
}

// What terminfo cannot say: a family's abilities its entry leaves out, or
// that no capability names. This table decides only where terminfo is
// silent: an entry's Ss gives cursor shapes whatever the table says, and
// REP after a glyph outside ASCII, which no capability names, goes only to
// the families listed with it and only where the entry (or the name's
// family) has REP at all. A family is known by TERM's start, which the
// terminal sets itself; failing that, by a variable of its own. A terminal
// started from another inherits that one's variables, so the first row
// whose variable is set decides, and xterm's, which the others do not set
// again, comes last.
struct KnownFamily {
  std::string_view termPrefix;  // TERM starts with it ("" for none)
  const char* variable;         // set by the terminal (nullptr for none)
  bool cursorShapes;            // takes DECSCUSR
  bool repeatNonAscii;          // REP repeats a glyph outside ASCII
  // What gives back the shape the user configured where the entry has no
  // Se: these terminals take DECSCUSR 0 as "the configured shape", while
  // rxvt-unicode and mlterm take it as a blinking block, so nothing is
  // known that restores theirs ("" for none).
  std::string_view shapeReset;
};

constexpr KnownFamily kKnownFamilies[] = {
    {"xterm-kitty", "KITTY_WINDOW_ID", true, true, "\x1b[0 q"},    // checked in kitty 0.26.5
    {"alacritty", "ALACRITTY_WINDOW_ID", true, true, "\x1b[0 q"},  // checked in alacritty 0.11.0
    {"foot", nullptr, true, true, "\x1b[0 q"},                     // checked in foot 1.13.1
    {"st-", nullptr, true, true, ""},                              // checked in st 0.9
    {"mlterm", "MLTERM", true, true, ""},                          // checked in mlterm 3.9.0
    {"rxvt-unicode", nullptr, true, false, ""},                    // checked in rxvt-unicode 9.30: no REP at all
    {"vte", "VTE_VERSION", true, true, "\x1b[0 q"},                // checked in VTE 0.70.6 (sakura, xfce4-terminal)
    {"konsole", "KONSOLE_VERSION", true, true, ""},                // checked in Konsole 22.12.3
    {"", "XTERM_VERSION", true, true, ""},                         // checked in xterm 379
};

const KnownFamily* FamilyOf(std::string_view term) {
  for (const KnownFamily& family : kKnownFamilies)
    if (!family.termPrefix.empty() && StartsWith(term, family.termPrefix)) return &family;
  for (const KnownFamily& family : kKnownFamilies)
    if (family.variable && !EnvOr(family.variable).empty()) return &family;
  return nullptr;
}

void AddWhatTerminfoCannotSay(Abilities& abilities, std::string_view term) {
  const KnownFamily* family = FamilyOf(term);
  if (!family) return;
  abilities.cursorShapes = abilities.cursorShapes || family->cursorShapes;
  abilities.repeatNonAscii = abilities.repeat && family->repeatNonAscii;
  if (abilities.shapeReset.empty()) abilities.shapeReset = family->shapeReset;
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

// The keypad-transmit and cursor reset strings go into the restore bytes,
// which have room for short sequences only; a longer one is no real terminal's.
constexpr std::size_t kMaxRestoreString = 24;

std::string RestoreString(const Terminfo& entry, const char* capability) {
  const std::string text = WithoutPadding(entry.String(capability).value_or(""));
  return text.size() <= kMaxRestoreString ? text : "";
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
  abilities.keypadOn = RestoreString(entry, "smkx");
  abilities.keypadOff = RestoreString(entry, "rmkx");
  abilities.shapeReset = RestoreString(entry, "Se");
  if (abilities.keypadOn.empty() || abilities.keypadOff.empty()) abilities.keypadOn = abilities.keypadOff = "";
  return abilities;
}

// tmux and GNU screen write their entries for the outer terminals they might
// run on rather than for what they understand themselves, so they keep the
// xterm-compatible set, whatever TERM says inside them. A multiplexer is
// known by the variable it sets (TMUX, STY); without one (over SSH from
// inside it, or dropped by env -u or sudo), by TERM, and failing that by
// the TERM_PROGRAM tmux sets, which a screen run inside tmux inherits (so
// it comes after a TERM naming screen). Any of them wins over the outer
// terminal's variables (XTERM_VERSION), which the program inherits too.
// GNU screen differs twice: it erases in the default colours unless told
// otherwise, and it has no REP. tmux (3.3) repeats ASCII and the DEC set's
// glyphs but ignores REP after any other glyph. Inside both (one run in the
// other), STY wins: screen understands less.
enum class Multiplexer { None, Tmux, GnuScreen };

Multiplexer RunningInside(std::string_view term) {
  if (!EnvOr("STY").empty()) return Multiplexer::GnuScreen;
  if (!EnvOr("TMUX").empty() || StartsWith(term, "tmux")) return Multiplexer::Tmux;
  if (StartsWith(term, "screen")) return Multiplexer::GnuScreen;
  if (EnvOr("TERM_PROGRAM") == "tmux") return Multiplexer::Tmux;
  return Multiplexer::None;
}

Abilities MultiplexerAbilities(Multiplexer multiplexer, const std::optional<Terminfo>& entry) {
  Abilities abilities = kXtermLike;  // REP only after ASCII and the DEC set's glyphs
  if (multiplexer == Multiplexer::GnuScreen) abilities.backgroundErase = abilities.repeat = false;
  // tmux keeps each pane's cursor shape and takes 0 for its own default, the
  // shape it then asks of the terminal outside with that one's Se.
  if (multiplexer == Multiplexer::Tmux) abilities.shapeReset = "\x1b[0 q";
  // The keys as TERM's entry asks for them, which both multiplexers translate.
  if (entry) {
    const Abilities fromEntry = EntryAbilities(*entry);
    abilities.keypadOn = fromEntry.keypadOn;
    abilities.keypadOff = fromEntry.keypadOff;
  }
  return abilities;
}

Abilities TerminalAbilities(const std::string& term, const EntryFinder& find) {
  if (term.empty())
    throw UnsupportedTerminal("TERM is not set; set it to your terminal's type, such as TERM=xterm-256color");
  const std::optional<Terminfo> entry = find(term);
  Abilities abilities;
  if (const Multiplexer multiplexer = RunningInside(term); multiplexer != Multiplexer::None) {
    abilities = MultiplexerAbilities(multiplexer, entry);
  } else {
    abilities = entry ? EntryAbilities(*entry) : NameAbilities(term);
    AddWhatTerminfoCannotSay(abilities, term);
  }
  if (!abilities.cursorAddress)
    throw UnsupportedTerminal("TERM=" + term +
                              " names a terminal that cannot move its cursor; run it in a terminal window such as "
                              "xterm, or set TERM to your terminal's type, such as TERM=xterm-256color");
  return abilities;
}

}  // namespace

TerminalOptions TerminalOptions::FromEnvironment() { return OptionsFromEnvironment(Terminfo::Find); }

TerminalOptions OptionsFromEnvironment(const EntryFinder& find) {
  TerminalOptions options;
  const std::string term = EnvOr("TERM");
  const Abilities abilities = TerminalAbilities(term, find);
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
  options.repeatNonAscii = abilities.repeatNonAscii;
  options.decGraphics = abilities.decGraphics && !options.linuxConsole;
  options.insertDelete = abilities.insertDelete;
  options.keypadOn = abilities.keypadOn;
  options.keypadOff = abilities.keypadOff;
  options.cursorShapeReset = options.linuxConsole ? "\x1b[?0c" : abilities.shapeReset;
  // Neither multiplexer takes xterm's Alt mode or the kitty protocol, nor
  // passes them on to the terminal outside.
  const bool multiplexed = RunningInside(term) != Multiplexer::None;
  options.metaSendsEscape = StartsWith(term, "xterm") && !multiplexed;
  const std::string program = EnvOr("TERM_PROGRAM");
  options.kittyKeyboard = !multiplexed && (term == "xterm-kitty" || !EnvOr("KITTY_WINDOW_ID").empty() ||
                                           program == "WezTerm" || program == "ghostty" || term == "xterm-ghostty" ||
                                           term == "foot");
  options.recordFile = EnvOr("FIELDEDIT_RECORD");
  return options;
}

}  // namespace fieldedit
