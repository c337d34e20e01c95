// SPDX-License-Identifier: MIT
#pragma once
// A program's run on the Windows console: the WindowsConsole, the Console on
// it and the binding the library's routines draw on.
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The whole of a Windows console program's main. A process without a console
// gets a message on standard error and status 2; a refused operation shows the
// error report and gives 255; any other exception gives 1, told on standard
// error after "name: " once the console is back to normal.
int RunOnWindowsConsole(const std::string& name, const ConsoleProgram& program, ConsoleSize size = {});

}  // namespace fieldedit

FIELDEDIT_API_END
