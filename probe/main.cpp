// SPDX-License-Identifier: MIT
// fieldedit-probe: asks the terminal it runs in whether the sequences
// fieldedit may send it do what they should, and prints what it found beside
// what fieldedit sends for this TERM. Each check draws on the cursor's line
// and reads back where the cursor went (cursor position reports) or what the
// cells hold (rectangle checksums, where the terminal answers them); the line
// is cleared after every check, and the terminal is put back as it was on
// every way out.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <fieldedit/terminal/terminal.hpp>

namespace {

using Clock = std::chrono::steady_clock;

// A terminal that has not answered by then never will; --wait gives a slow
// link (or a busy machine) longer.
int replyTimeoutMs = 500;
constexpr const char* kDoubleLine = "\xe2\x95\x90";  // U+2550, the frames' glyph
constexpr const char* kDecShade = "\x1b(0a\x1b(B";    // the shade from the DEC set, ASCII after it
constexpr const char* kDecShadeRepeated = "\x1b(0a\x1b[3b\x1b(B";  // as the renderer repeats it

// The terminal's modes from before the probe, and the bytes that give the
// line back: cleared, ASCII selected, colours and cursor as the shell had them.
termios savedModes, rawModes;
volatile std::sig_atomic_t modesSaved = 0;
// Raw mode is wanted from the start of the checks to their end; a stop in
// between gives the terminal back, and the continue takes it again.
volatile std::sig_atomic_t measuring = 0;
// How often the probe was continued after a stop: an answer awaited across
// one may have been echoed and lost while the shell had the terminal.
volatile std::sig_atomic_t continues = 0;
constexpr char kRestoreBytes[] = "\r\x1b[K\x1b(B\x1b[0m";

void GiveTerminalBack() {
  if (!modesSaved) return;
  ssize_t ignored = write(STDOUT_FILENO, kRestoreBytes, sizeof kRestoreBytes - 1);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
  modesSaved = 0;
}

void RestoreTerminal() {
  measuring = 0;
  GiveTerminalBack();
}

void RestoreAndReraise(int signal) {
  const int savedErrno = errno;
  if (signal == SIGTSTP)
    GiveTerminalBack();
  else
    RestoreTerminal();
  std::signal(signal, SIG_DFL);
  // The signal is blocked while its handler runs: unblocked, its default
  // action comes at once, and after a stop the continue returns here.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  std::signal(signal, RestoreAndReraise);
  errno = savedErrno;
}

// Continued after a stop, by the shell's fg or from outside (kill -STOP
// and -CONT, which no handler sees stop): the shell has set its own modes,
// in which the terminal's answers would be echoed and held for a line end.
void TakeTerminalAgain(int) {
  const int savedErrno = errno;
  if (measuring) {
    tcsetattr(STDIN_FILENO, TCSANOW, &rawModes);
    modesSaved = 1;
    continues = continues + 1;
  }
  errno = savedErrno;
}

// Restores before the default action of every signal that ends the process
// or stops it; a signal ignored at start stays ignored.
void InstallRestoreHandlers() {
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGSEGV, SIGABRT,
                     SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    std::signal(signal, RestoreAndReraise);
  }
  std::signal(SIGCONT, TakeTerminalAgain);
  std::atexit(RestoreTerminal);
}

bool EnterRawMode() {
  if (tcgetattr(STDIN_FILENO, &savedModes) != 0) return false;
  rawModes = savedModes;
  rawModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  rawModes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  rawModes.c_cc[VMIN] = 0;
  rawModes.c_cc[VTIME] = 0;
  modesSaved = 1;
  measuring = 1;
  return tcsetattr(STDIN_FILENO, TCSAFLUSH, &rawModes) == 0;
}

// Writes requests and reads their answers, counting what that costs.
class Terminal {
 public:
  int roundTrips = 0;
  std::size_t bytesSent = 0, bytesRead = 0;
  double waitedMs = 0;

  // Sends the bytes, then reads until an answer ends with `last` (CPR's R,
  // or the ST of a DCS string); nothing when the terminal stays silent. A
  // request is whole (it draws what it asks about), so one whose answer was
  // awaited across a stop is sent again, with a full wait of its own.
  std::optional<std::string> Ask(std::string_view request, std::string_view last) {
    const auto start = Clock::now();
    std::string answer;
    for (;;) {
      const std::sig_atomic_t continuesBefore = continues;  // a stop while the request is written counts too
      if (!Write(request)) return std::nullopt;
      ++roundTrips;
      answer = Await(last, Clock::now() + std::chrono::milliseconds(replyTimeoutMs), continuesBefore);
      if (continues == continuesBefore) break;
      tcflush(STDIN_FILENO, TCIFLUSH);  // an answer to the request before the stop, had it come
    }
    waitedMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (answer.find(last) == std::string::npos) return std::nullopt;
    return answer;
  }

  bool Write(std::string_view bytes) {
    bytesSent += bytes.size();
    while (!bytes.empty()) {
      const ssize_t put = write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
  }

 private:
  // What the terminal sends until `last`, the deadline, or a continue after
  // a stop; another signal cuts no wait short.
  std::string Await(std::string_view last, Clock::time_point deadline, std::sig_atomic_t continuesBefore) {
    std::string answer;
    while (answer.find(last) == std::string::npos && continues == continuesBefore) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd input{STDIN_FILENO, POLLIN, 0};
      const int ready = poll(&input, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready != 1) break;
      char buffer[256];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
      bytesRead += static_cast<std::size_t>(got);
    }
    return answer;
  }
};

struct Position {
  int row, col;
};

// The last cursor position report (ESC [ row ; col R) in an answer.
std::optional<Position> ParsePosition(const std::string& answer) {
  const std::size_t end = answer.rfind('R');
  const std::size_t start = answer.rfind("\x1b[", end);
  if (end == std::string::npos || start == std::string::npos) return std::nullopt;
  Position position{};
  if (std::sscanf(answer.c_str() + start, "\x1b[%d;%dR", &position.row, &position.col) != 2) return std::nullopt;
  return position;
}

// Draws at the start of the cursor's line, then asks where the cursor is.
std::optional<Position> PositionAfter(Terminal& terminal, const std::string& drawing) {
  const auto answer = terminal.Ask("\r\x1b[K" + drawing + "\x1b[6n", "R");
  if (!answer) return std::nullopt;
  return ParsePosition(*answer);
}

// The checksum of columns 1..right of a row (DECRQCRA) after the drawing at
// the start of the cursor's line, as the terminal reports it (DCS 1 ! ~ xxxx ST).
std::optional<std::string> ChecksumAfter(Terminal& terminal, const std::string& drawing, int row, int right) {
  const std::string request = "\r\x1b[K" + drawing + "\x1b[1;1;" + std::to_string(row) + ";1;" +
                              std::to_string(row) + ";" + std::to_string(right) + "*y";
  const auto answer = terminal.Ask(request, "\x1b\\");
  if (!answer) return std::nullopt;
  const std::size_t mark = answer->find("!~");
  if (mark == std::string::npos) return std::nullopt;
  return answer->substr(mark + 2, answer->find("\x1b\\", mark) - mark - 2);
}

// A check's answer: yes, no, or not measurable here.
enum class Found { kYes, kNo, kUnknown };

const char* Describe(Found found, const char* yes, const char* no) {
  if (found == Found::kYes) return yes;
  if (found == Found::kNo) return no;
  return "not measurable here";
}

// Whether the cursor moved past a glyph and its three repeats.
Found RepeatsDrawing(Terminal& terminal, const std::string& drawing) {
  const auto position = PositionAfter(terminal, drawing);
  if (!position) return Found::kUnknown;
  return position->col == 5 ? Found::kYes : Found::kNo;
}

Found Repeats(Terminal& terminal, const std::string& glyph) { return RepeatsDrawing(terminal, glyph + "\x1b[3b"); }

// Rectangle checksums tell cells apart only where the terminal computes
// them: some answer every request with the same number.
class CellReader {
 public:
  CellReader(Terminal& terminal, int row) : terminal_(terminal), row_(row) {
    const auto a = Drawn("A");
    if (!a) return;  // silent: no second wait
    const auto b = Drawn("B");
    usable_ = b && *a != *b;
  }
  bool Usable() const { return usable_; }
  // The checksum of columns 1..right after the drawing.
  std::optional<std::string> Drawn(const std::string& drawing, int right = 8) {
    return ChecksumAfter(terminal_, drawing, row_, right);
  }
  // Whether the sequence leaves columns 1..right as the reference drawing
  // does. Terminals count blank cells by how they became blank, so the
  // compared columns hold no blank.
  Found Same(const std::string& drawing, const std::string& reference, int right) {
    if (!usable_) return Found::kUnknown;
    const auto got = Drawn(drawing, right), want = Drawn(reference, right);
    if (!got || !want) return Found::kUnknown;
    return *got == *want ? Found::kYes : Found::kNo;
  }
  Found Differs(const std::string& drawing, const std::string& reference, int right) {
    const Found same = Same(drawing, reference, right);
    return same == Found::kUnknown ? same : (same == Found::kYes ? Found::kNo : Found::kYes);
  }

 private:
  Terminal& terminal_;
  int row_;
  bool usable_ = false;
};

const char* InsideWhat() {
  if (std::getenv("TMUX") != nullptr) return " (inside tmux)";
  if (std::getenv("STY") != nullptr) return " (inside GNU screen)";
  return "";
}

// A column of the table: the text and blanks to `width` characters (UTF-8
// continuation bytes take no room).
std::string Padded(const char* text, std::size_t width) {
  std::string padded = text;
  std::size_t characters = 0;
  for (char c : padded) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (characters < width) padded.append(width - characters, ' ');
  return padded;
}

void PrintRow(const char* what, const char* found, const char* sent) {
  std::printf("  %s %s %s\n", Padded(what, 22).c_str(), Padded(found, 28).c_str(), sent);
}

const char* Sends(bool sent) { return sent ? "sends it" : "does not send it"; }

// A measured row; fieldedit sending what the terminal was seen not to do is
// marked, as that breaks the screen.
void PrintCheck(const char* what, Found found, const char* yes, const char* no, bool sent) {
  const char* verdict = found == Found::kNo && sent ? "sends it: WRONG for this terminal" : Sends(sent);
  PrintRow(what, Describe(found, yes, no), verdict);
}

const char* ColoursSent(const fieldedit::TerminalOptions& options) {
  if (options.colours <= 0) return "none (reverse video)";
  if (options.colours < 16) return "8, bright as bold";
  return options.trueColour ? "16, as 24-bit VGA colours" : "16";
}

struct Findings {
  Found repeatAscii = Found::kUnknown, repeatOther = Found::kUnknown, repeatShade = Found::kUnknown;
  Found insert = Found::kUnknown, remove = Found::kUnknown, erase = Found::kUnknown;
  bool answered = false;
  // What a probe at a program's start would cost: REP after a frame glyph,
  // asked in one write and one answer.
  double startupMs = 0;
  std::size_t startupSent = 0, startupRead = 0;
};

Findings Measure(Terminal& terminal) {
  Findings findings;
  Terminal startup;
  findings.repeatOther = Repeats(startup, kDoubleLine);
  findings.startupMs = startup.waitedMs;
  findings.startupSent = startup.bytesSent;
  findings.startupRead = startup.bytesRead;
  const auto line = PositionAfter(terminal, "");
  findings.answered = line.has_value();
  if (!findings.answered) return findings;
  findings.repeatAscii = Repeats(terminal, "A");
  findings.repeatShade = RepeatsDrawing(terminal, kDecShadeRepeated);
  CellReader cells(terminal, line->row);
  findings.insert = cells.Same("ABCDEF\r\x1b[C\x1b[2@xy", "AxyBCDEF", 8);
  findings.remove = cells.Same("ABCDEF\r\x1b[C\x1b[2P", "ADEF", 4);
  findings.erase = cells.Differs("ABCDEF\r\x1b[C\x1b[2X", "ABCDEF", 3);
  return findings;
}

void PrintFindings(const Findings& found, const fieldedit::TerminalOptions& options, const Terminal& terminal) {
  PrintRow("", "this terminal", "fieldedit");
  PrintCheck("REP after ASCII", found.repeatAscii, "repeats", "does not repeat", options.repeat);
  PrintCheck("REP after \xe2\x95\x90", found.repeatOther, "repeats", "does not repeat",
             options.repeat && options.repeatNonAscii);
  PrintCheck("REP after DEC shade", found.repeatShade, "repeats", "does not repeat",
             options.repeat && options.decGraphics);
  PrintRow("DEC shade (ESC ( 0 a)", "look below", Sends(options.decGraphics));
  // Shifts and erases open cells in the current colours, so the renderer
  // uses them only where the terminal erases in them (bce).
  const bool shifts = options.insertDelete && options.backgroundErase;
  PrintCheck("ICH (CSI @)", found.insert, "moves text right", "does not", shifts);
  PrintCheck("DCH (CSI P)", found.remove, "moves text left", "does not", shifts);
  PrintCheck("ECH (CSI X)", found.erase, "erases", "does not", options.eraseChars && options.backgroundErase);
  PrintRow("cursor shapes", "look: not measurable", Sends(options.cursorShapes));
  PrintRow("colours", "", ColoursSent(options));
  PrintRow("keypad-transmit mode", "", Sends(!options.keypadOn.empty()));
  std::printf("\nStartup probe (REP after \xe2\x95\x90): 1 round trip, %zu bytes sent, %zu read, %.1f ms\n",
              found.startupSent, found.startupRead, found.startupMs);
  std::printf("This probe: %d round trips, %zu bytes sent, %zu read, %.1f ms waiting\n", terminal.roundTrips,
              terminal.bytesSent, terminal.bytesRead, terminal.waitedMs);
  // No report tells the DEC shade from an a (checksums count the byte), so
  // that one is for the eye; so are the shifts where checksums are missing.
  std::printf("\nEach line must show the same thing twice:\n  shade \xe2\x96\x92   %s\n", kDecShade);
  if (found.insert == Found::kUnknown) {
    // The sequence works on the ABCDEF at the right (a shift reaches only
    // what follows it), after the expected result.
    std::printf("  ICH A  BCDEF   ABCDEF\r\x1b[18C\x1b[2@\n");
    std::printf("  DCH ADEF     ABCDEF\r\x1b[16C\x1b[2P\n");
    std::printf("(ICH, DCH and ECH are not measurable here: the terminal does not answer rectangle checksums.)\n");
  }
}

constexpr const char* kUsage =
    "Usage: fieldedit-probe [--wait MS] [--help]\n"
    "\n"
    "Asks the terminal it runs in, on the cursor's line, whether REP after an ASCII\n"
    "character, after a frame glyph and after the DEC shade repeats it, and whether\n"
    "ICH, DCH and ECH move and erase text; then prints\n"
    "what it found beside what fieldedit sends for this TERM. A check the terminal\n"
    "does not answer within 500 ms (or the MS given with --wait, 1..60000) is\n"
    "reported as not measurable; what no report can tell (the shade's glyph) is\n"
    "drawn for the eye.\n";

enum class Arguments { Probe, Help, Wrong };

// Every argument is read first: --help (-h) wins wherever it stands, and
// --wait MS takes 1..60000; anything else is wrong, also beside --help.
Arguments ReadArguments(int argc, char** argv) {
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      help = true;
      continue;
    }
    if (std::strcmp(argv[i], "--wait") != 0 || i + 1 == argc) return Arguments::Wrong;
    char* end = nullptr;
    const long ms = std::strtol(argv[++i], &end, 10);
    if (*end != '\0' || end == argv[i] || ms < 1 || ms > 60000) return Arguments::Wrong;
    replyTimeoutMs = static_cast<int>(ms);
  }
  return help ? Arguments::Help : Arguments::Probe;
}

}  // namespace

int main(int argc, char** argv) {
  if (const Arguments arguments = ReadArguments(argc, argv); arguments != Arguments::Probe) {
    const bool help = arguments == Arguments::Help;
    std::fputs(kUsage, help ? stdout : stderr);
    return help ? 0 : 2;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("fieldedit-probe: standard input and output must be the terminal to probe\n", stderr);
    return 2;
  }
  fieldedit::TerminalOptions options;
  try {
    options = fieldedit::TerminalOptions::FromEnvironment();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fieldedit-probe: %s\n", error.what());
    return 2;
  }
  InstallRestoreHandlers();
  if (!EnterRawMode()) {
    std::fputs("fieldedit-probe: cannot set the terminal's modes\n", stderr);
    return 2;
  }
  Terminal terminal;
  const Findings findings = Measure(terminal);
  RestoreTerminal();
  const char* term = std::getenv("TERM");
  std::printf("fieldedit-probe: TERM=%s%s\n", term != nullptr ? term : "", InsideWhat());
  if (!findings.answered) {
    std::printf("No answer to a cursor position report within %d ms: nothing measured.\n",
                replyTimeoutMs);
    return 1;
  }
  PrintFindings(findings, options, terminal);
  return 0;
}
