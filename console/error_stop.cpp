// SPDX-License-Identifier: MIT
#include <fieldedit/console/error_stop.hpp>

#include <cstdio>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/plain_lines.hpp>

namespace fieldedit {

namespace {

int ReportOnLines(LineChannel& lines, const ConsoleError& error) {
  lines.Ask(std::string(error.what()) + "\n\nPress Enter to return to system\n", false);
  return kErrorStopStatus;
}

}  // namespace

int ReportErrorStop(Console& console, const ConsoleError& error) {
  if (LineChannel* lines = console.Lines()) return ReportOnLines(*lines, error);
  // The report starts on a line of its own when the program stopped partway through one.
  if (console.Screen().cursorCol != 1) console.WriteLine("");
  console.WriteLine(error.what());
  console.WriteLine("");
  console.Write("Press any key to return to system");
  // Keys typed before the report was written would otherwise answer it before anyone could read
  // it.
  console.DiscardTypeAhead();
  // A change of the screen's size is no key: the report waits on.
  while (IsResizeReport(console.NextKeyReport())) {
  }
  return kErrorStopStatus;
}

// Only a ConsoleError becomes a report and a status; other exceptions pass through and skip the
// Flush. stopReport may be null, and is left as it was when the program ends normally.
int RunWithErrorStop(Console& console, const ConsoleProgram& program, std::string* stopReport) {
  int status = 0;
  try {
    status = program(console);
  } catch (const ConsoleError& error) {
    status = ReportErrorStop(console, error);
    if (stopReport) *stopReport = error.what();
  }
  console.Flush();
  return status;
}

// ThemeFromEnvironment runs even when options.theme is set, since value_or takes its argument
// already evaluated.
ColourTheme RunTheme(const RunOptions& options) { return options.theme.value_or(ThemeFromEnvironment()); }

ConsoleProgram WithTheme(const ConsoleProgram& program, ColourTheme theme) {
  // Both are captured by value, so the returned program does not depend on the caller's arguments
  // staying alive.
  return [program, theme](Console& console) {
    console.SetTheme(theme);
    return program(console);
  };
}

std::string WhyStopped(const std::exception& thrown) {
  // The cast on a pointer gives null for other exception types, where a cast on a reference would
  // throw.
  if (dynamic_cast<const DescriptionError*>(&thrown))
    return std::string("the program's description was refused (DescriptionError): ") + thrown.what();
  return std::string("stopped by an internal error: ") + thrown.what();
}

int TellStopped(const std::string& name, const std::string& why, int status) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
  return status;
}

}  // namespace fieldedit
