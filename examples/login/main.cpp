// SPDX-License-Identifier: MIT
// login: the login form on the terminal or the console; says whether the user logged in once
// the terminal is back to normal.
#include <cstdio>
#include <fieldedit/fieldedit.hpp>

#include "login.hpp"

int main() {
  login::Login result;
  const int status = fieldedit::RunOnConsole(
      "login",
      [&result](fieldedit::Console& console) {
        result = login::RunLogin(console);
        return 0;
      },
      {login::LoginConsoleSize()});
  if (status == 0) std::printf("%s %s\n", result.user.c_str(), result.confirmed ? "logged in" : "did not log in");
  return status;
}
