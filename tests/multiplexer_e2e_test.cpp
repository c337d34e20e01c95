// SPDX-License-Identifier: MIT
// The demonstration and both examples through the terminal multiplexers
// people run them in, with each TERM users set there: every screen the
// program waits on, read back whole (glyphs and colours) from a private tmux
// server with capture-pane, against the same run on the in-memory console.
// GNU screen runs inside that tmux, whose pane then shows what screen drew.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <algorithm>
#include <string>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include "address_form.hpp"
#include "demonstration.hpp"
#include "login.hpp"
#include "pty_terminal.hpp"
#include "scripted_run.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

// The pane is taller than the screen, so the line the program leaves the
// cursor on at its end, and what the shell writes there, scroll nothing.
constexpr int kPaneRows = 30;

using Key = ScriptKey;
const Key &kEnter = kEnterKey, &kTab = kTabKey, &kSpace = kSpaceKey;

struct Program {
  const char* name;
  const char* path;
  std::function<void(Console&)> run;
  std::vector<Key> keys;
  ConsoleSize size = {};        // the console it makes (one that follows its view has the pane's size)
  bool alternateScreen = false; // the shell's screen comes back at its end
};

const Program kDemo{"demo", FIELDEDIT_DEMO_PATH, [](Console&) { RunDemonstration(); }, DemoKeys()};
const Program kLogin{"login", FIELDEDIT_LOGIN_PATH, [](Console& console) { login::RunLogin(console); },
                     Join({Typed("ada"), {kTab}, Typed("s3cret"), {kEnter}, Typed("12"), {kEnter}, Typed("34"),
                           {kEnter}, Typed("y")}),
                     login::LoginConsoleSize(),
                     true};
const Program kAddressForm{"address_form", FIELDEDIT_ADDRESS_FORM_PATH,
                           [](Console& console) { address_form::RunAddressForm(console); },
                           Join({Typed("Ada Lovelace"), {kEnter}, Typed("12 Analytical Way"), {kEnter},
                                 Typed("1x2345"), {kEnter, kSpace}}),
                           {},
                           true};

std::vector<ScreenState> ExpectedScreens(const Program& program, ScreenSize pane) {
  ConsoleSize size = program.size;
  if (size.followsView) size.size = pane;
  return ScreensOnMemory(program.run, program.keys, size);
}

struct Case {
  const char* multiplexer;  // "tmux" or "screen"
  const char* term;         // TERM inside it
  const Program* program;
  ScreenSize pane = {kCols, kPaneRows};
  // The multiplexer's own variable lost and xterm's kept (env -u TMUX, sudo
  // with env_keep): TERM alone tells the multiplexer.
  bool knownByTermAlone = false;
  std::string Name() const {
    std::string name = std::string(program->name) + " in " + multiplexer + " as " + term;
    if (pane != ScreenSize{kCols, kPaneRows}) name.append(" ").append(std::to_string(pane.cols)).append("x").append(std::to_string(pane.rows));
    if (knownByTermAlone) name += " with xterm's variable only";
    return name;
  }
};

using testing::PrintTo;

// One word for sh, whatever it holds.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class ThroughMultiplexer : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    for (const char* program : {"/usr/bin/tmux", "/usr/bin/screen"})
      if (access(program, X_OK) != 0) GTEST_SKIP() << program << " is not installed (scripts/setup-deps.sh)";
    std::string folder = ::testing::TempDir() + "fieldedit-mux-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    dir_ = folder;
    mkdir((dir_ + "/screens").c_str(), 0700);
    std::ofstream(dir_ + "/tmux.conf") << "set -g status off\nset -g default-terminal tmux-256color\n";
    std::ofstream(dir_ + "/screenrc") << "startup_message off\nhardstatus off\nvbell off\naltscreen on\n";
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::system((Tmux() + " kill-server >/dev/null 2>&1").c_str());
    if (std::string(GetParam().multiplexer) == "screen")
      std::system((Environment() + "screen -S fieldedit -X quit >/dev/null 2>&1").c_str());
    std::system(("rm -rf " + Quoted(dir_)).c_str());
  }
  // A clean environment: nothing of the machine's session reaches the pane.
  std::string Environment() const {
    return "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 TERM=xterm-256color HOME=" + Quoted(dir_) +
           " TMUX_TMPDIR=" + Quoted(dir_) + " SCREENDIR=" + Quoted(dir_ + "/screens") + " ";
  }
  std::string Tmux() const { return Environment() + "tmux -L fieldedit -f " + Quoted(dir_ + "/tmux.conf"); }

  // The program with TERM set as the user set it, inside the multiplexer;
  // after it the shell writes its exit status in the same emulator. The
  // tmux client runs in a pty read through libvterm: tmux draws every cell
  // of its pane there, blanks in their colours too (capture-pane leaves out
  // cells that were only erased).
  void Start(const Case& c) {
    const std::string variables = c.knownByTermAlone ? "-u TMUX -u STY XTERM_VERSION='XTerm(379)' " : "";
    const std::string program = "env " + variables + "TERM=" + std::string(c.term) + " " + Quoted(c.program->path) +
                                "; echo \"exit $?\"; exec sleep 600";
    std::string pane = "sh -c " + Quoted(program);
    if (std::string(c.multiplexer) == "screen")
      pane = "env -u TMUX screen -c " + Quoted(dir_ + "/screenrc") + " -S fieldedit " + pane;
    else
      pane = "env -u STY " + pane;
    client_.emplace(c.pane.rows, c.pane.cols);
    client_->Start({"/usr/bin/tmux", "-L", "fieldedit", "-f", dir_ + "/tmux.conf", "new-session", "-s", "fe", "-x",
                    std::to_string(c.pane.cols), "-y", std::to_string(c.pane.rows), "exec " + pane},
                   {"HOME=" + dir_, "TMUX_TMPDIR=" + dir_, "SCREENDIR=" + dir_ + "/screens"});
  }
  void Send(const Key& key) {
    const std::string command = Tmux() + " send-keys -t fe " + (key.literal ? "-l " : "") + Quoted(key.tmuxKeys);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // The glyphs of the pane as tmux holds them, and the colours of those that
  // are not blank, read by an emulator of their own (tmux gives the DEC
  // set's cells as SO, the set, SI). After the pane scrolled up, its row r
  // holds the model's row r + scrolled.
  std::string PaneDifference(const ScreenState& model, int scrolled = 0) const {
    std::string bytes = "\x1b)0";
    for (const char ch : Output(Tmux() + " capture-pane -p -e -t fe")) bytes += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    PtyTerminal pane(GetParam().pane.rows + 1, GetParam().pane.cols);
    pane.Feed(bytes);
    for (int r = 1; r <= model.Height() - scrolled; ++r) {
      std::string want;
      for (int c = 1; c <= model.Width(); ++c) want += Cp437Utf8(model.At(r + scrolled, c).code);
      if (pane.TextAt(r, 1, model.Width()) != want)
        return "pane row " + std::to_string(r) + ": '" + pane.RowText(r) + "', want '" + want + "'";
      for (int c = 1; c <= model.Width(); ++c) {
        const Cell cell = model.At(r + scrolled, c);
        const ScreenCell got = pane.CellAt(r, c);
        if (cell.code != ' ' && cell.code != 0 && (got.fg != (cell.attr & 15) || got.bg != ((cell.attr >> 4) & 7)))
          return "pane cell " + std::to_string(r) + "," + std::to_string(c) + ": fg " + std::to_string(got.fg) + " bg " +
                 std::to_string(got.bg) + ", want attr " + std::to_string(cell.attr);
      }
    }
    return "";
  }
  static std::string CursorDifference(const PtyTerminal& pty, const ScreenState& model) {
    if (!model.cursorVisible) return "";
    const int col = std::min(model.cursorCol, model.Width());
    if (pty.CursorVisible() && pty.CursorRow() == model.cursorRow && pty.CursorCol() == col) return "";
    return "cursor at " + std::to_string(pty.CursorRow()) + "," + std::to_string(pty.CursorCol()) +
           (pty.CursorVisible() ? "" : " hidden") + ", want " + std::to_string(model.cursorRow) + "," +
           std::to_string(col);
  }
  // Reads the client until it shows the model at its top left, with nothing
  // drawn beside or below it (while the program runs), with its cursor
  // (when the model shows one), and the pane holds its glyphs; otherwise
  // what differs.
  std::string AwaitScreen(const ScreenState& model, bool running, int scrolled = 0) {
    std::string differences;
    client_->WaitFor(
        [&] {
          differences = ScreenDifference(*client_, model, scrolled);
          if (differences.empty() && running) differences = OutsideDifference(*client_, model.Size());
          if (differences.empty() && running) differences = CursorDifference(*client_, model);
          if (differences.empty()) differences = PaneDifference(model, scrolled);
          return differences.empty();
        },
        10000);
    return differences;
  }
  std::optional<PtyTerminal> client_;
  std::string dir_;
};

TEST_P(ThroughMultiplexer, EveryScreenMatchesTheInMemoryConsole) {
  const Case& c = GetParam();
  const std::vector<ScreenState> screens = ExpectedScreens(*c.program, c.pane);
  ASSERT_EQ(screens.size(), c.program->keys.size() + 1);
  Start(c);
  for (std::size_t i = 0; i < c.program->keys.size(); ++i) {
    const std::string differences = AwaitScreen(screens[i], true);
    ASSERT_EQ(differences, "") << "waiting for key " << i + 1 << " (" << c.program->keys[i].tmuxKeys << ")"
                               << client_->Dump();
    Send(c.program->keys[i]);
  }
  // The end: the screen stays as drawn (or, on the alternate screen, the
  // shell's comes back), and the shell's text under it reads as written (the
  // terminal is back in ASCII and the default colours). A pane no taller
  // than the screen scrolls up for the shell's lines.
  auto exitRow = [&] {
    for (int r = 1; r <= c.pane.rows; ++r)
      if (client_->RowText(r).rfind("exit 0 ", 0) == 0) return r;
    return 0;
  };
  ASSERT_TRUE(client_->WaitFor([&] { return exitRow() > 0; }, 10000)) << client_->Dump();
  const int scrolled = c.program->alternateScreen ? 0 : std::max(0, screens.back().Height() + 1 - exitRow());
  const int shellRow = c.program->alternateScreen ? 1 : screens.back().Height() + 1 - scrolled;
  if (!c.program->alternateScreen) {
    const std::string differences = AwaitScreen(screens.back(), false, scrolled);
    EXPECT_EQ(differences, "") << "at the end" << client_->Dump();
  }
  for (int r = shellRow; r <= exitRow(); ++r) EXPECT_EQ(client_->CellAt(r, 1).bg, -1) << r << client_->Dump();
  if (c.program->alternateScreen) {
    EXPECT_EQ(client_->Dump().find("\xe2\x95\x94"), std::string::npos) << client_->Dump();
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const char* multiplexer : {"tmux", "screen"})
    for (const char* term : {"tmux-256color", "screen", "screen-256color", "xterm-256color", "putty"})
      for (const Program* program : {&kDemo, &kLogin, &kAddressForm}) cases.push_back({multiplexer, term, program});
  for (const char* term : {"tmux-256color", "screen", "screen-256color", "screen.xterm-256color", "xterm-256color"})
    cases.push_back({"tmux", term, &kDemo, {kCols, kPaneRows}, true});
  for (const char* term : {"screen", "screen-256color", "screen.xterm-256color"})
    cases.push_back({"screen", term, &kDemo, {kCols, kPaneRows}, true});
  // A fixed screen sits at the top left of a window of any larger size and
  // looks the same there; one that follows the window fills it.
  for (const ScreenSize pane : {ScreenSize{kCols, kRows}, ScreenSize{100, 30}, ScreenSize{132, 43}})
    for (const Program* program : {&kDemo, &kLogin, &kAddressForm}) cases.push_back({"tmux", "tmux-256color", program, pane});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, ThroughMultiplexer, ::testing::ValuesIn(AllCases()), CaseTestName());

struct ResizedCase {
  const char* name;
  std::string command;  // run by sh in the pane
  int rows;             // the pane's height at the start
  const char* ready;    // text the program shows once it waits
  const char* key;      // as tmux send-keys names it: the program ends on it
  std::vector<std::string> shellRows;  // the pane's first rows at the end
  std::string Name() const { return name; }
};

class ResizedInTmux : public ::testing::TestWithParam<ResizedCase> {
 protected:
  void SetUp() override {
    if (access("/usr/bin/tmux", X_OK) != 0) GTEST_SKIP() << "tmux is not installed (scripts/setup-deps.sh)";
    std::string folder = ::testing::TempDir() + "fieldedit-resized-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    dir_ = folder;
    std::ofstream(dir_ + "/tmux.conf") << "set -g status off\nset -g default-terminal tmux-256color\n";
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::system((Tmux() + " kill-server >/dev/null 2>&1").c_str());
    std::system(("rm -rf " + Quoted(dir_)).c_str());
  }
  std::string Tmux() const {
    return "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 TERM=xterm-256color HOME=" + Quoted(dir_) +
           " TMUX_TMPDIR=" + Quoted(dir_) + " tmux -L fieldedit -f " + Quoted(dir_ + "/tmux.conf");
  }
  std::vector<std::string> Pane() const {
    std::vector<std::string> rows(1);
    for (const char ch : Output(Tmux() + " capture-pane -p -t fe"))
      if (ch == '\n')
        rows.emplace_back();
      else
        rows.back() += ch;
    return rows;
  }
  bool PaneShows(const std::string& text) const {
    for (const std::string& row : Pane())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  std::string dir_;
};

bool Eventually(const std::function<bool()>& condition) {
  for (int k = 0; k < 500; ++k) {
    if (condition()) return true;
    usleep(10000);
  }
  return false;
}

// A window that grows while a program runs on the alternate screen, then
// the program's end: the shell's screen comes back as it was, its prompt
// right under its last line, with no row of the program's left above it.
TEST_P(ResizedInTmux, TheShellsScreenComesBackAsItWas) {
  const ResizedCase& c = GetParam();
  const std::string pane = "echo line1; echo line2; " + c.command + "; echo \"exit $?\"; exec sleep 600";
  ASSERT_EQ(std::system((Tmux() + " new-session -d -s fe -x 80 -y " + std::to_string(c.rows) + " " +
                         Quoted("sh -c " + Quoted(pane)))
                            .c_str()),
            0);
  ASSERT_TRUE(Eventually([&] { return PaneShows(c.ready); })) << ::testing::PrintToString(Pane());
  ASSERT_EQ(std::system((Tmux() + " resize-window -t fe -x 120 -y 40").c_str()), 0);
  ASSERT_TRUE(Eventually([&] { return Pane().size() >= 40 && PaneShows(c.ready); }))
      << ::testing::PrintToString(Pane());
  ASSERT_EQ(std::system((Tmux() + " send-keys -t fe " + c.key).c_str()), 0);
  ASSERT_TRUE(Eventually([&] { return PaneShows("exit "); })) << ::testing::PrintToString(Pane());
  const std::vector<std::string> rows = Pane();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string want = r < c.shellRows.size() ? c.shellRows[r] : "";
    const std::size_t end = rows[r].find_last_not_of(' ');
    EXPECT_EQ(end == std::string::npos ? "" : rows[r].substr(0, end + 1), want)
        << "row " << r + 1 << ::testing::PrintToString(rows);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ResizedInTmux,
    ::testing::Values(ResizedCase{"FormLeftWithEsc", Quoted(FIELDEDIT_LOGIN_PATH), 24, "Esc leaves", "Escape",
                                  {"line1", "line2", "                     did not log in", "exit 0"}},
                      ResizedCase{"ErrorStop", Quoted(FIELDEDIT_PROBE_PATH) + " error alternate", 25,
                                  "Press any key to return to system", "k",
                                  {"line1", "line2", "Illegal function call in Probe", "exit 255"}}),
    CaseTestName());

}  // namespace
}  // namespace fieldedit::testing
