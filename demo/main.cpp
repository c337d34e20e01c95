// SPDX-License-Identifier: MIT
// fieldedit-demo: reads its arguments, then runs the demonstration on the
// terminal (on Windows, the console window).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fieldedit/run_on_console.hpp>
#include "demonstration.hpp"

namespace {

constexpr const char* kVersion =
    "fieldedit-demo " FIELDEDIT_VERSION
    "\n"
    "Copyright (c) 2026 The fieldedit authors\n"
    "Licence: MIT <https://opensource.org/license/mit>\n";

constexpr const char* kUsage =
    "Usage: fieldedit-demo [--help] [--version] [--record FILE]\n"
    "\n"
    "Shows an instruction screen and eight sample fields to edit, then the texts\n"
    "you entered and three sample pop-up windows, each closed by any key.\n"
    "Needs a terminal of at least 80 x 25 columns and rows; UTF-8 shows the\n"
    "box and shade characters as such.\n"
    "\n"
    "  -h, --help  show this text and exit (wins over --version)\n"
    "  --version   show the version and the licence and exit\n"
    "  --record FILE  record the session to FILE (asciicast v2, as asciinema\n"
    "              plays it; fieldedit-replay replays it as a test)\n"
    "\n"
    "Keys: arrows, Home, End, PgUp, PgDn, Del, Backspace, Ins; Ctrl D/S/E/X move\n"
    "right/left/up/down; Ctrl End and Ctrl Home go to the ends of a field;\n"
    "Ctrl F3 clears, Ctrl F4 copies, Ctrl F5 pastes, Ctrl F6 centres a field;\n"
    "Enter on the last field or Ctrl F10 ends editing; Esc ends it at once\n"
    "(refused in the fourth field).\n";

// Writes text to standard output and makes sure it got there: a full disk or
// a closed pipe is reported instead of a silent success.
int WriteToStdout(const char* text) {
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "fieldedit-demo: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

// The exit status for a command line that ends the program before the
// terminal is touched, or -1 to run the demonstration (recorded to
// *recordFile when it is not empty). Every argument is read first: an
// unknown one is an error, and --help wins over --version.
int CheckArguments(int argc, char** argv, std::string* recordFile) {
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      help = true;
    } else if (std::strcmp(argument, "--version") == 0) {
      version = true;
    } else if (std::strcmp(argument, "--record") == 0) {
      if (i + 1 == argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "fieldedit-demo: --record needs a file name; try 'fieldedit-demo --help'\n");
        return 2;
      }
      *recordFile = argv[++i];
    } else {
      std::fprintf(stderr, "fieldedit-demo: unexpected argument '%s'; try 'fieldedit-demo --help'\n", argument);
      return 2;
    }
  }
  if (help) return WriteToStdout(kUsage);
  if (version) return WriteToStdout(kVersion);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  fieldedit::RunOptions options;
  if (const int status = CheckArguments(argc, argv, &options.recordFile); status >= 0) return status;
  // The demonstration's screen stays when it ends, on the main screen, and it
  // runs only with a terminal as its standard input and output. Its screens
  // are fixed as drawn: it has no plain-line mode.
  options.plainLines = fieldedit::PlainLineMode::Never;
  options.alternateScreen = false;
  options.useProcessTerminal = false;
  // Its screens' colours are its own: NO_COLOR does not take them away.
  options.theme = fieldedit::ColourTheme::Pc;
  return fieldedit::RunOnConsole(
      "fieldedit-demo",
      [](fieldedit::Console&) {
        fieldedit::RunDemonstration();
        return 0;
      },
      options);
}
