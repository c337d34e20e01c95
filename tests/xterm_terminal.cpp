// SPDX-License-Identifier: MIT
#include "xterm_terminal.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace fieldedit::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBorder = 2;                  // xterm's internalBorder, set below
// Must stay equal to the cursorColor resource below: FindCursor looks for exactly this value and
// ReadScreen skips it when it samples a cell's background.
constexpr unsigned kCursorRgb = 0xFF8000;   // no colour of the VGA palette
constexpr int kDefaultFg = 7, kDefaultBg = 0;  // the foreground and background resources

// A file that cannot be opened reads as an empty string, which WaitForWindow takes as "not there
// yet".
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Inside single quotes the shell leaves everything alone but the quote itself, so that one is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Every resource that decides what the program is told, what the keys send
// and how the screen is shown and printed. The colours are the VGA palette in
// ANSI order, so a pixel's colour names its PC colour.
std::vector<std::string> Resources(const std::string& termName, const std::string& dir) {
  // Two entries carry the reading of the screen. With hold the window outlives the program, so its
  // last screen can still be read. The printer command writes print.part and then renames it, so a
  // file named print is complete as soon as it can be seen.
  std::vector<std::string> resources = {
      "termName: " + termName,
      "utf8: 1",
      "locale: false",
      "geometry: 80x25",
      "faceName: DejaVu Sans Mono",
      "faceSize: 8",
      "internalBorder: " + std::to_string(kBorder),
      "borderWidth: 0",
      "scrollBar: false",
      "toolBar: false",
      "hold: true",
      "cursorBlink: false",
      "cursorColor: #FF8000",
      "foreground: #AAAAAA",
      "background: #000000",
      "boldColors: true",
      "colorBDMode: false",
      "colorBLMode: false",
      "metaSendsEscape: true",
      "eightBitInput: false",
      "backarrowKey: false",
      "modifyFunctionKeys: 2",
      "modifyCursorKeys: 2",
      "sunFunctionKeys: false",
      "oldXtermFKeys: false",
      "ptyInitialErase: true",
      "allowSendEvents: false",
      "printAttributes: 2",
      "printerAutoClose: true",
      "printerFormFeed: false",
      "printerNewLine: true",
      "printerCommand: cat > " + dir + "/print.part && mv " + dir + "/print.part " + dir + "/print",
      // F20, which the program is never sent, prints the screen.
      "VT100.translations: #override <Key>F20: print()",
  };
  // PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round, so PC 1 is ANSI 4
  // and PC 4 is ANSI 1. The bright bit, 8, is the same in both: PC 12 sets color9.
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 16; ++pc) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%06X", VgaRgb(pc));
    resources.push_back("color" + std::to_string(kAnsiOfPc[pc & 7] + (pc & 8)) + ": " + colour);
  }
  return resources;
}

// The pointers lead into the strings of words, which must outlive them and stay unchanged until
// exec has used them. The null at the end is how exec finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Asks with SIGTERM, gives the process about two seconds, then kills it. The caller's pid becomes
// -1, so a second call does nothing. The test for pid <= 0 matters because kill() takes such
// values as process groups, not as one process.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Zero here means the child is still running. If the loop already reaped it, this call fails
  // with -1 instead, and no SIGKILL goes to a number the system may have given to another process.
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// Applies the parameters from left to right, so order counts: "0;1;34" clears the pen, then sets
// bold and foreground 4. Colours stay ANSI indexes here, and ParsePrintedRow turns them into PC
// colours.
void ApplySgr(const std::string& parameters, ScreenCell& pen) {
  std::istringstream in(parameters);
  std::string item;
  while (std::getline(in, item, ';')) {
    const int n = item.empty() ? 0 : std::atoi(item.c_str());
    if (n == 0) pen = ScreenCell{};
    else if (n == 1) pen.bold = true;
    else if (n == 5) pen.blink = true;
    else if (n == 7) pen.reverse = true;
    else if (n >= 30 && n <= 37) pen.fg = n - 30;
    else if (n >= 90 && n <= 97) pen.fg = n - 90 + 8;
    else if (n >= 40 && n <= 47) pen.bg = n - 40;
    else if (n >= 100 && n <= 107) pen.bg = n - 100 + 8;
    else if (n == 39) pen.fg = -1;
    else if (n == 49) pen.bg = -1;
  }
}

// Judges by the lead byte alone: 0xC3 starts two bytes, 0xE2 three. A stray continuation byte
// counts as one, so the parser still moves forward.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// xterm's print of one row, SGR sequences and the characters they colour, as
// cells in PC colours (the pen holds ANSI indexes, or -1 for the defaults).
std::vector<ScreenCell> ParsePrintedRow(const std::string& line) {
  std::vector<ScreenCell> cells;
  ScreenCell pen;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '#') {
      i += 3;  // the line's size attribute (ESC # 5)
    } else if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find_first_of("m", i + 2);
      // A sequence with no closing m ends the row, and the cells read so far are returned.
      if (end == std::string::npos) break;
      ApplySgr(line.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else if (line[i] == '\r') {
      ++i;
    } else {
      const std::size_t length = Utf8Length(static_cast<unsigned char>(line[i]));
      // The pen lasts across characters, so the conversion is done on a copy. For "0;31" before an
      // A, the pen holds ANSI 1 and the cell gets PC 4.
      ScreenCell cell = pen;
      cell.text = line.substr(i, length);
      cell.fg = pen.fg < 0 ? kDefaultFg : PcColourOfAnsi(pen.fg);
      cell.bg = pen.bg < 0 ? kDefaultBg : PcColourOfAnsi(pen.bg);
      cells.push_back(cell);
      i += length;
    }
  }
  return cells;
}

// Built with append: GCC 12 warns (-Wrestrict) about its own inlined
// operator+ on a one-character literal.
std::string DisplayName(int display) { return std::string(1, ':').append(std::to_string(display)); }

// The caller must make sure that four bytes exist at the offset. The cast keeps a byte of 0x80 or
// more from being sign-extended over the bytes already gathered.
unsigned BigEndian32(const std::string& data, std::size_t at) {
  unsigned value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

// The number on a whole line that came through the descriptor within the
// time; nothing when the line did not come or holds no number.
std::optional<int> ReadNumberLine(int fd, int timeoutMs) {
  // One deadline covers all the reads, so a line that comes in pieces gets no extra time for each
  // piece.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string line;
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd wait{fd, POLLIN, 0};
    char buffer[16];
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) != 1) return std::nullopt;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // Zero means the last write end was closed before a line end came, as when the child dies
    // early, so the wait stops at once.
    if (got <= 0) return std::nullopt;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  int number = 0;
  // Parsing stops at the line end, so "99\n" gives 99. The second test below rejects a line that
  // does not start with a number.
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
  if (error != std::errc() || end == line.data()) return std::nullopt;
  return number;
}

// The cursor is the only thing drawn in its colour: the box round those pixels.
ShownCursor FindCursor(const std::vector<unsigned>& pixels, int width, int cellWidth, int cellHeight) {
  ShownCursor cursor;
  if (width <= 0 || cellWidth <= 0 || cellHeight <= 0) return cursor;
  int top = -1, bottom = -1, left = -1;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != kCursorRgb) continue;
    const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
    // Pixels come row by row, so the first match is the top and the last one the bottom. The left
    // edge needs a minimum, as a lower row may start further left.
    if (top < 0) top = y;
    bottom = y;
    left = left < 0 ? x : std::min(left, x);
  }
  if (top < 0) return cursor;
  cursor.visible = true;
  // Rows and columns count from 1. With cells of 6 by 13 pixels, a block whose corner is at x 26,
  // y 28 is in row (28 - 2) / 13 + 1 = 3 and column (26 - 2) / 6 + 1 = 5.
  cursor.row = (top - kBorder) / cellHeight + 1;
  cursor.col = (left - kBorder) / cellWidth + 1;
  // In a cell 13 pixels high, 7 or more rows of cursor colour make a block, and fewer an
  // underline.
  cursor.block = bottom - top + 1 > cellHeight / 2;
  return cursor;
}

}  // namespace

// Each step runs only if the one before it succeeded. A failure does not throw: windowId_ stays
// empty, Ready() is false, and the destructor still cleans up whatever was started.
XtermTerminal::XtermTerminal(const std::string& termName, const std::vector<std::string>& argv) {
  std::string pattern = ::testing::TempDir() + "fieldedit-xterm-XXXXXX";
  // mkdtemp writes the final name over the X's in pattern and returns a pointer into it, so dir_
  // has to take a copy.
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) {
    failure_ = "cannot make a temporary directory";
    return;
  }
  dir_ = made;
  std::ofstream(dir_ + "/no-resources").close();
  if (StartServer() && StartXterm(termName, argv)) WaitForWindow();
}

XtermTerminal::~XtermTerminal() {
  // xterm goes first, as it is a client of the server. The directory goes last, since both
  // processes keep their logs in it.
  Stop(xterm_);
  Stop(server_);
  if (!dir_.empty()) std::system(("rm -rf " + ShellQuoted(dir_)).c_str());
}

bool XtermTerminal::StartServer() {
  int ready[2];
  if (pipe(ready) != 0) {
    failure_ = "cannot make a pipe for Xvfb";
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const int log = open((dir_ + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, 1);
    dup2(log, 2);
    // With no display named, Xvfb takes the first free one under its own
    // lock, so test programs run side by side never meet on one.
    std::vector<std::string> words = {"Xvfb", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
                                      "-displayfd", std::to_string(ready[1])};
    execvp("Xvfb", Pointers(words).data());
    // The child must not return into the test program or run its exit handlers. Its exit also
    // closes the pipe, so the parent learns of a failed exec without waiting out the ten seconds.
    _exit(127);
  }
  // While the parent held its own copy of the write end, the death of Xvfb would never show as end
  // of file. A failed fork ends the same way, with no writer left.
  close(ready[1]);
  // Xvfb writes the display's number and a line end when it takes
  // connections. It may write them apart, and a write into a closed pipe
  // ends it: the whole line is read before the pipe closes.
  const std::optional<int> display = ReadNumberLine(ready[0], 10000);
  close(ready[0]);
  if (!display) {
    // Stop overwrites the pid it is given, so it gets a copy. server_ is set only once the display
    // is known.
    pid_t failed = pid;
    Stop(failed);
    failure_ = "Xvfb did not start: " + ReadFile(dir_ + "/xvfb.log");
    return false;
  }
  server_ = pid;
  display_ = DisplayName(*display);
  return true;
}

bool XtermTerminal::StartXterm(const std::string& termName, const std::vector<std::string>& argv) {
  std::vector<std::string> words = {"xterm", "-class", "FieldeditTestXterm", "-name", "fieldedit-test"};
  for (const std::string& resource : Resources(termName, dir_)) {
    words.push_back("-xrm");
    words.push_back("*" + resource);
  }
  // The shell in between tells where the window is (xterm sets WINDOWID).
  words.insert(words.end(), {"-e", "sh", "-c", "printf %s \"$WINDOWID\" > " + dir_ + "/window; exec \"$@\"", "sh"});
  // The last "sh" above becomes the script's $0, and these words become "$@". The exec replaces
  // the shell with the program, which then runs directly on xterm's terminal.
  words.insert(words.end(), argv.begin(), argv.end());
  // This is the whole environment: execve hands over nothing of the test's own. PATH is there for
  // the commands that are started by bare name, such as sh, cat and mv.
  std::vector<std::string> environment = {
      "DISPLAY=" + display_, "LANG=C.UTF-8", "HOME=" + dir_, "PATH=/usr/bin:/bin",
      // No resource file of the user's or of the machine's is read.
      "XENVIRONMENT=" + dir_ + "/no-resources", "XFILESEARCHPATH=" + dir_ + "/%N", "XUSERFILESEARCHPATH=" + dir_ + "/%N",
      "XAPPLRESDIR=" + dir_};
  xterm_ = fork();
  if (xterm_ == 0) {
    const int log = open((dir_ + "/xterm.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, 1);
    dup2(log, 2);
    execve("/usr/bin/xterm", Pointers(words).data(), Pointers(environment).data());
    _exit(127);
  }
  // True says only that the fork worked. If the exec fails, the child ends with 127 and
  // WaitForWindow notices it.
  return xterm_ > 0;
}

bool XtermTerminal::WaitForWindow() {
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    // The shell creates the file before printf fills it, so the test is for content and not for
    // existence.
    const std::string id = ReadFile(dir_ + "/window");
    if (!id.empty()) {
      // Key and Type name no window, so their events go to whichever has the focus. It is set
      // before windowId_ makes Ready() true.
      Run("xdotool windowfocus --sync " + id);
      windowId_ = id;
      return true;
    }
    if (waitpid(xterm_, nullptr, WNOHANG) == xterm_) {
      // The call above has reaped the process, so the pid is forgotten and the destructor will not
      // signal it.
      xterm_ = -1;
      failure_ = "xterm ended before its window showed on " + display_ + ": " + ReadFile(dir_ + "/xterm.log") +
                 "\nXvfb: " + ReadFile(dir_ + "/xvfb.log");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  failure_ = "xterm's window did not show";
  return false;
}

// Waits for the command to end and returns its standard output. The command goes to the shell as
// it stands, so callers quote any text they put in it.
std::string XtermTerminal::Run(const std::string& command) const {
  std::string output;
  FILE* pipe = popen(("DISPLAY=" + display_ + " " + command).c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

void XtermTerminal::Key(const std::string& keysym) { Run("xdotool key " + ShellQuoted(keysym)); }

// The "--" ends the options, so a text such as "-1.5" is typed and not read as a switch. The delay
// leaves 15 ms between keystrokes.
void XtermTerminal::Type(const std::string& text) { Run("xdotool type --delay 15 -- " + ShellQuoted(text)); }

std::string XtermTerminal::PrintScreen() {
  const std::string path = dir_ + "/print";
  // The earlier print has to go first, or the loop below would find it and return an old screen.
  std::remove(path.c_str());
  Key("F20");
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < deadline) {
    if (access(path.c_str(), F_OK) == 0) return ReadFile(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "";
}

std::vector<unsigned> XtermTerminal::WindowPixels(int& width, int& height) const {
  const std::string path = dir_ + "/window.xwd";
  Run("xwd -silent -id " + windowId_ + " -out " + path);
  const std::string data = ReadFile(path);
  std::vector<unsigned> pixels;
  width = height = 0;
  // The header words read below end at byte 80, so this also keeps BigEndian32 within the data.
  if (data.size() < 100) return pixels;
  const unsigned headerSize = BigEndian32(data, 0), bitsPerPixel = BigEndian32(data, 44);
  const unsigned bytesPerLine = BigEndian32(data, 48), colours = BigEndian32(data, 76);
  // The header itself is big-endian whatever the image is. This word gives the byte order of the
  // pixels, with 0 for least significant byte first.
  const bool lsbFirst = BigEndian32(data, 28) == 0;
  width = static_cast<int>(BigEndian32(data, 16));
  height = static_cast<int>(BigEndian32(data, 20));
  // The pixels follow the header and the colour table, which takes 12 bytes an entry.
  const std::size_t start = headerSize + colours * 12;
  if (bitsPerPixel != 32 || data.size() < start + std::size_t(bytesPerLine) * unsigned(height)) return {};
  pixels.reserve(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows lie bytesPerLine apart, which may be more than width * 4 when they are padded.
      const std::size_t at = start + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
      unsigned value = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        // Bytes are taken from the most significant down: 00 80 FF 00 stored least significant
        // first gives 0x00FF8000, the cursor's colour. The mask below drops the top byte, which is
        // no part of the colour.
        const unsigned byte = static_cast<unsigned char>(data[at + (lsbFirst ? 3 - i : i)]);
        value = value << 8 | byte;
      }
      pixels.push_back(value & 0xFFFFFF);
    }
  return pixels;
}

std::vector<ScreenCell> XtermTerminal::ReadScreen() {
  std::string print = PrintScreen();
  // Without a print nothing is updated, and Cursor() still gives the result of the last successful
  // read.
  if (print.empty()) return {};
  std::vector<ScreenCell> screen(kRows * kCols);
  std::vector<bool> printed(kRows * kCols, false);
  std::istringstream lines(print);
  std::string line;
  for (int row = 0; row < kRows && std::getline(lines, line); ++row) {
    const std::vector<ScreenCell> cells = ParsePrintedRow(line);
    for (std::size_t col = 0; col < cells.size() && col < std::size_t(kCols); ++col) {
      screen[std::size_t(row * kCols) + col] = cells[col];
      printed[std::size_t(row * kCols) + col] = true;
    }
  }
  // What print leaves out is erased: the pixels give its background, and
  // anything drawn there shows as a cell that is not one colour.
  int width = 0, height = 0;
  const std::vector<unsigned> pixels = WindowPixels(width, height);
  // The window is 80 by 25 cells inside a border on each side: a width of 484 gives (484 - 4) / 80
  // = 6. With no picture both sizes come to 0, which the test below catches.
  const int cellWidth = (width - 2 * kBorder) / kCols, cellHeight = (height - 2 * kBorder) / kRows;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) {
      ScreenCell& cell = screen[std::size_t(row * kCols + col)];
      if (printed[std::size_t(row * kCols + col)]) continue;
      cell.text.assign(1, ' ');
      cell.fg = kDefaultFg;
      if (pixels.empty() || cellWidth <= 0 || cellHeight <= 0) {
        cell.bg = -2;
        continue;
      }
      // The cursor's pixels are left out: a block cursor hides the cell.
      const int left = kBorder + col * cellWidth, top = kBorder + row * cellHeight;
      bool seen = false, mixed = false;
      unsigned background = 0;
      for (int y = top; y < top + cellHeight; ++y)
        for (int x = left; x < left + cellWidth; ++x) {
          const unsigned pixel = pixels[std::size_t(y * width + x)];
          if (pixel == kCursorRgb) continue;
          // Comparing with the pixel before is enough: if a cell holds two colours, somewhere in
          // the scan one follows the other.
          mixed = mixed || (seen && pixel != background);
          background = pixel;
          seen = true;
        }
      if (mixed) cell.text.assign(1, '?');
      // An underline cursor leaves the upper pixels to sample, so the background is still found.
      // Only a cell covered entirely gets -2.
      cell.bg = seen ? PcColourOfRgb(background) : -2;
    }
  cursor_ = FindCursor(pixels, width, cellWidth, cellHeight);
  return screen;
}

}  // namespace fieldedit::testing
