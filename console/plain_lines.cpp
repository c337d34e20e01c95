// SPDX-License-Identifier: MIT
#include <fieldedit/console/plain_lines.hpp>

#include <exception>

#include <fieldedit/console/keys.hpp>

namespace fieldedit {

// Decides whether a program runs as plain lines of text, and runs it that way. A returned text is
// the reason for using lines, and an empty optional means not to; the environment is consulted
// only for WhenAsked. RunOnLines tells the reason, then runs the program on a Console whose
// backend shows nothing and takes its keys from the LineChannel.
std::optional<std::string> PlainLinesWanted(const VariableLookup& variable) {
  const std::optional<std::string> term = variable("TERM");
  if (!term || term->empty()) return "TERM is unset";
  if (*term == "dumb") return "TERM is dumb";
  if (variable("ACCESSIBLE") == "1") return "ACCESSIBLE=1";
  return std::nullopt;
}

std::optional<std::string> PlainLinesReason(PlainLineMode mode, const VariableLookup& variable) {
  switch (mode) {
    case PlainLineMode::Always: return "the program asks for it";
    case PlainLineMode::Never: return std::nullopt;
    case PlainLineMode::WhenAsked: break;
  }
  return PlainLinesWanted(variable);
}

std::string PlainLinesHeader(const std::string& reason) { return "Plain-line mode is on: " + reason + ".\n"; }

namespace {

// The console under a plain-line run: nothing is shown, and a key the
// program reads itself is the first character of a line.
class LinesBackend final : public ConsoleBackend {
 public:
  explicit LinesBackend(LineChannel& lines) : lines_(lines) {}

 private:
  void Present(const ScreenState&) override {}
  void Bell() override {}
  KeyReport ReadKey(bool wait) override {
    // A read that need not wait reports no key at once, without asking the channel for a line.
    if (!wait) return {};
    const std::optional<std::string> line = lines_.Ask("", false);
    if (!line) return KeyReport(1, '\x1b');
    // An empty line stands for Enter, and only the first byte of a longer one is used: "yes" gives
    // y.
    return KeyReport(1, line->empty() ? '\r' : line->front());
  }
  void DiscardTypeAhead() override {}

  LineChannel& lines_;
};

}  // namespace

int RunOnLines(const std::string& name, const ConsoleProgram& program, LineChannel& lines, const std::string& reason,
               ConsoleSize size) {
  lines.Write(PlainLinesHeader(reason));
  try {
    // The order matters: the console uses the backend and the binding uses the console, and they
    // are destroyed in reverse.
    LinesBackend backend(lines);
    Console console(backend, size);
    console.SetLines(&lines);
    const ConsoleBinding binding(console);
    return RunWithErrorStop(console, program);
  } catch (const std::exception& unexpected) {
    return TellStopped(name, WhyStopped(unexpected), 1);
  }
}

}  // namespace fieldedit
