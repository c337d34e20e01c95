// SPDX-License-Identifier: MIT
#include "pty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <fieldedit/console/cp437.hpp>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace fieldedit::testing {

// Runs a program on a pseudo-terminal and shows its output on a libvterm screen, so that tests can
// inspect cells, cursor and terminal modes. Start creates the pty and the processes; after that
// the program's output reaches the screen only through ReadSome, so a call such as Settle or
// WaitFor must run before the screen is inspected. libvterm reports cursor changes and bells to
// these callbacks, which find their PtyTerminal through the user pointer. Rows and columns count
// from 1, and colours are PC numbers, with -1 for the terminal's default and -2 for no match.
struct PtyCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  // libvterm's answers to the program's queries go back as typed input.
  static void Answer(const char* bytes, size_t length, void* user) {
    const int master = static_cast<PtyTerminal*>(user)->master_;
    if (master >= 0 && write(master, bytes, length) < 0) return;
  }
};

// The VGA palette, which the program uses in 24-bit colour.
constexpr unsigned kVgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

unsigned VgaRgb(int pcColour) { return kVgaRgb[pcColour & 15]; }

// Only an exact palette value matches: 0xAA5500 gives 6, while 0xAA5501 gives -2.
int PcColourOfRgb(unsigned rgb) {
  for (int pc = 0; pc < 16; ++pc)
    if (kVgaRgb[pc] == rgb) return pc;
  return -2;
}

// ANSI and PC numbers swap the red and blue bits, so ANSI 1 (red) becomes 4. The bright half keeps
// its offset of 8: ANSI 9 becomes 7 & 9 = 1, then 4 + 8 = 12.
int PcColourOfAnsi(int index) {
  static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (index < 0 || index >= 16) return -2;
  return kPcOfAnsi[index & 7] + (index >= 8 ? 8 : 0);
}

namespace {

using Clock = std::chrono::steady_clock;

int PcColour(const VTermColor& colour, bool foreground) {
  // The default test comes first because libvterm marks a default colour with a flag on top of an
  // RGB or indexed value, which the later tests would accept as an explicit colour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_RGB(&colour))
    return PcColourOfRgb(static_cast<unsigned>(colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue));
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
  return PcColourOfAnsi(colour.indexed.idx);
}

// The program gets a small fixed environment instead of the test's own. Since execve does not
// search PATH, argv[0] has to be a usable path.
[[noreturn]] void Exec(int slave, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  // A slave numbered 0 to 2 is itself one of the standard descriptors and must stay open.
  if (slave > 2) close(slave);
  std::vector<std::string> envStrings = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  for (const auto& extra : env) {
    const std::size_t equals = extra.find('=');
    // An entry without '=' only removes a variable: for "LANG", find gives npos, substr keeps the
    // whole word and the key is "LANG=". The '=' in the key keeps it from matching longer names
    // such as LANGUAGE.
    const std::string key = extra.substr(0, equals) + "=";
    std::erase_if(envStrings, [&key](const std::string& e) { return e.rfind(key, 0) == 0; });
    if (equals != std::string::npos) envStrings.push_back(extra);
  }
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // These pointers refer to the strings' own storage, so envStrings must not change from here on.
  for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // An ignored signal stays ignored across execve, so an inherited setting has to be undone here.
  signal(SIGTTOU, SIG_DFL);
  execve(args[0], args.data(), envp.data());
  // _exit skips the exit handlers and stdio buffers copied from the test process by fork.
  _exit(127);
}

// Waits for the program, letting it stop and continue, and ends the same way.
[[noreturn]] void MirrorExit(pid_t program) {
  int status = 0;
  while (waitpid(program, &status, WUNTRACED | WCONTINUED) == program) {
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
      // Dying of the same signal gives the leader's parent the same kind of wait status; the _exit
      // below is reached only if the signal did not end the process.
      signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
      _exit(128 + WTERMSIG(status));
    }
  }
  _exit(127);
}

}  // namespace

PtyTerminal::PtyTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps a pointer to this table, so it has to outlive the constructor. Instances can
  // share it because the object is passed separately, as this.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &PtyCallbacks::SetTermProp;
  callbacks.bell = &PtyCallbacks::Bell;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset follows the callback setup so that the initial cursor visibility and shape are
  // reported to this object.
  vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  // A status_ other than -1 means WaitExit has reaped the leader, whose pid may since belong to
  // another process.
  if (leader_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    kill(leader_, SIGKILL);
    waitpid(leader_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  vterm_free(vt_);
}

// Until this is called, queries from the program, such as one for the cursor position, get no
// reply.
void PtyTerminal::AnswerQueries() { vterm_output_set_callback(vt_, &PtyCallbacks::Answer, this); }

void PtyTerminal::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  // This is the baseline for ModesRestored, so it is taken before any child can change the modes.
  tcgetattr(slave_, &before_);
  // Like a job-control shell: a session leader that owns the terminal, and
  // the program in a foreground process group of its own, so that job control
  // signals (SIGTSTP) stop it as they would under a shell.
  int pidPipe[2];
  if (pipe(pidPipe) != 0) throw std::runtime_error("pipe failed");
  leader_ = fork();
  if (leader_ == 0) {
    close(pidPipe[0]);
    close(master_);
    // Only a session leader without a controlling terminal can acquire one, so setsid has to
    // precede TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    // This pipe holds the program back until its group is in the foreground; otherwise it could
    // touch the terminal too early and be stopped by SIGTTIN or SIGTTOU.
    int ready[2];
    if (pipe(ready) != 0) _exit(127);
    const pid_t program = fork();
    if (program == 0) {
      // With its own copy of the write end closed, the program reads end of file if the leader
      // dies, instead of waiting forever.
      close(ready[1]);
      setpgid(0, 0);
      char go;
      if (read(ready[0], &go, 1) != 1) _exit(127);
      close(master_);
      Exec(slave_, argv, env);
    }
    // Parent and child both set the group, so it exists before tcsetpgrp whichever of them runs
    // first.
    setpgid(program, program);
    // A background process that changes the foreground group gets SIGTTOU, which would stop the
    // leader. It is ignored only after the fork, so the program does not inherit this.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(slave_, program);
    [[maybe_unused]] const ssize_t written = write(ready[1], "g", 1);
    [[maybe_unused]] const ssize_t told = write(pidPipe[1], &program, sizeof program);
    MirrorExit(program);
  }
  // Once this copy is closed, a leader that exits before forking the program causes end of file
  // and the exception below, not a hang.
  close(pidPipe[1]);
  if (read(pidPipe[0], &pid_, sizeof pid_) != sizeof pid_) throw std::runtime_error("the program did not start");
  close(pidPipe[0]);
  // A blocking write could deadlock with a program that is itself blocked on unread output; Send
  // relies on EAGAIN to switch to reading.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      ReadSome(5);  // let the program drain its input while we read its output
    } else {
      return;
    }
  }
}

// Does at most one read, and returns false on a timeout as well as on an error or end of file. The
// raw bytes are kept too, because TerminalRestored searches them for escape sequences.
bool PtyTerminal::ReadSome(int timeoutMs) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeoutMs) <= 0) return false;
  char buffer[8192];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
  return true;
}

// These bytes go to the emulator alone and are not added to output_, so TerminalRestored does not
// see them.
void PtyTerminal::Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

// Row r of the terminal is compared with model row r + scrolled. With a height of 25 and scrolled
// 1, rows 1 to 24 are checked against 2 to 25. An empty result means no difference; after five
// reported cells the text ends in "...".
std::string ScreenDifference(const PtyTerminal& pty, const ScreenState& model, int scrolled) {
  std::string differences;
  int shown = 0;
  for (int r = 1; r <= model.Height() - scrolled; ++r)
    for (int c = 1; c <= model.Width(); ++c) {
      const Cell want = model.At(r + scrolled, c);
      const ScreenCell got = pty.CellAt(r, c);
      const std::string glyph(Cp437Utf8(want.code));
      const std::string text = got.text.empty() ? " " : got.text;
      // A blank shows its background only: its foreground is not compared.
      const bool sameFg = got.fg == (want.attr & 15) || (glyph == " " && !got.blink);
      // The attribute holds foreground in bits 0 to 3, background in 4 to 6 and blink in 7: 0x9E
      // is foreground 14, background 1, blinking.
      if (text == glyph && sameFg && got.bg == ((want.attr >> 4) & 7) && got.blink == ((want.attr & 128) != 0))
        continue;
      if (++shown > 5) return differences + "...\n";
      differences += "cell " + std::to_string(r) + "," + std::to_string(c) + ": got '" + text + "' fg " +
                     std::to_string(got.fg) + " bg " + std::to_string(got.bg) + (got.blink ? " blink" : "") +
                     ", want '" + glyph + "' attr " + std::to_string(want.attr) + "\n";
    }
  return differences;
}

std::string OutsideDifference(const PtyTerminal& pty, ScreenSize screen) {
  std::optional<int> background;
  // For a 25 by 80 screen in a 30 by 100 terminal this visits columns 81 to 100 of rows 1 to 25,
  // then all of rows 26 to 30. The first cell visited sets the background the others must share.
  for (int r = 1; r <= pty.Rows(); ++r)
    for (int c = r <= screen.rows ? screen.cols + 1 : 1; c <= pty.Cols(); ++c) {
      const ScreenCell got = pty.CellAt(r, c);
      if (!background) background = got.bg;
      if ((got.text.empty() || got.text == " ") && got.bg == *background) continue;
      return "outside the screen, cell " + std::to_string(r) + "," + std::to_string(c) + ": '" + got.text + "' bg " +
             std::to_string(got.bg) + ", want a blank in bg " + std::to_string(*background) + "\n";
    }
  return "";
}

void PtyTerminal::Settle(int quietMs, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Ends after quietMs without output; the timeout is checked only between reads, so the last one
  // may run past it.
  while (Clock::now() < end && ReadSome(quietMs)) {
  }
}

bool PtyTerminal::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!condition()) {
    if (Clock::now() >= end) return false;
    ReadSome(20);
  }
  return true;
}

bool PtyTerminal::WaitForText(int row, std::string_view text, int timeoutMs) {
  return WaitFor([&] { return RowText(row).find(text) != std::string::npos; }, timeoutMs);
}

// Returns the raw wait status, to be decoded with WIFEXITED and the like, or -1 on timeout. It
// waits for the leader, which ends the way the program did, and keeps reading because a program
// blocked on a full pty could not exit.
int PtyTerminal::WaitExit(int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(leader_, &status, WNOHANG) == leader_) {
      status_ = status;
      while (ReadSome(20)) {
      }
      return status;
    }
    ReadSome(10);
  }
  return -1;
}

void PtyTerminal::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // The emulator is resized before the program is told, so that what it redraws lands on a screen
  // of the new size.
  vterm_set_size(vt_, rows, cols);
  ResizeProgramOnly(rows, cols);
}

void PtyTerminal::ResizeProgramOnly(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // Setting a new size makes the kernel send SIGWINCH to the foreground group, while the emulator
  // keeps its old size.
  ioctl(master_, TIOCSWINSZ, &size);
}

bool ProcessStopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The process name stands in parentheses and may itself contain ')' or spaces, so the state
  // letter is found after the last ')'. No such process leaves the line empty and gives false.
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

bool PtyTerminal::Stopped() const { return ProcessStopped(pid_); }

ScreenCell PtyTerminal::CellAt(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  ScreenCell out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) out.text += EncodeUtf8(cell.chars[i]);
  out.fg = PcColour(cell.fg, true);
  out.bg = PcColour(cell.bg, false);
  // Bold counts as the bright half of the palette: colour 4 in bold is reported as 12.
  if (cell.attrs.bold && out.fg >= 0 && out.fg < 8) out.fg += 8;
  out.blink = cell.attrs.blink;
  out.bold = cell.attrs.bold;
  out.reverse = cell.attrs.reverse;
  return out;
}

// Untouched cells become spaces. A glyph can take several UTF-8 bytes, so an offset in the result
// is not always a column.
std::string PtyTerminal::RowText(int row) const {
  std::string line;
  for (int col = 1; col <= cols_; ++col) {
    const std::string text = CellAt(row, col).text;
    line += text.empty() ? " " : text;
  }
  return line;
}

std::string PtyTerminal::TextAt(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length; ++c) {
    const std::string cell = CellAt(row, c).text;
    text += cell.empty() ? " " : cell;
  }
  return text;
}

int PtyTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtyTerminal::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

termios PtyTerminal::Modes() const {
  termios now{};
  // The slave side stays open in this object, so the modes can still be read after the program has
  // ended.
  tcgetattr(slave_, &now);
  return now;
}

void PtyTerminal::SetModes(const termios& modes) { tcsetattr(slave_, TCSANOW, &modes); }

bool PtyTerminal::ModesRestored() const {
  const termios now = Modes();
  // Fields are compared one by one, which leaves the line speeds out.
  return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_lflag == before_.c_lflag &&
         now.c_cflag == before_.c_cflag && std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
}

bool PtyTerminal::TerminalRestored(std::string_view shapeReset) const {
  // Every DECSCUSR ends in " q": the last one sent must be the reset.
  const auto lastShape = output_.rfind(" q");
  // With a 5-byte reset and the last " q" at offset 12, end is 14 and bytes 9 to 13 are compared.
  // Without any " q" the value is meaningless, but the first test below then decides.
  const std::size_t end = lastShape + 2;
  const bool defaultShape =
      lastShape == std::string::npos ||
      (end >= shapeReset.size() && output_.compare(end - shapeReset.size(), shapeReset.size(), shapeReset) == 0);
  // Keypad-transmit mode, where the program set it, reset after.
  const auto keypadOn = output_.rfind("\x1b[?1h"), keypadOff = output_.rfind("\x1b[?1l");
  const bool keypadReset = keypadOn == std::string::npos || (keypadOff != std::string::npos && keypadOff > keypadOn);
  return ModesRestored() && cursorVisible_ && defaultShape && keypadReset;
}

std::string PtyTerminal::Dump() const {
  std::string out = "\n";
  // The bar marks where each row ends, which makes trailing blanks visible in a failure message.
  for (int row = 1; row <= rows_; ++row) out += RowText(row) + "|\n";
  out += "cursor " + std::to_string(CursorRow()) + "," + std::to_string(CursorCol()) +
         (cursorVisible_ ? " visible" : " hidden") + "\n";
  return out;
}

}  // namespace fieldedit::testing
