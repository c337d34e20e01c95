// SPDX-License-Identifier: MIT
#pragma once
// A login form: user, password (masked), a four-digit PIN, then a yes/no
// confirmation. Runs on the console it is given.
#include <fieldedit/console/console.hpp>
#include <string>

namespace login {

struct Login {
  std::string user;
  std::string password;  // in clear: only the screen shows it masked
  std::string pin;
  bool confirmed = false;  // false also when the form was left with Esc
};

Login RunLogin(fieldedit::Console& console);

}  // namespace login
