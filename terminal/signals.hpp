// SPDX-License-Identifier: MIT
#pragma once
// The restore path: what a signal handler, an exit hook or the driver needs to
// give the terminal back, kept where async-signal-safe calls reach it. One
// terminal per process.
#include <termios.h>

#include <csignal>
#include <cstddef>

namespace fieldedit {

struct SignalShared {
  volatile sig_atomic_t active = 0;  // the terminal is in our mode
  int inputFd = -1;
  int outputFd = -1;
  int wakeFd = -1;  // write end of the self-pipe that wakes the key wait
  termios saved{};
  const void* owner = nullptr;  // the TerminalConsole set up now
  char restore[160] = {};       // the bytes that put the terminal back
  std::size_t restoreLength = 0;
};
extern SignalShared signalShared;

// tcsetattr with SIGTTOU blocked, so that it also goes through from the
// background; retried when a signal interrupts it.
int SetModes(int fd, const termios& modes);
// Writes the restore bytes and puts the saved modes back, once.
void RestoreFromSignal();
// Installs the handlers of the ending, crash, stop and wake signals and the
// crash stack; throws std::system_error when the old actions cannot be read.
void InstallHandlers();
// Puts back the actions and the signal stack InstallHandlers replaced.
void PutBackHandlers();
// Restores from std::exit() too. Safe to call more than once.
void InstallExitHook();
// Throws std::system_error for a failed setup step, with errno's reason.
[[noreturn]] void SetupFailed(const char* what);

}  // namespace fieldedit
