// SPDX-License-Identifier: MIT
#include <fieldedit/windows/windows_session.hpp>

#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>

#include <fieldedit/windows/windows_console.hpp>

namespace fieldedit {
int RunOnWindowsConsole(const std::string& name, const ConsoleProgram& program, ConsoleSize size) {
  std::optional<WindowsConsole> backend;
  try {
    backend.emplace();
  } catch (const std::system_error& failed) {
    return TellStopped(name, failed.what(), 2);
  }
  Console console(*backend, size);
  const ConsoleBinding binding(console);
  try {
    const int status = RunWithErrorStop(console, program);
    backend->Restore();
    return status;
  } catch (const std::exception& unexpected) {
    // The console is given back first, so the message reads on a normal screen.
    backend->Restore();
    return TellStopped(name, WhyStopped(unexpected), 1);
  }
}

}  // namespace fieldedit
