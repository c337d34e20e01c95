// SPDX-License-Identifier: MIT
// The renderer's CPU on the steps that cost it most, counted in instructions
// under callgrind as the difference of two runs: both build the same scenes
// and copy the same rendered state, only the second renders the step.
//
//   render_cost                     runs itself under valgrind for every step
//                                   and prints the figures against the targets
//   render_cost STEP COUNT RENDER   one run: COUNT times the step, rendered
//                                   when RENDER is 1 (what valgrind runs)
//
// The scenes are built with the library's own routines on a memory console
// and drawn with xterm's set (REP, the DEC shade, ICH and DCH).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/screen/window.hpp>
#include <fieldedit/terminal/renderer.hpp>

namespace {

using namespace fieldedit;

RenderOptions Xterm() {
  RenderOptions options;
  options.repeat = options.decGraphics = options.insertDelete = true;
  return options;
}

void Shade(Console& con) {
  con.SetColours(0, 7);
  con.ClearScreen();
  for (int row = 1; row <= kRows; ++row) {
    con.Locate(row, 1);
    con.WriteGlyphs(std::string(kCols, '\xb1'));
  }
}

// The shade, the demo's results window waiting for its key over it, and the
// shade put back: three screens of one console.
std::vector<ScreenState> ResultsWindowOverShade() {
  MemoryConsole mem;
  Console& con = mem.GetConsole();
  Shade(con);
  std::vector<ScreenState> screens = {con.Screen()};
  Window window{8, 21, 10, 70, {}, Colours{15, 4}, true, std::nullopt};
  window.lines = {"", "     Results returned by Velmorac Zo Stuff Input Editor"};
  for (int k = 1; k <= 8; ++k) window.lines.push_back("item$(" + std::to_string(k) + ") = sample text " + std::to_string(k));
  window.lines.push_back("");
  window.lines.push_back("                 Press any key to continue...");
  mem.SetKeyWaitHook([&] { screens.push_back(con.Screen()); });
  mem.PushKey(" ");
  ShowWindow(con, window);
  screens.push_back(con.Screen());
  return screens;
}

// An 80-wide field on row 5 in the edit colours showing each text in turn.
std::vector<ScreenState> FieldRow(const std::vector<std::pair<std::string, int>>& textsAndCursorCols) {
  MemoryConsole mem;
  Console& con = mem.GetConsole();
  con.SetColours(0, 7);
  con.ClearScreen();
  con.SetColours(7, 1);
  con.ShowCursor(6, 7);
  std::vector<ScreenState> screens;
  for (const auto& [text, cursorCol] : textsAndCursorCols) {
    con.Locate(5, 1);
    con.WriteGlyphs(text + std::string(static_cast<std::size_t>(kCols) - text.size(), ' '));
    con.Locate(5, cursorCol);
    screens.push_back(con.Screen());
  }
  return screens;
}

std::string FullFieldText() {
  std::string text;
  for (int i = 0; i < kCols - 1; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// A screen of count one-cell fields, two columns apart, in the field colours.
ScreenState Fields(int count) {
  MemoryConsole mem;
  Console& con = mem.GetConsole();
  con.SetColours(0, 7);
  con.ClearScreen();
  con.SetColours(7, 1);
  for (int k = 0; k < count; ++k) {
    con.Locate(k / (kCols / 2) + 1, (k % (kCols / 2)) * 2 + 1);
    con.Write(std::string(1, static_cast<char>('a' + k % 26)));
  }
  con.Locate(1, 1);
  con.ShowCursor(6, 7);
  return con.Screen();
}

// A renderer that has drawn the screen.
Renderer DrawnRenderer(const ScreenState& screen) {
  Renderer renderer(Xterm());
  std::string out;
  renderer.Render(screen, out);
  return renderer;
}

// Each step copies a renderer that shows the scene and, when render is set,
// renders the change on the copy.
int RunStep(const std::string& step, int count, bool render) {
  std::string out;
  // The first screen drawn, the others rendered in turn on a copy.
  auto changes = [&](const std::vector<ScreenState>& screens) {
    const Renderer drawn = DrawnRenderer(screens.front());
    for (int i = 0; i < count; ++i) {
      Renderer copy = drawn;
      if (render)
        for (std::size_t k = 1; k < screens.size(); ++k) copy.Render(screens[k], out);
    }
  };
  if (step == "popup") {
    changes(ResultsWindowOverShade());
  } else if (step == "del") {
    changes(FieldRow({{FullFieldText(), 1}, {FullFieldText().substr(1), 1}}));
  } else if (step == "insert") {
    changes(FieldRow({{FullFieldText(), 1}, {"X" + FullFieldText(), 2}}));
  } else if (step.rfind("fields", 0) == 0) {
    const ScreenState screen = Fields(std::stoi(step.substr(6)));
    for (int i = 0; i < count; ++i) {
      Renderer fresh(Xterm());
      if (render) fresh.Render(screen, out);
    }
  } else {
    std::fprintf(stderr, "render_cost: no step %s\n", step.c_str());
    return 2;
  }
  std::printf("%zu bytes\n", out.size() / static_cast<std::size_t>(count > 0 ? count : 1));
  return 0;
}

long long Instructions(const std::string& self, const std::string& step, int count, bool render) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("fieldedit-render-cost-" + std::to_string(getpid()))).string();
  const std::string command = "valgrind --tool=callgrind --callgrind-out-file=" + file + " " + self + " " + step +
                              " " + std::to_string(count) + (render ? " 1" : " 0") + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(file);
  std::string line;
  long long total = -1;
  while (std::getline(in, line))
    if (line.rfind("summary:", 0) == 0) total = std::stoll(line.substr(8));
  std::remove(file.c_str());
  return total;
}

struct Figure {
  const char* what;
  std::string step, baseStep;  // the base step renders as well when set
  int count;
  double divisor;
  long long target;
  const char* peer;
};

int RunAll(const std::string& self) {
  const std::vector<Figure> figures = {
      {"one pop-up opened and closed over the shade", "popup", "", 10, 10, 700000, "ncurses with panels 1.40 M"},
      {"Del at column 1 of a full 80-wide field", "del", "", 10, 10, 28000, "libform 56 k"},
      {"insert at column 1 of a full 80-wide field", "insert", "", 10, 10, 28000, "libform 64.7 k"},
      {"startup, per added field (100 -> 1000 fields)", "fields1000", "fields100", 10, 9000, 1500,
       "libform 16,938"},
  };
  int missed = 0;
  std::printf("%-48s %12s %10s  %s\n", "renderer alone, xterm's set (instructions)", "figure", "target", "peer");
  for (const Figure& f : figures) {
    const long long a = f.baseStep.empty() ? Instructions(self, f.step, f.count, false)
                                           : Instructions(self, f.baseStep, f.count, true);
    const long long b = Instructions(self, f.step, f.count, true);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "render_cost: a run under valgrind failed (is valgrind installed?)\n");
      return 1;
    }
    const long long figure = static_cast<long long>(static_cast<double>(b - a) / f.divisor);
    missed += figure > f.target;
    std::printf("%-48s %12lld %10lld  %s  %s\n", f.what, figure, f.target, f.peer,
                figure <= f.target ? "met" : "MISSED");
  }
  return missed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) return RunStep(argv[1], std::stoi(argv[2]), std::string(argv[3]) == "1");
  return RunAll(argv[0]);
}
