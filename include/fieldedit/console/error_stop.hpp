#pragma once
#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>

namespace fieldedit {

// The error report: on a new line the message and the routine where it
// happened, an empty line, "Press any key to return to system"; then the
// keys typed so far are discarded and one key is awaited. Returns the exit
// status, 255.
int ReportErrorStop(Console& console, const ConsoleError& error);

inline constexpr int kErrorStopStatus = 255;

}  // namespace fieldedit
