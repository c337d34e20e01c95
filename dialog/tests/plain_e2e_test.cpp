// SPDX-License-Identifier: MIT
// fieldedit-dialog in the plain-line mode on a real pty, as a user at a
// screen reader meets it: the first line, the prompts, the terminal's own
// echo of what is typed (none for a secret), the result and the status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "pty_terminal.hpp"

namespace fieldedit::testing {
namespace {

struct Session {
  int status = -1;
  std::string output;
};

Session RunDialog(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& prompt,
            const std::string& typed) {
  PtyTerminal pty;
  std::vector<std::string> argv{FIELDEDIT_DIALOG_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  pty.Start(argv, env);
  EXPECT_TRUE(pty.WaitFor([&] { return pty.Output().find(prompt) != std::string::npos; })) << pty.Output();
  pty.Send(typed);
  Session session;
  const int status = pty.WaitExit();
  EXPECT_TRUE(WIFEXITED(status)) << status;
  session.status = WEXITSTATUS(status);
  session.output = pty.Output();
  return session;
}

TEST(DialogPlainLines, MenuOnAPty) {
  const Session s = RunDialog({"--accessible", "--menu", "Pick", "15", "40", "2", "a", "Apple", "b", "Banana"},
                        {"TERM=xterm"}, "Enter takes 1: ", "2\r");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.output,
            "Plain-line mode is on: --accessible.\r\nPick\r\n1. a  Apple\r\n2. b  Banana\r\n"
            "Choose a number (1-2) or a first letter; Enter takes 1: 2\r\nb");
}

TEST(DialogPlainLines, SecretIsNotEchoed) {
  const Session s = RunDialog({"--passwordbox", "Secret?", "8", "30"}, {"TERM=dumb"}, "Answer: ", "s3cret\r");
  EXPECT_EQ(s.status, 0);
  // The line end shows, the secret only as the result on standard error.
  EXPECT_EQ(s.output, "Plain-line mode is on: TERM is dumb.\r\nSecret?\r\nAnswer: \r\ns3cret");
}

TEST(DialogPlainLines, EndOfInputIsEscape) {
  const Session s = RunDialog({"--yesno", "Go?", "8", "30"}, {"TERM=xterm", "ACCESSIBLE=1"}, "(Y/n): ", "\x04");
  EXPECT_EQ(s.status, 255);
  EXPECT_EQ(s.output.find('\x1b'), std::string::npos) << s.output;
}

}  // namespace
}  // namespace fieldedit::testing
