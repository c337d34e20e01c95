// SPDX-License-Identifier: MIT
#pragma once
// A login form: user, password (masked), a four-digit PIN, then a yes/no
// confirmation. Runs on the console it is given: on one that follows the
// terminal its frame spans the whole screen and the form stays centred,
// laid out again whenever the terminal changes size.
#include <fieldedit/console/console.hpp>
#include <string>

namespace login {

struct Login {
  std::string user;
  std::string password;  // in clear: only the screen shows it masked
  std::string pin;
  bool confirmed = false;  // false also when the form was left with Esc
};

// The console the program wants: following the terminal, never smaller than
// the form and its frame need.
fieldedit::ConsoleSize LoginConsoleSize();

Login RunLogin(fieldedit::Console& console);

}  // namespace login
