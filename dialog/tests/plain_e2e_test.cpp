// SPDX-License-Identifier: MIT
// fieldedit-dialog in the plain-line mode on a real pty, as a user at a
// screen reader meets it: the first line, the prompts, the terminal's own
// echo of what is typed (none for a secret), the result and the status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// debconf's dialog frontend with fieldedit-dialog as whiptail, each question
// answered in lines: the database holds what the screen run leaves there.
TEST(DialogPlainLines, DebconfWithAccessible) {
  if (access("/usr/bin/debconf", X_OK) != 0) GTEST_SKIP() << "debconf is not installed";
  PtyTerminal pty(40, 100);
  pty.Start({"/bin/sh", FIELDEDIT_DIALOG_TESTS_DIR "/debconf_run.sh"},
            {"TERM=xterm", "ACCESSIBLE=1", std::string("DIALOG=") + FIELDEDIT_DIALOG_PATH});
  const std::pair<const char*, const char*> answers[] = {{"Your name?", "ada\r"},    {"A secret?", "s3cret\r"},
                                                         {"Do you agree?", "n\r"},   {"Which colour?", "2\r"},
                                                         {"Which fruits?", "1 3\r"}, {"Marked: 1, 2, 3.", "\r"}};
  for (const auto& [questionText, answer] : answers) {
    const std::string question = questionText;  // a lambda may not capture a structured binding (clang)
    ASSERT_TRUE(pty.WaitFor([&] { return pty.Output().find(question) != std::string::npos; }, 20000))
        << question << "\n"
        << pty.Output();
    ASSERT_TRUE(pty.WaitFor([&] { return pty.Output().rfind(": ") + 2 == pty.Output().size(); }, 20000))
        << pty.Output();
    pty.Send(answer);
  }
  const int status = pty.WaitExit(20000);
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << pty.Output();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(pty.Output().find("name=ada\r\nsecret=s3cret\r\nagree=false\r\ncolour=green\r\n"
                              "fruits=apple, banana, cherry\r\n"),
            std::string::npos)
      << pty.Output();
  EXPECT_EQ(pty.Output().find('\x1b'), std::string::npos) << pty.Output();
}

}  // namespace
}  // namespace fieldedit::testing
