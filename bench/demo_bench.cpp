// SPDX-License-Identifier: MIT
// End-to-end benchmark: runs fieldedit-demo in a real pty through its whole
// run (field travel, typing, cursor keys, Backspace, every Ctrl-F command, the
// four windows) and reports, per key class, the bytes the program wrote and
// the CPU it used, against the bytes of the screen cells that changed.
//
//   demo_bench [path-to-fieldedit-demo]
//   demo_bench --callgrind [path]   user-space instructions per typed character
//                                   and per field change, by difference of runs
//                                   under valgrind
//   demo_bench --type-ahead [path...]  100,000 keys sent at once to each program:
//                                   keys per second and bytes written
//   demo_bench --hot-code FILE [path]  runs the demo's script under callgrind and
//                                   writes the linker script that places the
//                                   functions it ran first (demo/hot_code.ld),
//                                   from a demo linked without that order
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/screen/window.hpp>
#include <fieldedit/terminal/renderer.hpp>

#include "pty_terminal.hpp"

using fieldedit::testing::PtyTerminal;
using fieldedit::testing::ScreenCell;

namespace {

struct Step {
  std::string label;
  std::string bytes;
};

const std::string kDown = "\x1b[B", kUp = "\x1b[A", kLeft = "\x1b[D", kRight = "\x1b[C";
const std::string kHome = "\x1b[H", kEnd = "\x1b[F", kPgUp = "\x1b[5~", kPgDn = "\x1b[6~";
const std::string kIns = "\x1b[2~", kDel = "\x1b[3~", kCtrlHome = "\x1b[1;5H", kCtrlEnd = "\x1b[1;5F";

std::vector<Step> Script() {
  std::vector<Step> s;
  auto add = [&s](const std::string& label, const std::string& bytes, int times = 1) {
    for (int i = 0; i < times; ++i) s.push_back({label, bytes});
  };
  auto type = [&](const std::string& text) {
    for (const char ch : text) add("type", std::string(1, ch));
  };
  add("field", kDown);
  type("abcdefghijklmnopqrst");
  add("move 1", kLeft, 5);
  add("move 1", kRight, 5);
  add("move 1", "\x13", 2);  // Ctrl S
  add("move 1", "\x04", 2);  // Ctrl D
  add("move far", kHome);
  add("move far", kEnd);
  add("move far", kCtrlHome);
  add("move far", kCtrlEnd);
  add("bksp", "\x7f", 3);
  add("del", kCtrlHome);
  add("del", kDel, 2);
  add("ins", kIns);
  type("XY");
  add("ins", kIns);
  add("ctrl-f4", "\x1b[1;5S");
  add("field", kDown, 6);
  add("field", kUp, 7);
  add("field", kDown, 7);
  add("field", kPgUp);
  add("field", kPgDn);
  add("field", "\x05", 3);  // Ctrl E
  add("field", "\x18", 1);  // Ctrl X
  add("field", kPgUp);
  add("field", kDown);
  add("ctrl-f6", "\x1b[17;5~");  // centres field 2 and moves on
  add("field", kUp);
  add("ctrl-f3", "\x1b[1;5R");
  add("ctrl-f5", "\x1b[15;5~");
  add("field", kPgDn);
  add("end", "\r");
  add("window", " ", 4);
  return s;
}

long long ChildCpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}

long long StatusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
  return -1;
}

// The screen as cells, to count what a step changed.
std::vector<ScreenCell> Snapshot(const PtyTerminal& pty) {
  std::vector<ScreenCell> cells;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) cells.push_back(pty.CellAt(r, c));
  return cells;
}

// Bytes of the glyphs of the cells that differ: the least any renderer that
// writes each changed cell must send.
std::size_t ChangedCellBytes(const std::vector<ScreenCell>& before, const std::vector<ScreenCell>& after) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const auto& a = before[i];
    const auto& b = after[i];
    if (a.text != b.text || a.fg != b.fg || a.bg != b.bg || a.blink != b.blink)
      bytes += b.text.empty() ? 1 : b.text.size();
  }
  return bytes;
}

struct ClassFigures {
  std::vector<std::size_t> bytes;
  std::vector<std::size_t> cellBytes;
  std::vector<double> cpuUs;
};

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[v.size() / 2];
}

// Runs the demo under callgrind with the given keys and returns its total
// instruction count, or -1.
long long CallgrindRun(const std::string& demo, const std::vector<std::string>& keys, const std::string& outFile,
                       const std::string& option = "--demangle=yes") {
  PtyTerminal pty;
  pty.Start({"/usr/bin/valgrind", "--tool=callgrind", option, "--callgrind-out-file=" + outFile, demo});
  if (!pty.WaitForText(23, "Ctrl F6 to centre text", 60000)) return -1;
  pty.Settle(300);
  for (const auto& key : keys) {
    pty.Send(key);
    pty.Settle(300);
  }
  if (pty.WaitExit(60000) == -1) return -1;
  std::ifstream in(outFile);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("summary:", 0) == 0) return std::stoll(line.substr(8));
  return -1;
}

// A base run (field 2, PgDn, Enter, the four windows) and runs with keys
// added after the first Down: the difference per added key.
int CallgrindPerKey(const std::string& demo) {
  const std::vector<std::string> base = {kDown, kPgDn, "\r", " ", " ", " ", " "};
  auto with = [&base](const std::vector<std::string>& added) {
    std::vector<std::string> keys = base;
    keys.insert(keys.begin() + 1, added.begin(), added.end());
    return keys;
  };
  std::vector<std::string> typed, fieldChanges;
  for (int i = 0; i < 20; ++i) typed.push_back(std::string(1, static_cast<char>('a' + i)));
  for (int i = 0; i < 7; ++i) fieldChanges.insert(fieldChanges.end(), {kDown, kUp});
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("fieldedit-callgrind-" + std::to_string(getpid()))).string();
  const long long a = CallgrindRun(demo, base, dir + ".base");
  const long long b = CallgrindRun(demo, with(typed), dir + ".typing");
  const long long c = CallgrindRun(demo, with(fieldChanges), dir + ".fields");
  for (const char* run : {".base", ".typing", ".fields"}) std::remove((dir + run).c_str());
  if (a < 0 || b < 0 || c < 0) {
    std::fprintf(stderr, "demo_bench: a run under valgrind did not finish (is valgrind installed?)\n");
    return 1;
  }
  const long long perKey = (b - a) / static_cast<long long>(typed.size());
  const long long perField = (c - a) / static_cast<long long>(fieldChanges.size());
  std::printf("callgrind: %lld instructions for the base run, %lld with %zu typed characters, %lld with %zu field "
              "changes\n",
              a, b, typed.size(), c, fieldChanges.size());
  std::printf("per typed character: %lld instructions (target <= 3000: %s; libform 23,018)\n", perKey,
              perKey <= 3000 ? "met" : "MISSED");
  std::printf("per field change: %lld instructions (target <= 3400: %s; libform 34,900)\n", perField,
              perField <= 3400 ? "met" : "MISSED");
  return perKey <= 3000 && perField <= 3400 ? 0 : 1;
}

// The functions of the demo's own file that a run of the script executed,
// by their symbol names, from callgrind's output (whose "ob=" and "fn="
// lines, and the "cob=" and "cfn=" lines of calls, name each object and
// function once, then by number).
std::vector<std::string> ExecutedFunctions(const std::string& outFile, const std::string& demo) {
  std::ifstream in(outFile);
  std::map<std::string, std::string> objects, functions;
  std::vector<std::string> executed;
  std::string line, object;
  auto named = [](std::map<std::string, std::string>& names, const std::string& value) {
    const std::size_t close = value.find(')');
    if (value.empty() || value[0] != '(' || close == std::string::npos) return value;
    const std::string id = value.substr(0, close + 1);
    if (close + 2 <= value.size()) names[id] = value.substr(close + 2);
    return names[id];
  };
  const std::string demoName = std::filesystem::canonical(demo).string();
  while (std::getline(in, line)) {
    // Called objects and functions are named where first called, too.
    if (line.rfind("cob=", 0) == 0) named(objects, line.substr(4));
    if (line.rfind("cfn=", 0) == 0) named(functions, line.substr(4));
    if (line.rfind("ob=", 0) == 0) object = named(objects, line.substr(3));
    if (line.rfind("fn=", 0) != 0) continue;
    // A recursive call is named with a level after a quote ("f'2"); a
    // name that is no symbol ("0x...", "(below main)") has no section.
    std::string function = named(functions, line.substr(3));
    function = function.substr(0, function.find('\''));
    const bool symbol = !function.empty() && function.rfind("0x", 0) != 0 &&
                        function.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.$") ==
                            std::string::npos;
    if (object == demoName && symbol && std::find(executed.begin(), executed.end(), function) == executed.end())
      executed.push_back(function);
  }
  return executed;
}

// A complete-object constructor or destructor (C1, D1) is an alias of the
// base-object one (C2, D2), in whose section both are: the name of that
// section, or none.
std::string BaseObjectVariant(std::string name) {
  bool changed = false;
  for (const char* from : {"C1E", "C1I", "D1E"}) {
    for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + 3)) {
      name[at + 1] = '2';
      changed = true;
    }
  }
  return changed ? name : std::string();
}

// A linker script that puts the functions the script runs ahead of the rest
// of the program's code, in the order they first ran: a program's code is
// resident in whole fault-around windows, so code that never runs (error
// reports, the windows not opened, the C++ runtime's unwinder and
// demangler) should share none with code that does. A function's part for
// the unlikely paths stays with the rest; a name that no longer exists
// matches nothing.
int WriteHotCode(const std::string& file, const std::string& demo) {
  const std::string out =
      (std::filesystem::temp_directory_path() / ("fieldedit-hot-" + std::to_string(getpid()))).string();
  std::vector<std::string> keys;
  for (const Step& step : Script()) keys.push_back(step.bytes);
  const long long total = CallgrindRun(demo, keys, out, "--demangle=no");
  const std::vector<std::string> functions = ExecutedFunctions(out, demo);
  std::remove(out.c_str());
  if (total < 0 || functions.empty()) {
    std::fprintf(stderr, "demo_bench: the run under valgrind did not finish (is valgrind installed?), or named no\n"
                 "function of the demo (it must be linked without the order: FIELDEDIT_HOT_CODE_ORDER=OFF)\n");
    return 1;
  }
  std::ofstream script(file);
  script << "/* SPDX-License-Identifier: MIT */\n"
            "/* The functions a run of the demonstration executes, placed first; written by\n"
            "   demo_bench --hot-code from a run under callgrind. */\n"
            "SECTIONS\n{\n  .text.hotpath :\n  {\n    *libc_nonshared.a:*(.text .text.*)\n";
  for (const std::string& name : functions) {
    const std::size_t cold = name.rfind(".cold");
    if (cold != std::string::npos && cold + 5 == name.size())
      script << "    *(.text.unlikely." << name.substr(0, cold) << ")\n";
    else
      for (const std::string& section : {name, BaseObjectVariant(name)})
        if (!section.empty()) script << "    *(.text." << section << " .text.startup." << section << ")\n";
  }
  script << "  }\n}\nINSERT BEFORE .text;\n";
  std::printf("%s: %zu functions\n", file.c_str(), functions.size());
  return script ? 0 : 1;
}

// 100,000 keys in the second field, sent in one go: eight letters and Home
// over and over, then a last letter so the final screen is one no earlier
// key leaves.
int TypeAheadRun(const std::string& demo) {
  const int keys = 100000, pattern = 9;
  std::string input;
  for (int i = 0; i < keys / pattern; ++i) input += "abcdefgh" + kHome;
  input += 'z';
  PtyTerminal pty;
  pty.Start({demo});
  if (!pty.WaitForText(23, "Ctrl F6 to centre text", 10000)) return 1;
  pty.Send(kDown);
  pty.Settle(150);
  const std::size_t out0 = pty.Output().size();
  const long long cpu0 = ChildCpuNs(pty.Pid());
  const auto start = std::chrono::steady_clock::now();
  pty.Send(input);
  const bool done = pty.WaitFor([&] { return pty.TextAt(5, 50, 8) == "zbcdefgh" && pty.CursorCol() == 51; }, 600000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::size_t bytes = pty.Output().size() - out0;
  const double cpuMs = static_cast<double>(ChildCpuNs(pty.Pid()) - cpu0) / 1e6;
  if (!done) {
    std::fprintf(stderr, "demo_bench: %s never showed the last key\n", demo.c_str());
    return 1;
  }
  std::printf("%s: %d typed-ahead keys in %.3f s (%.1f ms CPU), %.0f keys/s, %zu bytes\n", demo.c_str(), keys,
              seconds, cpuMs, keys / seconds, bytes);
  return 0;
}

// The floor: a stream built by fixed hand rules, not by the renderer, that
// sends each changed cell once. A colour at a time (its SGR once), each run of
// one glyph as the glyph and REP, blank runs as ECH where shorter, the shade
// from the DEC set, and between runs the shortest of CUP, CHA, CUF, LF and
// CR LF. It ends with the cursor where the program leaves it.
class FloorBuilder {
 public:
  FloorBuilder(const std::vector<ScreenCell>& before, const std::vector<ScreenCell>& after)
      : before_(before), after_(after) {}

  std::string Build(int cursorRow, int cursorCol, bool cursorShown) {
    std::vector<std::string> looks;
    for (std::size_t i = 0; i < after_.size(); ++i)
      if (Changed(i) && std::find(looks.begin(), looks.end(), Look(after_[i])) == looks.end())
        looks.push_back(Look(after_[i]));
    for (const auto& look : looks) {
      out_ += look;
      look_ = look;
      for (std::size_t i = 0; i < after_.size();) i += Changed(i) && Look(after_[i]) == look ? PutRun(i) : 1;
    }
    if (cursorShown) MoveTo(cursorRow, cursorCol);
    return out_;
  }

 private:
  static std::string Text(const ScreenCell& cell) { return cell.text.empty() ? " " : cell.text; }
  static std::string Look(const ScreenCell& cell) {
    static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = std::max(cell.fg, 0), bg = std::max(cell.bg, 0);
    return "\x1b[0;" + std::to_string((fg >= 8 ? 90 : 30) + kAnsiOfPc[fg & 7]) + ";" +
           std::to_string(40 + kAnsiOfPc[bg & 7]) + (cell.blink ? ";5m" : "m");
  }
  bool Changed(std::size_t i) const {
    return Text(before_[i]) != Text(after_[i]) || Look(before_[i]) != Look(after_[i]);
  }
  bool SameCell(std::size_t a, std::size_t b) const {
    return Text(after_[a]) == Text(after_[b]) && Look(after_[a]) == Look(after_[b]);
  }
  static std::string Csi(int n, char final) { return "\x1b[" + (n == 1 ? "" : std::to_string(n)) + final; }

  void MoveTo(int row, int col) {
    if (row == row_ && col == col_) return;
    std::string best = "\x1b[" + std::to_string(row);
    if (col != 1) best.append(";").append(std::to_string(col));
    best += 'H';
    auto consider = [&best](const std::string& candidate) {
      if (candidate.size() < best.size()) best = candidate;
    };
    if (row_ > 0 && row == row_ && col > col_) consider(Csi(col - col_, 'C'));
    if (row_ > 0 && row == row_) consider(Csi(col, 'G'));
    if (const auto cells = row_ > 0 && row == row_ && col > col_ ? Rewritten(row, col) : std::nullopt) consider(*cells);
    if (row_ > 0 && row == row_ + 1) consider(col == col_ ? "\n" : col == 1 ? "\r\n" : std::string(1, '\n').append(Csi(col, 'G')));
    out_ += best;
    row_ = row;
    col_ = col;
  }

  // The cells up to col written again where they show ASCII in the colours
  // drawn in: as short as a move for a gap of a few blanks.
  std::optional<std::string> Rewritten(int row, int col) const {
    std::string cells;
    for (int c = col_; c < col; ++c) {
      const auto& cell = after_[static_cast<std::size_t>((row - 1) * 80 + c - 1)];
      const std::string text = Text(cell);
      if (text.size() != 1 || Look(cell) != look_ || graphics_) return std::nullopt;
      cells += text;
    }
    return cells;
  }

  // The run of one cell from i that the terminal does not show yet; returns its length.
  std::size_t PutRun(std::size_t i) {
    const int row = static_cast<int>(i / 80) + 1, col = static_cast<int>(i % 80) + 1;
    std::size_t run = 1;
    while (col + static_cast<int>(run) <= 80 && Changed(i + run) && SameCell(i, i + run)) ++run;
    MoveTo(row, col);
    const std::string text = Text(after_[i]);
    const bool shade = text == "\u2592";
    const std::string glyph = shade ? "a" : text;
    const int n = static_cast<int>(run);
    if (text == " " && Csi(n, 'X').size() < glyph.size() * run) {
      out_ += Csi(n, 'X');
      return run;
    }
    if (shade != graphics_) out_ += shade ? "\x1b(0" : "\x1b(B";
    graphics_ = shade;
    // A REP that ends in column 79 leaves libvterm's cursor as if the row
    // were full: the last glyph goes out on its own.
    const bool endsAt79 = col + n - 1 == 79;
    const int repeats = endsAt79 ? n - 2 : n - 1;
    if (repeats > 0 && Csi(repeats, 'b').size() + (endsAt79 ? glyph.size() : 0) < glyph.size() * (run - 1)) {
      out_ += glyph + Csi(repeats, 'b') + (endsAt79 ? glyph : "");
    } else {
      for (std::size_t k = 0; k < run; ++k) out_ += glyph;
    }
    col_ += n;
    if (col_ > 80) row_ = col_ = 0;
    return run;
  }

  const std::vector<ScreenCell>& before_;
  const std::vector<ScreenCell>& after_;
  std::string out_, look_;
  int row_ = 0, col_ = 0;
  bool graphics_ = false;
};

// What libvterm shows after the bytes, read through a pty like the program's.
std::vector<ScreenCell> Shown(const std::string& bytes) {
  const std::string file = "/tmp/fieldedit-floor-" + std::to_string(getpid());
  std::ofstream(file, std::ios::binary) << bytes;
  PtyTerminal pty;
  pty.Start({"/bin/sh", "-c", "stty raw -echo && cat " + file + " && sleep 5"});
  pty.Settle(200);
  std::remove(file.c_str());
  return Snapshot(pty);
}

bool SameCells(const std::vector<ScreenCell>& a, const std::vector<ScreenCell>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i].text.empty() ? " " : a[i].text) != (b[i].text.empty() ? " " : b[i].text) || a[i].fg != b[i].fg ||
        a[i].bg != b[i].bg || a[i].blink != b[i].blink)
      return false;
  return true;
}

struct Floor {
  std::size_t bytes;
  bool checked;  // libvterm shows the same cells as after the program's bytes
};

// The floor from what the prefix shows to the screen after, checked by
// showing both.
// A lead (the erase of a first screen) is part of the floor.
Floor FloorOf(const std::string& prefix, const std::string& lead, const std::vector<ScreenCell>& after,
              const PtyTerminal* cursor) {
  const std::vector<ScreenCell> before = Shown(prefix + lead);
  const std::string floor =
      lead + FloorBuilder(before, after).Build(cursor ? cursor->CursorRow() : 0, cursor ? cursor->CursorCol() : 0,
                                               cursor && cursor->CursorVisible());
  return {floor.size(), SameCells(Shown(prefix + floor), after)};
}

// A serial line sends ten bits a byte (start, eight data bits, stop).
double SecondsAt9600(std::size_t bytes) { return static_cast<double>(bytes) * 10.0 / 9600.0; }

// The renderer on its own with xterm's capability set, for what the demo's
// run cannot show apart: a window closed without the next one opening, and
// a field that reaches column 80.
class RendererAlone {
 public:
  RendererAlone() : renderer_(Xterm()) {}
  fieldedit::Console& Con() { return mem_.GetConsole(); }
  std::string Step() {
    std::string out;
    renderer_.Render(Con().Screen(), out);
    return out;
  }

 private:
  static fieldedit::RenderOptions Xterm() {
    fieldedit::RenderOptions options;
    options.repeat = options.decGraphics = options.insertDelete = options.repeatNonAscii = true;
    return options;
  }
  fieldedit::MemoryConsole mem_;
  fieldedit::Renderer renderer_;
};

void ShadeRows(fieldedit::Console& con, int top, int bottom) {
  con.SetColours(0, 7);
  for (int row = top; row <= bottom; ++row) {
    con.Locate(row, 1);
    con.WriteGlyphs(std::string(80, '\xb1'));
  }
}

struct Streams {
  std::string before;  // the bytes that show the scene
  std::string change;
};

// The results window (rows 8 to 21, columns 10 to 70) closed over the shade.
Streams WindowClose() {
  RendererAlone r;
  r.Con().SetColours(0, 7);
  r.Con().ClearScreen();
  ShadeRows(r.Con(), 1, 25);
  Streams streams{r.Step(), ""};
  fieldedit::DrawFrame(r.Con(), 8, 21, 10, 70, fieldedit::Colours{15, 4});
  r.Con().Locate(10, 15);
  r.Con().Write("Results returned by Velmorac Zo Stuff Input Editor");
  streams.before += r.Step();
  ShadeRows(r.Con(), 8, 21);
  streams.change = r.Step();
  return streams;
}

// Del (shift < 0) or an insert in the 41 cells from column 40 of row 5.
std::size_t ShiftAtRowEndBytes(bool del) {
  const std::string text = "the quick brown fox jumps over the lazy";
  RendererAlone r;
  r.Con().SetColours(0, 7);
  r.Con().ClearScreen();
  r.Con().SetColours(7, 1);
  r.Con().Locate(5, 40);
  r.Con().Write(text + "  ");
  r.Con().Locate(5, 44);
  r.Con().ShowCursor(6, 7);
  r.Step();
  r.Con().Locate(5, 40);
  r.Con().Write(del ? text.substr(0, 4) + text.substr(5) + "   " : text.substr(0, 4) + "X" + text.substr(4) + " ");
  r.Con().Locate(5, del ? 44 : 45);
  return r.Step().size();
}

// One run of the demo through the whole script in a pty of the terminal's
// size, with the extra environment given (see PtyTerminal::Start).
struct DemoRun {
  explicit DemoRun(const std::string& demo, const std::vector<std::string>& env = {},
                   fieldedit::ScreenSize terminal = {});
  std::size_t startupBytes = 0, startupCells = 0, wholeRunBytes = 0;
  Floor startupFloor{0, false}, enterFloor{0, false}, firstWindowFloor{0, false};
  std::map<std::string, ClassFigures> figures;
  std::vector<std::string> order;
  double idleCpuUs = -1;
  long long idleSwitches = -1;
  std::size_t idleBytes = 0;
  long long peakRss = 0;
  int status = -1;
  std::size_t Enter() { return figures["end"].bytes.front(); }
  std::size_t FirstWindow() { return figures["window"].bytes.front(); }
};

DemoRun::DemoRun(const std::string& demo, const std::vector<std::string>& env, fieldedit::ScreenSize terminal) {
  PtyTerminal pty(terminal.rows, terminal.cols);
  pty.Start({demo}, env);
  const std::vector<ScreenCell> blank = Snapshot(pty);
  pty.Settle(150);
  startupBytes = pty.Output().size();
  startupCells = ChangedCellBytes(blank, Snapshot(pty));
  startupFloor = FloorOf("", "\x1b[0;30;47m\x1b[H\x1b[2J", Snapshot(pty), &pty);
  const auto steps = Script();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    if (step.label == "end") {
      // Idle while the editor waits for a key.
      const long long cpu0 = ChildCpuNs(pty.Pid());
      const long long sw0 =
          StatusField(pty.Pid(), "voluntary_ctxt_switches") + StatusField(pty.Pid(), "nonvoluntary_ctxt_switches");
      const std::size_t out0 = pty.Output().size();
      std::this_thread::sleep_for(std::chrono::seconds(3));
      pty.Settle(10, 100);
      idleCpuUs = static_cast<double>(ChildCpuNs(pty.Pid()) - cpu0) / 1000.0;
      idleSwitches = StatusField(pty.Pid(), "voluntary_ctxt_switches") +
                     StatusField(pty.Pid(), "nonvoluntary_ctxt_switches") - sw0;
      idleBytes = pty.Output().size() - out0;
    }
    const auto before = Snapshot(pty);
    const std::size_t out0 = pty.Output().size();
    const long long cpu0 = ChildCpuNs(pty.Pid());
    peakRss = std::max(peakRss, StatusField(pty.Pid(), "VmHWM"));
    pty.Send(step.bytes);
    pty.Settle(30);
    if (i + 1 < steps.size()) peakRss = std::max(peakRss, StatusField(pty.Pid(), "VmHWM"));
    if (step.label == "end") enterFloor = FloorOf(pty.Output().substr(0, out0), "", Snapshot(pty), &pty);
    if (step.label == "window" && figures["window"].bytes.empty())
      firstWindowFloor = FloorOf(pty.Output().substr(0, out0), "", Snapshot(pty), &pty);
    auto& f = figures[step.label];
    if (f.bytes.empty()) order.push_back(step.label);
    f.bytes.push_back(pty.Output().size() - out0);
    f.cellBytes.push_back(ChangedCellBytes(before, Snapshot(pty)));
    f.cpuUs.push_back(static_cast<double>(ChildCpuNs(pty.Pid()) - cpu0) / 1000.0);
  }
  status = pty.WaitExit();
  wholeRunBytes = pty.Output().size();
}

// Peak resident memory of one run of the script, in kB. Where the loader
// puts the libraries moves which of their pages share a fault-around
// window, and so the figure, by up to a tenth from run to run.
long long PeakRssRun(const std::string& demo) {
  PtyTerminal pty;
  pty.Start({demo}, {"XTERM_VERSION=XTerm(379)"});
  pty.Settle(150);
  long long peak = StatusField(pty.Pid(), "VmHWM");
  const auto steps = Script();
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    pty.Send(steps[i].bytes);
    pty.Settle(30);
    peak = std::max(peak, StatusField(pty.Pid(), "VmHWM"));
  }
  pty.Send(steps.back().bytes);
  pty.WaitExit();
  return peak;
}

bool ExitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// The byte figures of the run as xterm beside those of a run where the
// terminal cannot be told apart from any xterm-256color: there frame glyphs
// go out without REP, as tmux and others drop it after a glyph outside ASCII.
void PrintBesideUnidentified(DemoRun& xterm, DemoRun& unidentified) {
  std::printf("\nbytes by terminal                     xterm (targets)   xterm-256color, unidentified (no targets)\n");
  auto line = [](const char* what, std::size_t a, std::size_t b) { std::printf("  %-36s %10zu %14zu\n", what, a, b); };
  line("startup", xterm.startupBytes, unidentified.startupBytes);
  line("Enter (the shade and results window)", xterm.Enter(), unidentified.Enter());
  line("the first window over the shade", xterm.FirstWindow(), unidentified.FirstWindow());
  for (const auto& label : xterm.order) {
    std::size_t a = 0, b = 0;
    for (const std::size_t bytes : xterm.figures[label].bytes) a += bytes;
    for (const std::size_t bytes : unidentified.figures[label].bytes) b += bytes;
    line(("all " + label + " steps").c_str(), a, b);
  }
  line("whole run", xterm.wholeRunBytes, unidentified.wholeRunBytes);
  std::printf("  exit status of the unidentified run: %d\n",
              WIFEXITED(unidentified.status) ? WEXITSTATUS(unidentified.status) : -1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--callgrind")
    return CallgrindPerKey(argc > 2 ? argv[2] : FIELDEDIT_DEMO_PATH);
  if (argc > 2 && std::string(argv[1]) == "--hot-code") return WriteHotCode(argv[2], argc > 3 ? argv[3] : FIELDEDIT_DEMO_PATH);
  if (argc > 1 && std::string(argv[1]) == "--type-ahead") {
    int status = argc > 2 ? 0 : TypeAheadRun(FIELDEDIT_DEMO_PATH);
    for (int i = 2; i < argc; ++i) status |= TypeAheadRun(argv[i]);
    return status;
  }
  const std::string demo = argc > 1 ? argv[1] : FIELDEDIT_DEMO_PATH;
  // The byte targets hold for a terminal known to repeat frame
  // glyphs (xterm, identified by XTERM_VERSION); an xterm-256color that
  // cannot be identified gets no REP after a glyph outside ASCII, so its
  // frames cost more. Both are shown; the targets apply to the first.
  DemoRun run(demo, {"XTERM_VERSION=XTerm(379)"});
  DemoRun unidentified(demo, {"XTERM_VERSION"});
  auto& figures = run.figures;
  const std::size_t startupBytes = run.startupBytes, startupCells = run.startupCells;
  const int status = run.status;

  std::printf("fieldedit-demo in a pty, 80 x 25, TERM=xterm-256color, XTERM_VERSION=XTerm(379) (xterm, which repeats\n"
              "frame glyphs with REP), LANG=C.UTF-8\n\n");
  std::printf("%-10s %4s %10s %10s %10s %12s %10s\n", "class", "n", "bytes med", "bytes max", "cells med",
              "bytes/cells", "cpu us med");
  for (const auto& label : run.order) {
    const auto& f = figures[label];
    std::size_t total = 0, totalCells = 0;
    for (std::size_t k = 0; k < f.bytes.size(); ++k) {
      total += f.bytes[k];
      totalCells += f.cellBytes[k];
    }
    std::printf("%-10s %4zu %10zu %10zu %10zu %12.2f %10.1f\n", label.c_str(), f.bytes.size(), Median(f.bytes),
                *std::max_element(f.bytes.begin(), f.bytes.end()), Median(f.cellBytes),
                totalCells ? static_cast<double>(total) / static_cast<double>(totalCells) : 0.0, Median(f.cpuUs));
  }
  std::printf("\nstartup: %zu bytes for %zu bytes of changed cells (%.2f)\n", startupBytes, startupCells,
              static_cast<double>(startupBytes) / static_cast<double>(startupCells));
  std::printf("whole run: %zu bytes\n", run.wholeRunBytes);
  const auto& windows = figures["window"].bytes;
  std::printf("at 9600 baud: startup %.2f s, Enter %.2f s, a window closed and the next opened %.2f s (the slowest)\n",
              SecondsAt9600(startupBytes), SecondsAt9600(figures["end"].bytes.front()),
              SecondsAt9600(*std::max_element(windows.begin(), windows.end())));
  const Streams close = WindowClose();
  const std::size_t closeBytes = close.change.size(), delBytes = ShiftAtRowEndBytes(true),
                    insBytes = ShiftAtRowEndBytes(false);
  std::printf("renderer alone, xterm's set: the results window closed over the shade %zu bytes (%.2f s at 9600 baud);\n"
              "  in a field reaching column 80 Del %zu bytes, insert %zu bytes\n",
              closeBytes, SecondsAt9600(closeBytes), delBytes, insBytes);
  const Floor closeFloor = FloorOf(close.before, "", Shown(close.before + close.change), nullptr);
  std::printf("Enter (the shade and the results window) %zu bytes; the first window over the shade %zu bytes\n",
              figures["end"].bytes.front(), windows.front());
  std::printf("hand-built floor (same cells in libvterm: %s): startup %zu bytes (%.2f s), Enter %zu (%.2f s),\n"
              "  the first window over the shade %zu, the results window closed over the shade %zu (%.2f s)\n",
              run.startupFloor.checked && run.enterFloor.checked && closeFloor.checked && run.firstWindowFloor.checked ? "yes"
                                                                                                            : "NO",
              run.startupFloor.bytes, SecondsAt9600(run.startupFloor.bytes), run.enterFloor.bytes, SecondsAt9600(run.enterFloor.bytes),
              run.firstWindowFloor.bytes, closeFloor.bytes, SecondsAt9600(closeFloor.bytes));
  std::printf("idle 3 s in the editor: %.1f us CPU, %lld context switches, %zu bytes\n", run.idleCpuUs, run.idleSwitches,
              run.idleBytes);
  std::vector<long long> peaks = {run.peakRss};
  for (int i = 0; i < 8; ++i) peaks.push_back(PeakRssRun(demo));
  const long long peakRss = Median(peaks);
  std::printf("peak RSS (VmHWM): median %lld kB of %zu runs (%lld to %lld kB)\n", peakRss, peaks.size(),
              *std::min_element(peaks.begin(), peaks.end()), *std::max_element(peaks.begin(), peaks.end()));
  std::printf("exit status: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  PrintBesideUnidentified(run, unidentified);
  // The demo's fixed screen in a larger window: no line wrap to rely on.
  DemoRun wide(demo, {"XTERM_VERSION=XTerm(379)"}, {100, 30});
  std::printf("\nas xterm in a 100 x 30 terminal: startup %zu bytes, Enter %zu, the first window over the shade %zu, "
              "whole run %zu; exit status %d\n",
              wide.startupBytes, wide.Enter(), wide.FirstWindow(), wide.wholeRunBytes,
              WIFEXITED(wide.status) ? WEXITSTATUS(wide.status) : -1);

  // The targets.
  auto maxOf = [&](const std::string& label) {
    const auto& b = figures[label].bytes;
    return *std::max_element(b.begin(), b.end());
  };
  auto ratioOf = [&](const std::string& label) {
    std::size_t total = 0, cells = 0;
    for (std::size_t k = 0; k < figures[label].bytes.size(); ++k) {
      total += figures[label].bytes[k];
      cells += figures[label].cellBytes[k];
    }
    return static_cast<double>(total) / static_cast<double>(cells);
  };
  struct Target {
    const char* what;
    bool met;
  };
  const std::vector<Target> targets = {
      {"typed character in overwrite mode: 1 byte (median)", Median(figures["type"].bytes) == 1},
      {"one-cell cursor move: <= 3 bytes", maxOf("move 1") <= 3},
      {"field change: <= 8 bytes", maxOf("field") <= 8},
      {"Ctrl-F commands: <= changed cells + 8",
       [&] {
         for (const char* l : {"ctrl-f3", "ctrl-f4", "ctrl-f5", "ctrl-f6"})
           for (std::size_t k = 0; k < figures[l].bytes.size(); ++k)
             if (figures[l].bytes[k] > figures[l].cellBytes[k] + 8) return false;
         return true;
       }()},
      {"startup: <= 1.1 x changed cells", startupBytes <= startupCells * 11 / 10},
      {"each window: <= 1.1 x changed cells", ratioOf("window") <= 1.1},
      {"idle: no CPU, no wake-ups", run.idleSwitches == 0 && run.idleCpuUs == 0},
      {"peak RSS <= 1.8 MB (median)", peakRss <= 1800},
      {"startup: <= 850 bytes", startupBytes <= 850},
      {"a window closed over the shade: <= 300 bytes", closeBytes <= 300},
      {"Del or insert at column 80: <= 8 bytes", delBytes <= 8 && insBytes <= 8},
      {"Backspace: <= 3 bytes", maxOf("bksp") <= 3},
      {"Enter at 9600 baud: <= 2 s", SecondsAt9600(figures["end"].bytes.front()) <= 2.0},
      {"Enter (the shade and the results window): <= 880 bytes", figures["end"].bytes.front() <= 880},
      {"the first window over the shade: <= 480 bytes", windows.front() <= 480},
  };
  std::printf("\ntargets (the run as xterm):\n");
  for (const auto& t : targets) std::printf("  %-58s %s\n", t.what, t.met ? "met" : "MISSED");
  return ExitedCleanly(status) && ExitedCleanly(unidentified.status) && ExitedCleanly(wide.status) ? 0 : 1;
}
