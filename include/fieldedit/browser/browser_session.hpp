// SPDX-License-Identifier: MIT
#pragma once
// A program's run in a web page: the BrowserConsole, the Console on it and the
// binding the library's routines draw on.
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The whole of a browser program's main. A refused operation shows the error
// report and gives 255; any other exception gives 1, told on standard error
// (the browser's console) after "name: ". The page learns the status from the
// module's exit.
int RunInBrowser(const std::string& name, const ConsoleProgram& program, ConsoleSize size = {});

}  // namespace fieldedit

FIELDEDIT_API_END
