// SPDX-License-Identifier: MIT
#include <fieldedit/browser/browser_session.hpp>

#include <exception>

#include <fieldedit/browser/browser_console.hpp>

namespace fieldedit {

// Builds the browser backend and a bound console for one program run; a ConsoleError ends in the
// error stop, other standard exceptions in a message and status 1.
int RunInBrowser(const std::string& name, const ConsoleProgram& program, ConsoleSize size) {
  BrowserConsole backend;
  Console console(backend, size);
  const ConsoleBinding binding(console);
  try {
    return RunWithErrorStop(console, program);
  } catch (const std::exception& unexpected) {
    return TellStopped(name, WhyStopped(unexpected), 1);
  }
}

}  // namespace fieldedit
