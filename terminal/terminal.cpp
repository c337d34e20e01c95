#include <fieldedit/terminal/terminal.hpp>

#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <fieldedit/terminal/key_decoder.hpp>
#include <fieldedit/terminal/renderer.hpp>
#include "terminfo.hpp"

namespace fieldedit {
namespace {

// What the signal handlers need, kept where they can reach it with
// async-signal-safe calls only.
struct SignalShared {
  volatile sig_atomic_t active = 0;  // the terminal is in our mode
  int inputFd = -1;
  int outputFd = -1;
  int wakeFd = -1;  // write end of the self-pipe that wakes the key wait
  termios saved{};
  const void* owner = nullptr;  // the TerminalConsole set up now
  char restore[160] = {};
  std::size_t restoreLength = 0;
};
SignalShared shared;

// Signals whose default action ends the process: the terminal is restored
// first. Only where the program left the default action: an inherited
// SIG_IGN (nohup) and a caller's own handler are kept.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                                       SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP};
// Crashes: always restored first, on a stack of their own so that a stack
// overflow is restored too.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kWakeSignals[] = {SIGWINCH, SIGCONT};
struct sigaction previousActions[NSIG];
bool installed[NSIG];

alignas(16) char crashStack[64 * 1024];
stack_t previousStack{};
bool crashStackSet = false;

// A terminal call from a background process group (a job the shell has just
// stopped or moved to the background) raises SIGTTOU, which would stop the
// process in the middle of restoring. With SIGTTOU blocked the call goes
// through, as curses libraries do it.
class TtouBlocked {
 public:
  TtouBlocked() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &previous_);
  }
  ~TtouBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TtouBlocked(const TtouBlocked&) = delete;
  TtouBlocked& operator=(const TtouBlocked&) = delete;

 private:
  sigset_t previous_;
};

int SetModes(int fd, const termios& modes) {
  const TtouBlocked guard;
  int result;
  do {
    result = tcsetattr(fd, TCSANOW, &modes);
  } while (result != 0 && errno == EINTR);
  return result;
}

void RestoreFromSignal() {
  if (!shared.active) return;
  shared.active = 0;
  const TtouBlocked guard;
  [[maybe_unused]] const ssize_t n = write(shared.outputFd, shared.restore, shared.restoreLength);
  SetModes(shared.inputFd, shared.saved);
}

// std::exit() skips the destructors of the objects on the stack.
extern "C" void RestoreAtExit() { RestoreFromSignal(); }

void Install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | flags;
  sigaction(sig, &action, nullptr);
}

void SetDefault(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void Wake(char why) {
  if (shared.wakeFd >= 0) [[maybe_unused]]
    const ssize_t n = write(shared.wakeFd, &why, 1);
}

extern "C" void OnEndingSignal(int sig) {
  const int savedErrno = errno;
  RestoreFromSignal();
  SetDefault(sig);
  raise(sig);  // delivered with the default action once this handler returns
  errno = savedErrno;
}

volatile sig_atomic_t continues = 0;  // SIGCONTs seen

extern "C" void OnStop(int) {
  const int savedErrno = errno;
  const sig_atomic_t continuesBefore = continues;
  RestoreFromSignal();
  SetDefault(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // A shell that took the terminal back may already have continued the job
  // (fg typed quickly while restoring to a slow terminal): stopping now
  // would stop it for good.
  if (continues == continuesBefore) raise(SIGTSTP);  // stops here until SIGCONT
  Install(SIGTSTP, OnStop);
  Wake('c');
  errno = savedErrno;
}

extern "C" void OnWakeSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGCONT) continues = continues + 1;
  Wake(sig == SIGWINCH ? 'w' : 'c');
  errno = savedErrno;
}

[[noreturn]] void SetupFailed(const char* what) {
  throw std::system_error(errno, std::generic_category(), std::string("fieldedit: cannot set up the terminal: ") + what);
}

void Remember(int sig) {
  if (sigaction(sig, nullptr, &previousActions[sig]) != 0) SetupFailed("sigaction");
}

bool LeftAtDefault(int sig) {
  return !(previousActions[sig].sa_flags & SA_SIGINFO) && previousActions[sig].sa_handler == SIG_DFL;
}

void InstallHandlers() {
  for (const int sig : kTerminatingSignals) Remember(sig);
  for (const int sig : kCrashSignals) Remember(sig);
  for (const int sig : kWakeSignals) Remember(sig);
  Remember(SIGTSTP);
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t ours{};
    ours.ss_sp = crashStack;
    ours.ss_size = sizeof crashStack;
    crashStackSet = sigaltstack(&ours, &previousStack) == 0;
  }
  for (const int sig : kTerminatingSignals) {
    installed[sig] = LeftAtDefault(sig);
    if (installed[sig]) Install(sig, OnEndingSignal);
  }
  for (const int sig : kCrashSignals) Install(sig, OnEndingSignal, SA_ONSTACK);
  for (const int sig : kWakeSignals) Install(sig, OnWakeSignal);
  // A job started with SIGTSTP ignored (under nohup, say) cannot be stopped.
  if (LeftAtDefault(SIGTSTP)) Install(SIGTSTP, OnStop);
}

void PutBackHandlers() {
  for (const int sig : kTerminatingSignals)
    if (installed[sig]) sigaction(sig, &previousActions[sig], nullptr);
  for (const int sig : kCrashSignals) sigaction(sig, &previousActions[sig], nullptr);
  for (const int sig : kWakeSignals) sigaction(sig, &previousActions[sig], nullptr);
  sigaction(SIGTSTP, &previousActions[SIGTSTP], nullptr);
  if (crashStackSet) sigaltstack(&previousStack, nullptr);
  crashStackSet = false;
}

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

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, 1000);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone: nothing more to show
    }
  }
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
};

constexpr Abilities kXtermLike{};
constexpr Abilities kNoAddress{false, 0, false, false, false, false, false};
constexpr Abilities kVt100{true, 0, false, false, false, false, false};
constexpr Abilities kVt220{true, 0, true, false, false, true, false};
constexpr Abilities kLinuxConsole{true, 8, true, true, true, true};
constexpr Abilities kNoShapes{true, 16, true, true, false, true};  // rxvt, PuTTY: no DECSCUSR in their entries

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
  return kXtermLike;  // xterm*, *-256color, tmux*, screen*, kitty, alacritty, foot and the unknown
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
  return abilities;
}

// tmux and GNU screen write their entries for the outer terminals they might
// run on rather than for what they understand themselves, so they keep the
// xterm-compatible set. Only erasing differs: GNU screen erases in the
// default colours unless told otherwise; tmux, also when it calls itself
// screen, erases in the current ones.
bool Multiplexer(std::string_view term) { return StartsWith(term, "tmux") || StartsWith(term, "screen"); }

Abilities TerminalAbilities(const std::string& term) {
  if (term.empty())
    throw UnsupportedTerminal("TERM is not set; set it to your terminal's type, such as TERM=xterm-256color");
  Abilities abilities = kXtermLike;
  if (Multiplexer(term))
    abilities.backgroundErase = !StartsWith(term, "screen") || !EnvOr("TMUX").empty();
  else if (const auto entry = Terminfo::Find(term))
    abilities = EntryAbilities(*entry);
  else
    abilities = FamilyAbilities(term);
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
  options.metaSendsEscape = StartsWith(term, "xterm");
  const std::string program = EnvOr("TERM_PROGRAM");
  options.kittyKeyboard = term == "xterm-kitty" || !EnvOr("KITTY_WINDOW_ID").empty() || program == "WezTerm" ||
                          program == "ghostty" || term == "xterm-ghostty" || term == "foot";
  return options;
}

struct TerminalConsole::Impl {
  Impl(int in, int outFd, TerminalOptions opts)
      : inputFd(in),
        outputFd(outFd),
        options(opts),
        decoder(opts.utf8, std::chrono::milliseconds(opts.escapeWaitMs)),
        renderer(RenderOptions{opts.utf8, opts.trueColour, opts.backgroundErase, opts.linuxConsole, opts.colours,
                               opts.eraseChars, opts.cursorShapes, opts.cursorVisibility, opts.lineColumnMoves}) {}

  void EnsureSetUp();
  void OpenWakePipe();
  void EnterOurMode();
  void UpdateRestoreBytes();
  void Restore();
  void CheckSize();
  void Resume();
  void ShowNotice(int cols, int rows);
  void Draw();
  std::optional<KeyReport> NextKey();
  int PollTimeout(bool wait) const;
  bool AwaitInput(int timeoutMs);
  bool InputPending() const;
  void TakeInput();
  void DrainWakes();

  int inputFd, outputFd;
  TerminalOptions options;
  KeyDecoder decoder;
  Renderer renderer;
  bool setUp = false;
  bool tooSmall = false;
  bool restoreDrawn = false;
  // The screen of the Console that presented last; it outlives every call
  // that can repaint (a Console owns its screen and this backend).
  const ScreenState* lastScreen = nullptr;
  int wakePipe[2] = {-1, -1};
  std::string out;
};

void TerminalConsole::Impl::EnsureSetUp() {
  if (setUp) return;
  // The signal handlers serve one terminal: the process has only one.
  if (shared.owner && shared.owner != this)
    throw std::logic_error("fieldedit: another TerminalConsole is in use; restore it before setting up this one");
  // Everything that can fail comes before the terminal is marked in use.
  termios saved{};
  if (tcgetattr(inputFd, &saved) != 0) SetupFailed("tcgetattr (is the input a terminal?)");
  OpenWakePipe();
  static const bool exitHookSet = std::atexit(RestoreAtExit) == 0;
  if (!exitHookSet) SetupFailed("atexit");
  shared.saved = saved;
  shared.inputFd = inputFd;
  shared.outputFd = outputFd;
  shared.wakeFd = wakePipe[1];
  UpdateRestoreBytes();
  try {
    InstallHandlers();
  } catch (...) {
    PutBackHandlers();
    throw;
  }
  shared.owner = this;
  setUp = true;
  EnterOurMode();
  CheckSize();
}

void TerminalConsole::Impl::OpenWakePipe() {
  if (pipe(wakePipe) != 0) SetupFailed("pipe");
  for (const int fd : wakePipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

void TerminalConsole::Impl::EnterOurMode() {
  termios raw = shared.saved;
  // Raw input: no echo, no line editing, no signals from Ctrl C, Ctrl Z or
  // Ctrl \, no flow control (Ctrl S and Ctrl Q are editing keys), no CR/LF
  // translation. TCSANOW keeps keys typed ahead.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (SetModes(inputFd, raw) != 0) {
    const int why = errno;
    Restore();
    errno = why;
    SetupFailed("tcsetattr");
  }
  // Alt sends ESC in xterm, its setting saved (XTSAVE) to be put back as it
  // was; the kitty protocol makes Esc unambiguous.
  std::string modes = options.metaSendsEscape ? "\x1b[?1036s\x1b[?1036h" : "";
  if (options.kittyKeyboard) modes += "\x1b[>1u";
  WriteAll(outputFd, modes);
  shared.active = 1;
}

void TerminalConsole::Impl::UpdateRestoreBytes() {
  std::string bytes = "\x1b[0m";
  if (options.kittyKeyboard) bytes += "\x1b[<u";
  if (options.metaSendsEscape) bytes += "\x1b[?1036r";  // XTRESTORE
  if (options.cursorShapes) bytes += options.linuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  if (options.cursorVisibility) bytes += "\x1b[?25h";
  // Leave the cursor on the line under the drawn screen so the shell's prompt
  // does not overwrite it, and give the rows below it the default colours
  // back (the first clear painted the whole window in the screen colours).
  if (renderer.Drawn()) bytes += "\x1b[25;1H\r\n\x1b[J";
  std::memcpy(shared.restore, bytes.data(), bytes.size());
  shared.restoreLength = bytes.size();
  restoreDrawn = renderer.Drawn();
}

void TerminalConsole::Impl::Restore() {
  if (!setUp) return;
  setUp = false;
  RestoreFromSignal();
  PutBackHandlers();
  shared.wakeFd = -1;
  shared.owner = nullptr;
  for (int& fd : wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void TerminalConsole::Impl::ShowNotice(int cols, int rows) {
  // Short lines, so the notice reads whole in a narrow window.
  std::string notice = "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  notice += "Terminal too small: " + std::to_string(cols) + " x " + std::to_string(rows) +
            ".\r\nfieldedit needs at least 80 x 25.\r\nEnlarge the window, or press Ctrl C to quit.\r\n";
  WriteAll(outputFd, notice);
}

void TerminalConsole::Impl::CheckSize() {
  winsize size{};
  const bool known = ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  const bool small = known && (size.ws_col < kCols || size.ws_row < kRows);
  if (small) {
    tooSmall = true;
    ShowNotice(size.ws_col, size.ws_row);
    renderer.Invalidate();
    return;
  }
  tooSmall = false;
}

void TerminalConsole::Impl::Resume() {
  // Continued in the background (bg): the shell keeps the terminal; reading
  // it stops the program again (SIGTTIN) until it is brought back with fg.
  const pid_t foreground = tcgetpgrp(inputFd);
  if (foreground >= 0 && foreground != getpgrp()) return;
  EnterOurMode();
  renderer.Invalidate();
  CheckSize();
  Draw();
}

void TerminalConsole::Impl::Draw() {
  if (!lastScreen || tooSmall || !shared.active) return;
  out.clear();
  renderer.Render(*lastScreen, out);
  if (!out.empty()) WriteAll(outputFd, out);
  if (renderer.Drawn() != restoreDrawn) UpdateRestoreBytes();
}

void TerminalConsole::Impl::DrainWakes() {
  char why[64];
  bool resized = false, resumed = false;
  ssize_t n;
  while ((n = read(wakePipe[0], why, sizeof why)) > 0)
    for (ssize_t i = 0; i < n; ++i) (why[i] == 'w' ? resized : resumed) = true;
  if (resumed) {
    Resume();
  } else if (resized) {
    renderer.Invalidate();
    CheckSize();
    Draw();
  }
}

// A complete key, or the sequence held back once a full escape wait has
// passed with no byte coming. Bytes still waiting to be read always go to
// the decoder first: a program slower than the escape wait never cuts a
// sequence whose rest has already arrived.
std::optional<KeyReport> TerminalConsole::Impl::NextKey() {
  if (tooSmall) return std::nullopt;
  if (auto report = decoder.Next()) return report;
  if (!decoder.PartialDue(KeyDecoder::Clock::now())) return std::nullopt;
  if (InputPending()) {
    TakeInput();
    return NextKey();
  }
  return decoder.Next(true);
}

int TerminalConsole::Impl::PollTimeout(bool wait) const {
  if (!wait) return 0;
  if (tooSmall || !decoder.HasPartial()) return -1;
  const auto left = decoder.EscapeDeadline() - KeyDecoder::Clock::now();
  return static_cast<int>(std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0));
}

// Waits for input or a signal's wake-up; returns whether input was read.
bool TerminalConsole::Impl::AwaitInput(int timeoutMs) {
  pollfd fds[2] = {{inputFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  if (ready < 0 && errno != EINTR) throw TerminalSessionEnded(1, "waiting for the terminal failed");
  if (ready <= 0) return false;
  if (fds[1].revents & POLLIN) DrainWakes();
  if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
  TakeInput();
  return true;
}

bool TerminalConsole::Impl::InputPending() const {
  pollfd in{inputFd, POLLIN, 0};
  return poll(&in, 1, 0) > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR));
}

void TerminalConsole::Impl::TakeInput() {
  char buffer[4096];
  const ssize_t n = read(inputFd, buffer, sizeof buffer);
  if (n > 0) {
    const std::string_view bytes(buffer, static_cast<std::size_t>(n));
    if (tooSmall && bytes.find('\x03') != std::string_view::npos)
      throw TerminalSessionEnded(130, "interrupted while waiting for a terminal of 80 x 25");
    decoder.Feed(bytes, KeyDecoder::Clock::now());
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  throw TerminalSessionEnded(1, n == 0 ? "the terminal's input ended" : "the terminal hung up");
}

// Raw mode at once, so that keys typed while the program starts are neither
// echoed nor turned into line ends; nothing is drawn until the first render.
TerminalConsole::TerminalConsole(int inputFd, int outputFd, TerminalOptions options)
    : impl_(std::make_unique<Impl>(inputFd, outputFd, options)) {
  impl_->EnsureSetUp();
}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Restore() { impl_->Restore(); }

bool TerminalConsole::AreTerminals(int inputFd, int outputFd) { return isatty(inputFd) && isatty(outputFd); }

void TerminalConsole::Present(const ScreenState& screen) {
  impl_->EnsureSetUp();
  impl_->lastScreen = &screen;
  impl_->Draw();
}

void TerminalConsole::Bell() {
  impl_->EnsureSetUp();
  WriteAll(impl_->outputFd, "\a");
}

void TerminalConsole::DiscardTypeAhead() {
  impl_->EnsureSetUp();
  tcflush(impl_->inputFd, TCIFLUSH);
  impl_->decoder.Clear();
}

KeyReport TerminalConsole::ReadKey(bool wait) {
  Impl& t = *impl_;
  t.EnsureSetUp();
  // The caller was busy since the last call: what came meanwhile is in the
  // input queue, and the escape wait counts only time spent watching it.
  if (wait) t.decoder.RestartEscapeWait(KeyDecoder::Clock::now());
  for (;;) {
    if (auto report = t.NextKey()) return *report;
    const bool input = t.AwaitInput(t.PollTimeout(wait));
    if (!wait && !input) return t.NextKey().value_or(KeyReport());
  }
}

}  // namespace fieldedit
