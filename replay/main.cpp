// SPDX-License-Identifier: MIT
// fieldedit-replay: runs a program in a pseudo-terminal of a recording's
// size, types the recorded keys and makes the recorded resizes, each once the
// program has gone quiet, and compares the screen it shows before each key
// with the one the recording showed there.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fieldedit/console/asciicast.hpp>
#include "cast_screens.hpp"

namespace {

using namespace fieldedit;
using replay::Checkpoint;
using replay::CheckpointName;
using replay::RecordedScreens;
using replay::ScreenGrid;
using replay::VtermScreen;

// Replays a recording against a live program and reports through the exit status whether the
// screens agree. ReadArguments settles the options or an early status; Replay then parses the
// cast, takes its checkpoints and drives one Run through the events in order. Run owns the child
// process and the terminal's master side: its output goes both into an emulated screen, which the
// comparisons read, and into a new cast, which --update writes out. Start has to succeed before
// anything is awaited, typed or resized, and Finish comes before the new cast is saved because it
// collects the last output.
constexpr const char* kName = "fieldedit-replay";
constexpr auto kWaitLimit = std::chrono::seconds(20);

constexpr const char* kUsage =
    "Usage: fieldedit-replay [--update] [--quiet MS] FILE.cast -- PROGRAM [ARGS]\n"
    "\n"
    "Runs PROGRAM in a pseudo-terminal of the recording's size, types the\n"
    "recorded input and makes the recorded resizes, each once the program is\n"
    "quiet and waiting, and compares the screen before each key with the\n"
    "recording's. Exit status 0 when every screen matches, 1 when one differs\n"
    "(the first is shown cell by cell, both screens side by side) or the program\n"
    "is still busy after 20 s where it should wait for a key, 2 for a\n"
    "command line, a cast or a program that cannot be used.\n"
    "\n"
    "  --update    write FILE.cast anew from this run instead of comparing\n"
    "  --quiet MS  how long the program must send nothing to count as waiting\n"
    "              (default 100)\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the version and exit\n";

struct Options {
  std::string castPath;
  bool update = false;
  int quietMs = 100;
  std::vector<std::string> command;
};

int Usage(const std::string& message) {
  std::fprintf(stderr, "%s: %s; try '%s --help'\n", kName, message.c_str(), kName);
  return 2;
}

// The exit status to end with at once, or -1 to replay.
int ReadArguments(int argc, char** argv, Options& options) {
  // Stops at the first --, so whatever follows it, even another --help, belongs to the program.
  // Without a -- the loop runs to argc and the check for a program below refuses the command line.
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("fieldedit-replay " FIELDEDIT_VERSION);
      return 0;
    }
    if (arg == "--update") {
      options.update = true;
    } else if (arg == "--quiet") {
      char* end = nullptr;
      // A missing value becomes -1, and the range test then returns before end, still null, is
      // read. For "250" end stops at the terminating zero and the value is taken; for "250ms" it
      // stops at the m and the option is refused.
      const long ms = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
      if (ms <= 0 || ms > 60000 || *end != '\0') return Usage("--quiet needs a time in milliseconds");
      options.quietMs = static_cast<int>(ms);
      ++i;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else if (options.castPath.empty()) {
      options.castPath = arg;
    } else {
      return Usage("one cast only, then -- and the program");
    }
  }
  if (options.castPath.empty()) return Usage("no cast given");
  if (i + 1 >= argc) return Usage("no program given after --");
  options.command.assign(argv + i + 1, argv + argc);
  return -1;
}

// The program on the other side of a pty, its output read into a screen and,
// for --update, into a new cast.
class Run {
 public:
  Run(const Cast& recording, const Options& options)
      : quietMs_(options.quietMs), screen_({recording.header.width, recording.header.height}),
        start_(std::chrono::steady_clock::now()) {
    cast_.header = recording.header;
    cast_.header.timestamp = static_cast<long long>(std::time(nullptr));
  }
  ~Run() { Finish(); }

  // Returns an empty text, or why the program could not start.
  std::string Start(const std::vector<std::string>& command) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cast_.header.width);
    size.ws_row = static_cast<unsigned short>(cast_.header.height);
    int errorPipe[2];
    // Carries the reason of a failed exec back to the parent. Both ends close on exec, so a
    // successful start leaves the parent reading end of file, while a failed one sends it the
    // child's errno.
    if (pipe2(errorPipe, O_CLOEXEC) != 0) return std::strerror(errno);
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) return std::string("forkpty: ") + std::strerror(errno);
    if (child_ == 0) {
      close(errorPipe[0]);
      if (!cast_.header.term.empty()) setenv("TERM", cast_.header.term.c_str(), 1);
      std::vector<char*> argv;
      for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      const int why = errno;
      [[maybe_unused]] const ssize_t n = write(errorPipe[1], &why, sizeof why);
      _exit(127);
    }
    // The parent has to drop its own write end first: while that stays open, the read below would
    // see no end of file and would block after a successful exec.
    close(errorPipe[1]);
    int why = 0;
    const ssize_t n = read(errorPipe[0], &why, sizeof why);
    close(errorPipe[0]);
    if (n == static_cast<ssize_t>(sizeof why)) return "cannot run " + command[0] + ": " + std::strerror(why);
    // ReadOutput reads until nothing is left and Type relies on EAGAIN when the terminal is full;
    // on a blocking descriptor both could hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return "";
  }

  // Reads until the program has sent nothing for the quiet time and is
  // asleep (waiting for input), or has ended; false when it is still busy
  // after kWaitLimit (a program that never waits would hang the test).
  bool AwaitQuiet() {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!ended_) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      const int ready = poll(&fd, 1, quietMs_);
      // Silence alone is not enough: a program that computes without printing also lets poll time
      // out, so Asleep has to agree. If it does not, the loop waits another quiet time.
      if (ready > 0) {
        ReadOutput();
      } else if (ready == 0 && Asleep()) {
        return true;
      }
    }
    return true;
  }

  // The keys enter the new cast as one event before the first write, however many writes the
  // terminal needs, so output they cause is recorded after them.
  void Type(const std::string& bytes) {
    Event('i', bytes);
    std::string_view left = bytes;
    while (!left.empty() && !ended_) {
      const ssize_t n = write(master_, left.data(), left.size());
      if (n > 0) {
        left.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EAGAIN) {
        ReadOutput();  // the program's output is full: let it go on
      } else if (!(n < 0 && errno == EINTR)) {
        ended_ = true;
      }
    }
  }

  // Changes the size in three places that must agree: the new cast, the terminal and the emulated
  // screen. Nothing is read in between, so the program's answer to the change is drawn at the new
  // size.
  void Resize(ScreenSize size) {
    Event('r', CastResizeData(size));
    winsize window{};
    window.ws_col = static_cast<unsigned short>(size.cols);
    window.ws_row = static_cast<unsigned short>(size.rows);
    ioctl(master_, TIOCSWINSZ, &window);  // the kernel tells the program (SIGWINCH)
    screen_.Resize(size);
  }

  bool Ended() const { return ended_; }
  ScreenGrid Screen() const { return screen_.Grid(); }
  const Cast& Recorded() const { return cast_; }

  // Lets the program end as a terminal closing would, and returns its
  // status.
  int Finish() {
    if (child_ <= 0) return status_;
    // For up to two seconds the output is still read, since a program blocked on a full terminal
    // could not exit, and what it prints goes into the new cast. A child not reaped by then gets
    // SIGHUP.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!ended_ && std::chrono::steady_clock::now() < deadline) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 50) > 0) ReadOutput();
      if (waitpid(child_, &status_, WNOHANG) == child_) child_ = -1;
      if (child_ < 0) break;
    }
    if (child_ > 0) {
      kill(child_, SIGHUP);
      waitpid(child_, &status_, 0);
      child_ = -1;
    }
    close(master_);
    return status_;
  }

 private:
  void ReadOutput() {
    char buffer[8192];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        const std::string_view bytes(buffer, static_cast<std::size_t>(n));
        screen_.Feed(bytes);
        Event('o', bytes);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
      } else {
        ended_ = true;  // EIO: every holder of the terminal's side closed it
        return;
      }
    }
  }

  // Whether the program in the terminal's foreground is asleep, as a
  // program waiting for a key is; one that has ended counts as waiting.
  bool Asleep() {
    // Reaping clears child_, so Finish will not signal or wait for a process that is gone. The
    // last output is read before the run counts as ended.
    if (waitpid(child_, &status_, WNOHANG) == child_) {
      child_ = -1;
      ReadOutput();
      ended_ = true;
      return true;
    }
    // Asks about the leader of the foreground process group, since a shell may have handed the
    // terminal to another command; without such a group the child itself is looked up.
    const pid_t foreground = tcgetpgrp(master_);
    std::ifstream stat("/proc/" + std::to_string(foreground > 0 ? foreground : child_) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;  // no /proc: the quiet time alone says so
    // The name field stands in parentheses and may itself hold spaces or a ')', so the state
    // letter is found from the last one: in "12 (a) b) S 1" it is the S two characters further on.
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'S';
  }

  void Event(char kind, std::string_view data) {
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start_;
    cast_.events.push_back({since.count(), kind, std::string(data)});
  }

  int quietMs_;
  VtermScreen screen_;
  Cast cast_;
  std::chrono::steady_clock::time_point start_;
  int master_ = -1;
  pid_t child_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ok = static_cast<bool>(in) || in.eof();
  return text.str();
}

// Writes beside the target and renames over it, so a failed write leaves the old cast untouched.
// The inner block closes the file before the rename.
bool WriteFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int Replay(const Options& options) {
  bool readable = false;
  const std::string text = ReadFile(options.castPath, readable);
  if (!readable) return Usage("cannot read " + options.castPath + ": " + std::strerror(errno));
  Cast recording;
  try {
    recording = ParseCast(text);
  } catch (const CastError& error) {
    std::fprintf(stderr, "%s: %s: %s\n", kName, options.castPath.c_str(), error.what());
    return 2;
  }
  const std::vector<Checkpoint> points = RecordedScreens(recording);
  Run run(recording, options);
  if (const std::string failed = run.Start(options.command); !failed.empty()) {
    std::fprintf(stderr, "%s: %s\n", kName, failed.c_str());
    return 2;
  }
  // Index of the next checkpoint not yet passed. Reading points[next] relies on the list ending
  // with a checkpoint for the end, whose beforeEvent matches no event, so next cannot move past
  // it.
  std::size_t next = 0;
  const auto awaitQuiet = [&] {
    if (run.AwaitQuiet()) return true;
    std::fprintf(stdout, "%s: before %s the program was still busy after %d s\n", kName,
                 CheckpointName(points[next], next, points.size()).c_str(), static_cast<int>(kWaitLimit.count()));
    return false;
  };
  const auto compare = [&](const Checkpoint& point) {
    if (!awaitQuiet()) return false;
    const std::string difference = DescribeDifference(point.screen, run.Screen(), "recorded", "replayed");
    if (difference.empty() || options.update) return true;
    std::fprintf(stdout, "%s: %s differs\n%s", kName, CheckpointName(point, next, points.size()).c_str(), difference.c_str());
    return false;
  };
  // Output events are skipped, since the program supplies its own. Keys without a checkpoint are
  // typed at once, without a wait. With five events and checkpoints before events 1 and 4 and at
  // the end, event 1 compares points[0], a key at 2 follows directly, event 4 compares points[1],
  // and points[2] is left for after the loop.
  for (std::size_t k = 0; k < recording.events.size(); ++k) {
    const CastEvent& event = recording.events[k];
    if (event.kind == 'r') {
      if (!awaitQuiet()) return 1;
      run.Resize(ParseCastResize(event.data));
    } else if (event.kind == 'i') {
      if (points[next].beforeEvent == k && !compare(points[next])) return 1;
      if (points[next].beforeEvent == k) ++next;
      run.Type(event.data);
    }
  }
  if (!compare(points[next])) return 1;
  run.Finish();
  // Reached only when no wait failed, so a program that stayed busy leaves the old file as it was.
  if (options.update && !WriteFile(options.castPath, WriteCast(run.Recorded()))) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", kName, options.castPath.c_str(), std::strerror(errno));
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = ReadArguments(argc, argv, options); status >= 0) return status;
  // A write to a closed pipe then fails with an error instead of ending the process. The setting
  // survives fork and exec, so the program inherits it.
  signal(SIGPIPE, SIG_IGN);
  return Replay(options);
}
