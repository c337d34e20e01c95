// SPDX-License-Identifier: MIT
#pragma once
// The one entry a console program's main needs, on every system: the terminal
// driver on POSIX systems, the Windows console on Windows, a web page's
// xterm.js when compiled to WebAssembly. The console is 80 x 25 unless the
// program asks for another size or to follow its window's (options.size); on
// a terminal the run takes the alternate screen, and /dev/tty when standard
// input or output is not a terminal, unless the options say otherwise.
//
//   int main() {
//     return fieldedit::RunOnConsole("my-form", [](fieldedit::Console&) {
//       RunMyForm();
//       return 0;
//     });
//   }
#include <string>

#include <fieldedit/console/error_stop.hpp>
#ifdef _WIN32
#include <fieldedit/windows/windows_session.hpp>
#elif defined(__EMSCRIPTEN__)
#include <fieldedit/browser/browser_session.hpp>
#else
#include <fieldedit/terminal/terminal_session.hpp>
#endif

namespace fieldedit {

inline int RunOnConsole(const std::string& name, const ConsoleProgram& program, RunOptions options = {}) {
#ifdef _WIN32
  return RunOnWindowsConsole(name, WithTheme(program, RunTheme(options)), options.size);
#elif defined(__EMSCRIPTEN__)
  return RunInBrowser(name, WithTheme(program, RunTheme(options)), options.size);
#else
  return RunOnTerminal(name, program, options);
#endif
}

}  // namespace fieldedit
