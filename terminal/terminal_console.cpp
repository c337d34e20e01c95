// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/terminal.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/terminal/key_decoder.hpp>
#include <fieldedit/terminal/renderer.hpp>
#include "session_recorder.hpp"
#include "signals.hpp"

namespace fieldedit {
namespace {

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

// A burst of SIGWINCH (a multiplexer re-attaching, a window manager's
// resize, a program signalling its group) is one change: the terminal's
// size is taken, and the screen laid out and drawn, once no further one has
// come for this long. A live resize sends one per frame of the window
// manager (16 ms at 60 Hz), so each of its steps still shows.
constexpr auto kResizeSettle = std::chrono::milliseconds(10);

std::string SizeText(ScreenSize size) { return std::to_string(size.cols) + " x " + std::to_string(size.rows); }

// A shape set during the run must be given back at its end; where nothing
// gives the terminal's own shape back, the program leaves it alone.
bool SetsCursorShapes(const TerminalOptions& options) {
  return options.cursorShapes && !options.cursorShapeReset.empty();
}

// The name the process was started by (its file name, as a shell's messages
// give it), for a program that did not name itself.
std::string ProcessName() {
#if defined(__linux__)
  return program_invocation_short_name;
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
  return getprogname();
#else
  return "This program";
#endif
}

}  // namespace

struct TerminalConsole::Impl {
  Impl(int in, int outFd, TerminalOptions opts)
      : inputFd(in),
        outputFd(outFd),
        options(opts),
        decoder(opts.utf8, std::chrono::milliseconds(opts.escapeWaitMs)),
        renderer(RenderOptions{opts.utf8, opts.trueColour, opts.backgroundErase, opts.linuxConsole, opts.colours,
                               opts.eraseChars, SetsCursorShapes(opts), opts.cursorVisibility, opts.lineColumnMoves,
                               opts.repeat, opts.decGraphics, opts.insertDelete, opts.repeatNonAscii}),
        recorder(opts.recordFile.empty() ? nullptr : std::make_unique<SessionRecorder>(opts.recordFile)) {}

  void EnsureSetUp();
  void OpenWakePipe();
  void EnterOurMode();
  void UpdateRestoreBytes();
  void Restore();
  bool LeavesScreenAbove() const { return renderer.Drawn() && !tooSmall; }
  bool ReadTerminalSize();
  void HeardResize();
  void TerminalResized();
  bool TooSmallFor(ScreenSize screen) const {
    return terminalSize && (terminalSize->cols < screen.cols || terminalSize->rows < screen.rows);
  }
  void CheckSize(ScreenSize screen);
  void TakeTypeAhead();
  ScreenSize ScreenShown() const { return lastScreen ? lastScreen->Size() : ScreenSize{}; }
  void Resume();
  void ShowNotice(ScreenSize terminal, ScreenSize screen);
  void Draw();
  std::optional<KeyReport> NextKey();
  int PollTimeout(bool wait) const;
  bool AwaitInput(int timeoutMs);
  bool InputPending() const;
  void TakeInput();
  void DrainWakes();
  void Send(std::string_view bytes);
  void StartRecording();

  int inputFd, outputFd;
  TerminalOptions options;
  KeyDecoder decoder;
  Renderer renderer;
  bool setUp = false;
  // The terminal has fewer rows or columns than the screen: a notice shows
  // instead. Keys typed before it showed wait until the terminal is large
  // enough; those typed while it shows are not the hidden screen's.
  bool tooSmall = false;
  bool noticeShown = false;
  bool restoreUnderScreen = false;  // the restore bytes leave the cursor under the drawn screen
  int restoreRows = kRows;  // the screen's height the restore bytes leave the cursor under
  std::optional<ScreenSize> terminalSize;  // unknown when the terminal does not tell
  // The terminal changed size: the next key report is the resize report,
  // and the next frame is drawn even under type-ahead.
  bool resizePending = false;
  bool sizeChanged = false;
  // The last SIGWINCH of a burst not yet taken.
  std::optional<KeyDecoder::Clock::time_point> resizeHeard;
  // The screen of the Console that presented last; it outlives every call
  // that can repaint (a Console owns its screen and this backend).
  const ScreenState* lastScreen = nullptr;
  // A frame held back while keys were waiting: drawn before the program
  // waits or rings the bell.
  bool framePending = false;
  int wakePipe[2] = {-1, -1};
  std::string out;
  // Null unless the session is recorded: the only cost then is this test.
  std::unique_ptr<SessionRecorder> recorder;
};

void TerminalConsole::Impl::Send(std::string_view bytes) {
  WriteAll(outputFd, bytes);
  if (recorder) recorder->Output(bytes);
}

void TerminalConsole::Impl::StartRecording() {
  const char* term = std::getenv("TERM");
  if (recorder) recorder->Start(terminalSize.value_or(ScreenSize{}), term ? term : "");
}

void TerminalConsole::Impl::EnsureSetUp() {
  if (setUp) return;
  // The signal handlers serve one terminal: the process has only one.
  if (signalShared.owner && signalShared.owner != this)
    throw std::logic_error("fieldedit: another TerminalConsole is in use; restore it before setting up this one");
  // Everything that can fail comes before the terminal is marked in use.
  termios saved{};
  if (tcgetattr(inputFd, &saved) != 0) SetupFailed("tcgetattr (is the input a terminal?)");
  OpenWakePipe();
  InstallExitHook();
  signalShared.saved = saved;
  signalShared.inputFd = inputFd;
  signalShared.outputFd = outputFd;
  signalShared.wakeFd = wakePipe[1];
  UpdateRestoreBytes();
  try {
    InstallHandlers();
  } catch (...) {
    PutBackHandlers();
    throw;
  }
  signalShared.owner = this;
  setUp = true;
  EnterOurMode();
  ReadTerminalSize();
  StartRecording();
}

void TerminalConsole::Impl::OpenWakePipe() {
  if (pipe(wakePipe) != 0) SetupFailed("pipe");
  for (const int fd : wakePipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

void TerminalConsole::Impl::EnterOurMode() {
  termios raw = signalShared.saved;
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
  // The alternate screen, where the program takes it; keypad-transmit mode,
  // as curses programs run: some terminals (st) send
  // their editing keys in the standard forms only there. Alt sends ESC in
  // xterm, its setting saved (XTSAVE) to be put back as it was; the kitty
  // protocol makes Esc unambiguous.
  std::string modes = (options.alternateScreen ? "\x1b[?1049h" : "") + options.keypadOn;
  if (options.metaSendsEscape) modes += "\x1b[?1036s\x1b[?1036h";
  if (options.kittyKeyboard) modes += "\x1b[>1u";
  Send(modes);
  signalShared.active = 1;
}

void TerminalConsole::Impl::UpdateRestoreBytes() {
  std::string bytes = "\x1b[0m" + options.keypadOff;
  if (options.decGraphics) bytes += "\x1b(B";  // the shell's text in ASCII again
  if (options.kittyKeyboard) bytes += "\x1b[<u";
  if (options.metaSendsEscape) bytes += "\x1b[?1036r";  // XTRESTORE
  if (SetsCursorShapes(options)) bytes += options.cursorShapeReset;
  if (options.cursorVisibility) bytes += "\x1b[?25h";
  // On the main screen, leave the cursor on the line under the drawn screen
  // so the shell's prompt does not overwrite it, and give the rows below it
  // the default colours back (the first clear painted the whole window in
  // the screen colours); a notice leaves the cursor under itself. The
  // alternate screen is left blank, with the cursor home: tmux, leaving it
  // at another size than it was entered at, fits it to the old size first
  // and keeps what does not fit (the rows above a cursor low down) above
  // the shell's screen; a terminal without one (GNU screen with altscreen
  // off) is left clear.
  restoreRows = ScreenShown().rows;
  restoreUnderScreen = LeavesScreenAbove();
  if (options.alternateScreen)
    bytes += "\x1b[H\x1b[2J\x1b[?1049l";
  else if (restoreUnderScreen)
    bytes += "\x1b[" + std::to_string(restoreRows) + ";1H\r\n\x1b[J";
  // Only a keypad string a caller made absurdly long could overrun the buffer.
  bytes.resize(std::min(bytes.size(), sizeof signalShared.restore));
  std::memcpy(signalShared.restore, bytes.data(), bytes.size());
  signalShared.restoreLength = bytes.size();
}

void TerminalConsole::Impl::Restore() {
  if (!setUp) return;
  // A frame held back for a key wait is not drawn here: the Console whose
  // screen it is may be gone already, and an explicit Flush draws at once.
  framePending = false;
  setUp = false;
  if (recorder && signalShared.active) {
    recorder->Output(std::string_view(signalShared.restore, signalShared.restoreLength));
    recorder->Flush();
  }
  RestoreFromSignal();
  PutBackHandlers();
  signalShared.wakeFd = -1;
  signalShared.owner = nullptr;
  for (int& fd : wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void TerminalConsole::Impl::ShowNotice(ScreenSize terminal, ScreenSize screen) {
  // Short lines, so the notice reads whole in a narrow window.
  std::string notice = options.decGraphics ? "\x1b(B\x1b[0m\x1b[H\x1b[2J\x1b[?25l" : "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  const std::string name = options.programName.empty() ? ProcessName() : options.programName;
  notice += "Terminal too small: " + SizeText(terminal) + ".\r\n" + name + " needs at least " + SizeText(screen) +
            ".\r\nEnlarge the window, or press Ctrl C to quit.\r\n";
  Send(notice);
}

// Returns whether the size changed.
bool TerminalConsole::Impl::ReadTerminalSize() {
  winsize size{};
  const bool known = ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  const std::optional<ScreenSize> now =
      known ? std::optional<ScreenSize>(ScreenSize{size.ws_col, size.ws_row}) : std::nullopt;
  const bool changed = now != terminalSize;
  terminalSize = now;
  if (changed && now && recorder && setUp) recorder->Resize(*now);
  return changed;
}

// Only flags for the key wait: the Console hears of the new size through the
// resize report and presents again, a console that follows the terminal at
// its new size, and that frame checks the size and repaints.
void TerminalConsole::Impl::TerminalResized() {
  ReadTerminalSize();
  renderer.Invalidate();
  // Keys read with the resize were typed at the new size: at the screen,
  // once it fits again.
  tooSmall = tooSmall && TooSmallFor(ScreenShown());
  noticeShown = false;
  resizePending = true;
  sizeChanged = true;
}

// The notice shows once for each size that is too small; the screen is
// repainted whole when the terminal is large enough again, over the notice
// also before the program's first clear.
void TerminalConsole::Impl::CheckSize(ScreenSize screen) {
  const bool small = TooSmallFor(screen);
  const bool showNotice = small && !noticeShown;
  if (showNotice) TakeTypeAhead();
  noticeShown = small;
  tooSmall = small;
  if (!showNotice) return;
  ShowNotice(*terminalSize, screen);
  renderer.RepaintWhole();
  UpdateRestoreBytes();
}

// Keys that reached the terminal before the notice shows were typed at the
// screen the user saw: they wait for it.
void TerminalConsole::Impl::TakeTypeAhead() {
  while (InputPending()) TakeInput();
}

void TerminalConsole::Impl::Resume() {
  // Continued in the background (bg): the shell keeps the terminal; reading
  // it stops the program again (SIGTTIN) until it is brought back with fg.
  const pid_t foreground = tcgetpgrp(inputFd);
  if (foreground >= 0 && foreground != getpgrp()) return;
  EnterOurMode();
  // The shell had the terminal: on the alternate screen it comes back blank,
  // on the main one it shows the shell's lines.
  renderer.RepaintWhole();
  noticeShown = false;
  if (ReadTerminalSize()) TerminalResized();
  Draw();
}

void TerminalConsole::Impl::Draw() {
  framePending = false;
  if (!lastScreen || !signalShared.active) return;
  sizeChanged = false;
  CheckSize(lastScreen->Size());
  if (tooSmall) return;
  out.clear();
  renderer.SetTerminalWidth(terminalSize ? terminalSize->cols : 0);
  renderer.Render(*lastScreen, out);
  if (!out.empty()) Send(out);
  if (LeavesScreenAbove() != restoreUnderScreen || lastScreen->Height() != restoreRows) UpdateRestoreBytes();
}

void TerminalConsole::Impl::DrainWakes() {
  char why[64];
  bool resized = false, resumed = false;
  ssize_t n;
  while ((n = read(wakePipe[0], why, sizeof why)) > 0)
    for (ssize_t i = 0; i < n; ++i) (why[i] == 'w' ? resized : resumed) = true;
  if (resized) HeardResize();
  if (resumed) Resume();
}

// The size is read at once, so that keys typed at a terminal that has just
// grown large enough are the screen's; the rest waits for the burst's end.
void TerminalConsole::Impl::HeardResize() {
  resizeHeard = KeyDecoder::Clock::now();
  ReadTerminalSize();
  tooSmall = tooSmall && TooSmallFor(ScreenShown());
}

// A complete key, or the sequence held back once a full escape wait has
// passed with no byte coming. Bytes still waiting to be read always go to
// the decoder first: a program slower than the escape wait never cuts a
// sequence whose rest has already arrived.
std::optional<KeyReport> TerminalConsole::Impl::NextKey() {
  if (resizeHeard) {
    // Keys wait for the screen laid out at the new size.
    if (KeyDecoder::Clock::now() - *resizeHeard < kResizeSettle) return std::nullopt;
    resizeHeard.reset();
    TerminalResized();
  }
  if (resizePending) {
    resizePending = false;
    return ExtendedKey(scan::kResize);
  }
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
  KeyDecoder::Clock::time_point deadline;
  if (resizeHeard)
    deadline = *resizeHeard + kResizeSettle;
  else if (!tooSmall && decoder.HasPartial())
    deadline = decoder.EscapeDeadline();
  else
    return -1;
  const auto left = deadline - KeyDecoder::Clock::now();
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
    if (recorder) recorder->Input(bytes);
    if (tooSmall && bytes.find('\x03') != std::string_view::npos)
      throw TerminalSessionEnded(130, "interrupted while waiting for a terminal of " + SizeText(ScreenShown()));
    // Typed at the notice, not at the screen it hides: dropped.
    if (!tooSmall) decoder.Feed(bytes, KeyDecoder::Clock::now());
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

void TerminalConsole::PresentBeforeKeyWait(const ScreenState& screen) {
  impl_->EnsureSetUp();
  impl_->lastScreen = &screen;
  // A screen larger than the terminal holds the keys back from the first
  // frame on, drawn or held.
  impl_->CheckSize(screen.Size());
  // Under type-ahead only the frame before the program waits is seen: one
  // for each key would be overdrawn at once by the next. The key wait that
  // follows draws it before it blocks.
  if (!impl_->sizeChanged && (impl_->decoder.HasPartial() || impl_->InputPending()))
    impl_->framePending = true;
  else
    impl_->Draw();
}

void TerminalConsole::Bell() {
  impl_->EnsureSetUp();
  if (impl_->framePending) impl_->Draw();
  impl_->Send("\a");
}

std::optional<ScreenSize> TerminalConsole::ViewSize() {
  impl_->EnsureSetUp();
  return impl_->terminalSize;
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
    const int timeout = t.PollTimeout(wait);
    if (timeout != 0 && t.framePending) t.Draw();
    // The user sees the screen now: the recording holds it, whatever follows.
    if (timeout < 0 && t.recorder) t.recorder->Flush();
    const bool input = t.AwaitInput(timeout);
    if (!wait && !input) return t.NextKey().value_or(KeyReport());
  }
}

}  // namespace fieldedit
