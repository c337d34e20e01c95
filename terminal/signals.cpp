// SPDX-License-Identifier: MIT
#include "signals.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace fieldedit {

SignalShared signalShared;

namespace {

// Signals whose default action ends the process: the terminal is restored
// first. Only where the program left the default action: an inherited
// SIG_IGN (nohup) and a caller's own handler are kept.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                                       SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP};
// Crashes: always restored first, on a stack of their own so that a stack
// overflow is restored too.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kWakeSignals[] = {SIGWINCH, SIGCONT};
struct sigaction previousActions[NSIG];
bool installed[NSIG];

alignas(16) char crashStack[64 * 1024];
stack_t previousStack{};
bool crashStackSet = false;

// A terminal call from a background process group (a job the shell has just
// stopped or moved to the background) raises SIGTTOU, which would stop the
// process in the middle of restoring. With SIGTTOU blocked the call goes
// through, as curses libraries do it.
class TtouBlocked {
 public:
  TtouBlocked() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &previous_);
  }
  ~TtouBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TtouBlocked(const TtouBlocked&) = delete;
  TtouBlocked& operator=(const TtouBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

int SetModes(int fd, const termios& modes) {
  const TtouBlocked guard;
  int result;
  do {
    result = tcsetattr(fd, TCSANOW, &modes);
  } while (result != 0 && errno == EINTR);
  return result;
}

void RestoreFromSignal() {
  if (!signalShared.active) return;
  signalShared.active = 0;
  const TtouBlocked guard;
  [[maybe_unused]] const ssize_t n = write(signalShared.outputFd, signalShared.restore, signalShared.restoreLength);
  SetModes(signalShared.inputFd, signalShared.saved);
}

namespace {

// std::exit() skips the destructors of the objects on the stack.
extern "C" void RestoreAtExit() { RestoreFromSignal(); }

void Install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | flags;
  sigaction(sig, &action, nullptr);
}

void SetDefault(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void Wake(char why) {
  if (signalShared.wakeFd >= 0) [[maybe_unused]]
    const ssize_t n = write(signalShared.wakeFd, &why, 1);
}

extern "C" void OnEndingSignal(int sig) {
  const int savedErrno = errno;
  RestoreFromSignal();
  SetDefault(sig);
  raise(sig);  // delivered with the default action once this handler returns
  errno = savedErrno;
}

volatile sig_atomic_t continues = 0;  // SIGCONTs seen

extern "C" void OnStop(int) {
  const int savedErrno = errno;
  const sig_atomic_t continuesBefore = continues;
  RestoreFromSignal();
  SetDefault(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // A shell that took the terminal back may already have continued the job
  // (fg typed quickly while restoring to a slow terminal): stopping now
  // would stop it for good.
  if (continues == continuesBefore) raise(SIGTSTP);  // stops here until SIGCONT
  Install(SIGTSTP, OnStop);
  Wake('c');
  errno = savedErrno;
}

extern "C" void OnWakeSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGCONT) continues = continues + 1;
  Wake(sig == SIGWINCH ? 'w' : 'c');
  errno = savedErrno;
}

}  // namespace

[[noreturn]] void SetupFailed(const char* what) {
  throw std::system_error(errno, std::generic_category(),
                          std::string("fieldedit: cannot set up the terminal: ") + what);
}

namespace {

void Remember(int sig) {
  if (sigaction(sig, nullptr, &previousActions[sig]) != 0) SetupFailed("sigaction");
}

bool LeftAtDefault(int sig) {
  return !(previousActions[sig].sa_flags & SA_SIGINFO) && previousActions[sig].sa_handler == SIG_DFL;
}

}  // namespace

void InstallHandlers() {
  for (const int sig : kTerminatingSignals) Remember(sig);
  for (const int sig : kCrashSignals) Remember(sig);
  for (const int sig : kWakeSignals) Remember(sig);
  Remember(SIGTSTP);
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t ours{};
    ours.ss_sp = crashStack;
    ours.ss_size = sizeof crashStack;
    crashStackSet = sigaltstack(&ours, &previousStack) == 0;
  }
  for (const int sig : kTerminatingSignals) {
    installed[sig] = LeftAtDefault(sig);
    if (installed[sig]) Install(sig, OnEndingSignal);
  }
  for (const int sig : kCrashSignals) Install(sig, OnEndingSignal, SA_ONSTACK);
  for (const int sig : kWakeSignals) Install(sig, OnWakeSignal);
  // A job started with SIGTSTP ignored (under nohup, say) cannot be stopped.
  if (LeftAtDefault(SIGTSTP)) Install(SIGTSTP, OnStop);
}

void PutBackHandlers() {
  for (const int sig : kTerminatingSignals)
    if (installed[sig]) sigaction(sig, &previousActions[sig], nullptr);
  for (const int sig : kCrashSignals) sigaction(sig, &previousActions[sig], nullptr);
  for (const int sig : kWakeSignals) sigaction(sig, &previousActions[sig], nullptr);
  sigaction(SIGTSTP, &previousActions[SIGTSTP], nullptr);
  if (crashStackSet) sigaltstack(&previousStack, nullptr);
  crashStackSet = false;
}

void InstallExitHook() {
  static const bool hookInstalled = std::atexit(RestoreAtExit) == 0;
  if (!hookInstalled) SetupFailed("atexit");
}

}  // namespace fieldedit
