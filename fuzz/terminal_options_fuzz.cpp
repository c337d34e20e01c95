// SPDX-License-Identifier: MIT
// The terminal options from a fuzzed environment and terminfo entry. The
// first kEnvironmentBytes bytes pick TERM, the locale, COLORTERM and the
// variables terminals and multiplexers set; the rest is TERM's compiled
// entry (none when empty). The options either refuse the terminal, and only
// one that cannot be driven (no TERM, no cursor addressing), or are
// consistent: colours 0, 8 or 16, true colour only with colours and asked
// for, keypad-transmit strings both or neither and short enough for the
// restore bytes, REP after any glyph only with REP, the DEC set and the
// Linux console's own sequences only where they belong, and no mode a
// multiplexer would not pass on. Set up on a pty with those options, the
// driver puts back at its restore every mode it set up (keypad-transmit,
// Alt sends ESC, the kitty protocol, the alternate screen) and the colours,
// the character set and the cursor it may have changed.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scoped_env.hpp"
#include "terminal_options.hpp"
#include "terminfo.hpp"

using namespace fieldedit;
using testing::ScopedEnv;

namespace {

constexpr std::size_t kEnvironmentBytes = 6;

const char* const kTerms[] = {"",        "xterm-256color", "xterm",       "linux",      "screen",     "screen-256color",
                              "tmux-256color", "rxvt-unicode-256color", "vt100", "vt220", "dumb", "xterm-kitty",
                              "foot",    "st-256color",    "putty",       "alacritty",  "mlterm",     "konsole-256color",
                              "vte-256color", "nosuchterminal", "xterm-ghostty", "tmux"};
const char* const kLocales[] = {"C.UTF-8", "en_US.utf8", "C", "POSIX", "de_DE.ISO-8859-1", ""};
const char* const kColourTerms[] = {"truecolor", "24bit", "yes", ""};
// Variables set to "1" or unset, one bit each.
const char* const kFlags[] = {"TMUX",         "STY",     "KITTY_WINDOW_ID", "ALACRITTY_WINDOW_ID",
                              "MLTERM",       "VTE_VERSION", "KONSOLE_VERSION", "XTERM_VERSION"};
const char* const kPrograms[] = {"WezTerm", "ghostty", "iTerm.app", ""};

template <std::size_t N>
std::optional<std::string> Pick(const char* const (&values)[N], int byte) {
  const std::size_t at = static_cast<std::size_t>(byte) % (N + 1);
  if (at == N) return std::nullopt;  // unset
  return values[at];
}

std::vector<ScopedEnv::Setting> Environment(const std::uint8_t* e) {
  std::vector<ScopedEnv::Setting> settings = {
      {"TERM", Pick(kTerms, e[0])},        {"LC_ALL", Pick(kLocales, e[1] & 7)},
      {"LC_CTYPE", Pick(kLocales, e[1] >> 3 & 7)}, {"LANG", Pick(kLocales, e[2] & 7)},
      {"COLORTERM", Pick(kColourTerms, e[2] >> 3 & 7)}, {"TERM_PROGRAM", Pick(kPrograms, e[2] >> 6)}};
  for (std::size_t i = 0; i < std::size(kFlags); ++i)
    settings.push_back({kFlags[i], e[3] >> i & 1 ? std::optional<std::string>("1") : std::nullopt});
  return settings;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s (TERM=%s)\n", what, std::getenv("TERM") ? std::getenv("TERM") : "(unset)");
  std::abort();
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool Multiplexed(std::string_view term) {
  return Set("TMUX") || Set("STY") || StartsWith(term, "tmux") || StartsWith(term, "screen");
}

void CheckKeypadStrings(const TerminalOptions& o) {
  // The restore bytes have room for a short keypad string only.
  constexpr std::size_t kLongest = 24;
  if (o.keypadOn.empty() != o.keypadOff.empty()) Fail("one keypad-transmit string without the other");
  if (o.keypadOn.size() > kLongest || o.keypadOff.size() > kLongest) Fail("a keypad-transmit string too long");
  if (o.keypadOn.find("$<") != std::string::npos || o.keypadOff.find("$<") != std::string::npos)
    Fail("a keypad-transmit string with its padding");
}

void CheckConsistent(const TerminalOptions& o, const std::string& term) {
  if (o.colours != 0 && o.colours != 8 && o.colours != 16) Fail("colours other than 0, 8 or 16");
  const std::string colourTerm = Set("COLORTERM") ? std::getenv("COLORTERM") : "";
  if (o.trueColour && (o.colours == 0 || (colourTerm != "truecolor" && colourTerm != "24bit")))
    Fail("true colour without colours or unasked");
  if (o.repeatNonAscii && !o.repeat) Fail("REP after any glyph without REP");
  if (o.linuxConsole != (term == "linux")) Fail("the Linux console's sequences for another terminal");
  if (o.decGraphics && o.linuxConsole) Fail("the DEC set on the Linux console");
  if (Multiplexed(term) && (o.kittyKeyboard || o.metaSendsEscape)) Fail("a mode a multiplexer does not pass on");
  if (o.metaSendsEscape && !StartsWith(term, "xterm")) Fail("xterm's Alt mode for another terminal");
  CheckKeypadStrings(o);
}

// What the pty's other side has received so far.
std::string Received(int master) {
  std::string bytes;
  char buffer[512];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

bool Has(const std::string& bytes, std::string_view sequence) { return bytes.find(sequence) != std::string::npos; }

void CheckRestoreBalanced(const TerminalOptions& options) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) Fail("no pty");
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string setUp, restored;
  {
    TerminalConsole terminal(slave, slave, options);
    setUp = Received(master);
    terminal.Restore();
    restored = Received(master);
  }
  close(slave);
  close(master);
  struct Pair {
    std::string set, putBack;
  };
  const Pair pairs[] = {{"\x1b[?1036h", "\x1b[?1036r"}, {"\x1b[>1u", "\x1b[<u"}, {"\x1b[?1049h", "\x1b[?1049l"}};
  // The entry's own strings are sent as it gives them and may hold any mode:
  // a mode one of them names is left to them.
  const auto named = [&options](const std::string& sequence) {
    for (const std::string& own : {options.keypadOn, options.keypadOff, options.cursorShapeReset})
      if (Has(own, sequence)) return true;
    return false;
  };
  for (const Pair& pair : pairs)
    if (!named(pair.set) && !named(pair.putBack) && Has(setUp, pair.set) && !Has(restored, pair.putBack))
      Fail("a mode set up and not put back");
  if (!options.keypadOn.empty() && (!Has(setUp, options.keypadOn) || !Has(restored, options.keypadOff)))
    Fail("keypad-transmit mode not put back");
  if (!Has(restored, "\x1b[0m")) Fail("the colours not put back");
  if (options.decGraphics && !Has(restored, "\x1b(B")) Fail("the character set not put back");
  if (options.cursorVisibility && !Has(restored, "\x1b[?25h")) Fail("the cursor not shown again");
}

bool SameOptions(const TerminalOptions& a, const TerminalOptions& b) {
  return a.utf8 == b.utf8 && a.trueColour == b.trueColour && a.backgroundErase == b.backgroundErase &&
         a.linuxConsole == b.linuxConsole && a.kittyKeyboard == b.kittyKeyboard && a.colours == b.colours &&
         a.eraseChars == b.eraseChars && a.cursorShapes == b.cursorShapes &&
         a.cursorVisibility == b.cursorVisibility && a.lineColumnMoves == b.lineColumnMoves &&
         a.metaSendsEscape == b.metaSendsEscape && a.repeat == b.repeat && a.decGraphics == b.decGraphics &&
         a.insertDelete == b.insertDelete && a.repeatNonAscii == b.repeatNonAscii && a.keypadOn == b.keypadOn &&
         a.keypadOff == b.keypadOff;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kEnvironmentBytes) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + kEnvironmentBytes), size - kEnvironmentBytes);
  const std::optional<Terminfo> entry = bytes.empty() ? std::nullopt : Terminfo::Parse(bytes);
  ScopedEnv env(Environment(data));
  const std::string term = Set("TERM") ? std::getenv("TERM") : "";
  const EntryFinder find = [&](std::string_view name) {
    if (name != term) Fail("asked for another entry than TERM's");
    return entry;
  };
  try {
    const TerminalOptions options = OptionsFromEnvironment(find);
    if (term.empty()) Fail("no TERM accepted");
    CheckConsistent(options, term);
    if (!SameOptions(options, OptionsFromEnvironment(find))) Fail("other options from the same environment");
    CheckRestoreBalanced(options);
  } catch (const UnsupportedTerminal&) {
    if (!term.empty() && (Multiplexed(term) || (entry ? entry->String("cup").has_value() : term != "dumb")))
      Fail("a terminal that can move its cursor refused");
  }
  return 0;
}
