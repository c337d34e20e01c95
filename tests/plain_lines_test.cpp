// SPDX-License-Identifier: MIT
// The plain-line mode: forms, lists, windows and questions run as lines over
// pipes (and a pty for the secret), their results compared with the screen
// mode's on the in-memory console with the keys a user would press.
#include <fieldedit/console/plain_lines.hpp>

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>

#include <unistd.h>
#include <csignal>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/line_questions.hpp>
#include <fieldedit/screen/list_window.hpp>
#include <fieldedit/screen/window.hpp>
#include <fieldedit/terminal/fd_lines.hpp>
#include <fieldedit/terminal/terminal_session.hpp>
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

// Character codes, not scan codes: they are pushed with CharKey in the screen mode and compared
// with IsChar on the keys the line mode returns.
constexpr int kEnter = 13, kEsc = 27;

// Reads until read gives 0 at the end of the pipe, or fails. On a pipe that end comes once each
// copy of the write end is closed, so a caller closes its own copy first or this blocks.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// What one line-mode run leaves behind: the status RunOnLines returned and the text the program
// printed, prompts included.
struct PlainRun {
  int status = 0;
  std::string transcript;
};

// The program in the plain-line mode over pipes: the input given, then its end.
PlainRun RunPlain(const std::string& input, const std::function<int(Console&)>& program) {
  // One thread plays both user and program, so nothing drains a pipe while the other side writes.
  // The input has to fit in the first pipe before the program starts, and the transcript in the
  // second before it is read; a case with very long text would block here.
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) ADD_FAILURE() << "pipe";
  EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // Closing the write end turns the end of the text into end of input. Cases that run out of
  // answers rely on it: without it the next question would wait for ever.
  close(in[1]);
  PlainRun run;
  {
    // The block ends the life of lines before the descriptors it was given are closed below.
    FdLines lines(in[0], out[1]);
    run.status = RunOnLines("plain-test", program, lines, "the test asks for it");
  }
  // Has to come before ReadAll, which would otherwise wait on a write end this process itself
  // holds open.
  close(out[1]);
  run.transcript = ReadAll(out[0]);
  close(in[0]);
  close(out[0]);
  return run;
}

// The reason in this text is the last argument RunPlain gives to RunOnLines; the two change
// together, since several tests compare a transcript from its first character.
const std::string kHeader = "Plain-line mode is on: the test asks for it.\n";

TEST(PlainLines, FirstLineSaysWhatTurnedTheModeOn) {
  // The program asks nothing, so the header is the whole transcript. 7 differs from the default
  // status 0, which shows that the program's own return value comes through.
  const PlainRun run = RunPlain("", [](Console&) { return 7; });
  EXPECT_EQ(run.transcript, kHeader);
  EXPECT_EQ(run.status, 7);
}

struct ReasonCase {
  const char* name;
  PlainLineMode mode;
  std::map<std::string, std::string> variables;
  // No value means that the screen mode stays; otherwise the words that fill "Plain-line mode is
  // on: ...".
  std::optional<std::string> reason;
};

class PlainLinesReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(PlainLinesReasonTest, NamesWhatTurnedItOn) {
  const ReasonCase& c = GetParam();
  // A map stands in for the environment, so the cases neither depend on the variables of the
  // machine nor change them. A name that is not in the map gives nullopt, which keeps an unset
  // variable apart from one set to the empty string.
  const auto lookup = [&c](const std::string& name) -> std::optional<std::string> {
    const auto found = c.variables.find(name);
    if (found == c.variables.end()) return std::nullopt;
    return found->second;
  };
  EXPECT_EQ(PlainLinesReason(c.mode, lookup), c.reason);
}

// ACCESSIBLE turns the mode on with 1, while 0 and yes leave the screen on. ACCESSIBLE=0 does not
// bring the screen back on a dumb terminal. An empty TERM gives the same reason as a missing one.
// The program's own choice comes before the variables: Always gives its reason on an xterm, and
// Never gives none even with ACCESSIBLE=1 and no TERM.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainLinesReasonTest,
    ::testing::Values(
        ReasonCase{"Screen", PlainLineMode::WhenAsked, {{"TERM", "xterm"}}, std::nullopt},
        ReasonCase{"Accessible", PlainLineMode::WhenAsked, {{"TERM", "xterm"}, {"ACCESSIBLE", "1"}}, "ACCESSIBLE=1"},
        ReasonCase{"AccessibleOff", PlainLineMode::WhenAsked, {{"TERM", "xterm"}, {"ACCESSIBLE", "0"}}, std::nullopt},
        ReasonCase{"AccessibleYes", PlainLineMode::WhenAsked, {{"TERM", "xterm"}, {"ACCESSIBLE", "yes"}}, std::nullopt},
        ReasonCase{"Dumb", PlainLineMode::WhenAsked, {{"TERM", "dumb"}}, "TERM is dumb"},
        ReasonCase{
            "DumbAccessibleOff", PlainLineMode::WhenAsked, {{"TERM", "dumb"}, {"ACCESSIBLE", "0"}}, "TERM is dumb"},
        ReasonCase{"Unset", PlainLineMode::WhenAsked, {}, "TERM is unset"},
        ReasonCase{"Empty", PlainLineMode::WhenAsked, {{"TERM", ""}}, "TERM is unset"},
        ReasonCase{"ProgramAsks", PlainLineMode::Always, {{"TERM", "xterm"}}, "the program asks for it"},
        ReasonCase{"ProgramHasNone", PlainLineMode::Never, {{"ACCESSIBLE", "1"}}, std::nullopt}),
    CaseTestName());

// One field of every kind, with labels, help and validators.
Form EveryKindOfField() {
  // The FormCase answers follow the order of the fields, so adding or moving a field here shifts
  // the lines and keys of those cases.
  Form form;
  form.title = "Sign up";
  form.labels = {{2, 1, "Name:", {}},  {3, 1, "Age:", {}},      {4, 1, "Colour:", {}},
                 {5, 1, "Phone:", {}}, {6, 1, "Password:", {}}, {7, 1, "Code:", {}}};
  // The help text becomes part of the question in the line mode: "Name (as on your card): ".
  Field name{.row = 2, .col = 12, .length = 10, .help = "as on your card"};
  // A returned text refuses the answer and is shown to the user; nullopt accepts it. The
  // EveryField case starts with an empty line to get this refusal.
  name.validate = [](const std::string& text) -> std::optional<std::string> {
    if (text.empty()) return "A name, please.";
    return std::nullopt;
  };
  Field age{.row = 3, .col = 12, .length = 3, .text = "18"};
  // The answer 200 fits the three columns but not this range, so the EveryField case is asked for
  // the age again.
  age.range = NumberRange{0, 0, 150};
  Field colour{.row = 4, .col = 12, .length = 5, .choices = {"Red", "Green", "Blue"}};
  // The cases answer with the digits alone, 5551234; both modes have to end with the same text for
  // the field.
  Field phone{.row = 5, .col = 12, .length = 8, .pattern = "999-9999"};
  Field password{.row = 6, .col = 12, .length = 8, .mask = '*'};
  // Printed as "Code: X1 (read only)" without a question, so the line answers hold nothing for it.
  Field code{.row = 7, .col = 12, .length = 4, .text = "X1", .access = Access::ReadOnly};
  // Takes neither an answer line nor a key in the cases, yet its text still counts in the
  // comparison of texts.
  Field hidden{.row = 8, .col = 12, .length = 4, .text = "h", .access = Access::Hidden};
  form.fields = {name, age, colour, phone, password, code, hidden};
  form.messageRow = 10;
  form.helpRow = 11;
  // Runs on the texts of the whole form. The 0 in the refusal is the index of the field to go back
  // to, here Name, whose question then offers the refused text: "Name (as on your card) [Root]: ".
  form.validate = [](const std::vector<std::string>& texts) -> std::optional<Refusal> {
    if (texts[0] == "Root") return Refusal{0, "That name is taken."};
    return std::nullopt;
  };
  return form;
}

// The keys are queued before the form starts, so they have to include the one that ends it.
FormResult RunOnScreen(const Form& form, const std::vector<KeyReport>& keys) {
  MemoryConsole memory;
  for (const KeyReport& key : keys) memory.PushKey(key);
  return RunForm(memory.GetConsole(), form);
}

std::vector<KeyReport> Typed(const std::string& text) {
  std::vector<KeyReport> keys;
  // The cast keeps a byte above 127 from turning into a negative code where char is signed.
  for (const char ch : text) keys.push_back(CharKey(static_cast<unsigned char>(ch)));
  return keys;
}

std::vector<KeyReport> Join(std::initializer_list<std::vector<KeyReport>> parts) {
  std::vector<KeyReport> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// A list of one key rather than a key, so that it can stand as a part in Join.
const std::vector<KeyReport> kEnterKeys{CharKey(kEnter)};

// One conversation written twice, as lines and as key presses. Wrong answers that the line mode
// refuses need no counterpart in the keys, because the results are compared and not the steps.
struct FormCase {
  const char* name;
  std::string answers;            // the plain mode's lines
  std::vector<KeyReport> keys;    // the same in the screen mode
  std::vector<std::string> said;  // lines the transcript holds, in order
};

class PlainForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(PlainForm, GivesTheScreenModesResult) {
  const FormCase& c = GetParam();
  const Form form = EveryKindOfField();
  // Filled inside the callback, because RunPlain hands back just the status and the transcript.
  FormResult onLines;
  const PlainRun run = RunPlain(c.answers, [&](Console& console) {
    onLines = RunForm(console, form);
    return 0;
  });
  const FormResult onScreen = RunOnScreen(form, c.keys);
  EXPECT_EQ(onLines.ending, onScreen.ending);
  EXPECT_EQ(onLines.field, onScreen.field);
  EXPECT_EQ(onLines.texts, onScreen.texts);
  // The search goes on behind each line found, so a line listed twice has to appear twice:
  // EveryField lists "Age [18]: " again after the refusal of 2x. A missing line leaves the offset
  // where it was, and the lines after it are still looked for.
  std::size_t from = 0;
  for (const std::string& line : c.said) {
    const std::size_t at = run.transcript.find(line, from);
    EXPECT_NE(at, std::string::npos) << "missing after offset " << from << ": " << line << "\n" << run.transcript;
    if (at != std::string::npos) from = at + line.size();
  }
  // Escape starts a terminal's control sequences; lines meant for a screen reader or a dumb
  // terminal hold none.
  EXPECT_EQ(run.transcript.find('\x1b'), std::string::npos) << run.transcript;
}

// In EveryField the empty line, 2x and 200 are refused, then 42 is taken, and 3 picks Blue by its
// number. The keys send kCtrlF3 where an answer replaces a text already there: 42 for 18, Bea for
// Root. The last Enter in EveryField passes the read-only Code field. After Root is refused one
// line is left, so just Name may be asked again; a further question would meet the end of input,
// which counts as Esc. Annabelle Lee has 13 characters for 10 columns and is refused, not cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainForm,
    ::testing::Values(
        FormCase{"EveryField",
                 "\nAnn\n2x\n200\n42\n3\n5551234\nsecret\n",
                 Join({Typed("Ann"),
                       kEnterKeys,
                       {ExtendedKey(scan::kCtrlF3)},
                       Typed("42"),
                       kEnterKeys,
                       Typed("B"),
                       kEnterKeys,
                       Typed("5551234"),
                       kEnterKeys,
                       Typed("secret"),
                       kEnterKeys,
                       kEnterKeys}),
                 {kHeader, "Sign up\n", "Name (as on your card): ", "A name, please.\n",
                  "Name (as on your card): ", "Age [18]: ", "The field does not take \"x\" there.\n",
                  "Age [18]: ", "Age [200]: ", "Colour, one of:\n  1. Red\n  2. Green\n  3. Blue\n [Red]: ", "Phone: ",
                  "Password: ", "Code: X1 (read only)\n"}},
        FormCase{
            "EnterKeepsTexts",
            "Ann\n\nGreen\n\n\n",
            Join({Typed("Ann"), kEnterKeys, kEnterKeys, Typed("G"), kEnterKeys, kEnterKeys, kEnterKeys, kEnterKeys}),
            {"Age [18]: ", "Colour, one of:"}},
        FormCase{"FormValidatorAsksAgain",
                 "Root\n\n\n\n\nBea\n",
                 Join({Typed("Root"),
                       kEnterKeys,
                       kEnterKeys,
                       kEnterKeys,
                       kEnterKeys,
                       kEnterKeys,
                       kEnterKeys,
                       {ExtendedKey(scan::kCtrlF3)},
                       Typed("Bea"),
                       {ExtendedKey(scan::kCtrlF10)}}),
                 {"That name is taken.\n", "Name (as on your card) [Root]: "}},
        FormCase{"EndOfInputIsEsc", "Ann\n", Join({Typed("Ann"), kEnterKeys, {CharKey(kEsc)}}), {"Age [18]: "}},
        FormCase{"TooLong",
                 "Annabelle Lee\nAnn\n",
                 Join({Typed("Ann"), kEnterKeys, {CharKey(kEsc)}}),
                 {"At most 10 characters.\n"}}),
    CaseTestName());

TEST(PlainForm, SecretIsReadWithoutEcho) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::optional<std::string> line;
  // Ask blocks until a line arrives, so it runs in a thread of its own while the test plays the
  // user at the master side.
  std::thread reader([&] {
    FdLines lines(slave, slave);
    line = lines.Ask("", true);
  });
  // The echo goes off before the user types; waits for that, not for a time.
  termios modes{};
  do {
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    std::this_thread::yield();
  } while ((modes.c_lflag & ECHO) != 0);
  ASSERT_EQ(write(master, "hunter2\n", 8), 8);
  // After the join Ask has returned, so line can be read without a race and the modes read next
  // are the ones it left behind.
  reader.join();
  EXPECT_EQ(line, "hunter2");
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  EXPECT_NE(modes.c_lflag & ECHO, 0u) << "the echo came back";
  // With no slave side open, reading the master ends after the bytes still waiting there; with it
  // open the loop below would block.
  close(slave);
  std::string shown;
  char buffer[256];
  termios masterModes{};
  tcgetattr(master, &masterModes);
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<std::size_t>(got));
  close(master);
  // With the echo on, the terminal driver would have copied the typed characters to the master
  // side, where they would show up here.
  EXPECT_EQ(shown.find("hunter2"), std::string::npos) << shown;
}

// A signal that ends the program while it reads a secret puts the echo back.
TEST(PlainForm, EndingSignalDuringASecretPutsTheEchoBack) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // The child needs a process of its own because the signal ends it. The parent keeps its slave
  // descriptor open, so the modes can still be read after the child is gone.
  const pid_t child = fork();
  if (child == 0) {
    FdLines lines(slave, slave);
    lines.Ask("Secret: ", true);
    // Leaves without running the test program's exit handlers a second time in the child.
    _exit(0);
  }
  termios modes{};
  do {
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    std::this_thread::yield();
  } while ((modes.c_lflag & ECHO) != 0);
  // Sent once the echo is off, so the signal arrives while the child has modes to put back.
  kill(child, SIGTERM);
  int status = 0;
  // Waiting first makes sure that the child has finished restoring before the modes are checked.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The parent has to see SIGTERM as the cause of death; a child that restores the echo and then
  // exits with a status of its own fails here.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  EXPECT_NE(modes.c_lflag & ECHO, 0u) << "the echo stayed off";
  close(slave);
  close(master);
}

struct ListCase {
  const char* name;
  ListKind kind;
  std::string answers;
  std::vector<KeyReport> keys;
  std::string said;  // a line the transcript holds
};

class PlainList : public ::testing::TestWithParam<ListCase> {};

TEST_P(PlainList, GivesTheScreenModesResult) {
  const ListCase& c = GetParam();
  ListWindow list{.kind = c.kind, .title = "Fruit", .text = {"Pick some:"}};
  // Banana starts marked in the radio list and the check list, while a menu starts with no mark.
  // The expected marks in the cases count from there.
  list.items = {{"apple", "red", false}, {"banana", "yellow", c.kind != ListKind::Menu}, {"cherry", "dark", false}};
  ListResult onLines;
  const PlainRun run = RunPlain(c.answers, [&](Console& console) {
    onLines = RunList(console, list);
    return 0;
  });
  MemoryConsole memory;
  for (const KeyReport& key : c.keys) memory.PushKey(key);
  const ListResult onScreen = RunList(memory.GetConsole(), list);
  EXPECT_EQ(onLines.cancelled, onScreen.cancelled);
  EXPECT_EQ(onLines.current, onScreen.current);
  EXPECT_EQ(onLines.chosen, onScreen.chosen);
  // The tags are compared as well as the positions, since a program may go by either.
  EXPECT_EQ(onLines.tags, onScreen.tags);
  EXPECT_NE(run.transcript.find(c.said), std::string::npos) << run.transcript;
  EXPECT_NE(run.transcript.find("Fruit\nPick some:\n"), std::string::npos) << run.transcript;
}

// CheckToggles starts with 2 marked: "1 3" makes it 1, 2, 3, then "2,3" takes two of them off and
// leaves 1, and the empty line ends it. Spaces and commas both part the numbers. An empty line
// takes item 1 in the menu but keeps banana's mark in the radio list. In MenuRefusesThenTakes 9 is
// past the last item and x begins no tag, so 3 is the first answer taken. End of input stands for
// Esc, also after a mark was changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainList,
    ::testing::Values(
        ListCase{"MenuByNumber",
                 ListKind::Menu,
                 "2\n",
                 {ExtendedKey(scan::kDown), CharKey(kEnter)},
                 "1. apple  red\n2. banana  yellow\n3. cherry  dark\n"},
        ListCase{"MenuByHotKey", ListKind::Menu, "c\n", {CharKey('c'), CharKey(kEnter)}, "Enter takes 1"},
        ListCase{"MenuDefault", ListKind::Menu, "\n", {CharKey(kEnter)}, "Enter takes 1"},
        ListCase{"MenuRefusesThenTakes",
                 ListKind::Menu,
                 "9\nx\n3\n",
                 {ExtendedKey(scan::kEnd), CharKey(kEnter)},
                 "No item 9.\n"},
        ListCase{"MenuEndOfInput", ListKind::Menu, "", {CharKey(kEsc)}, "Choose a number (1-3)"},
        ListCase{"RadioByNumber",
                 ListKind::Radio,
                 "3\n",
                 {ExtendedKey(scan::kEnd), CharKey(' '), CharKey(kEnter)},
                 "2. (*) banana  yellow\n"},
        ListCase{"RadioKeeps", ListKind::Radio, "\n", {CharKey(kEnter)}, "Enter keeps the marks"},
        ListCase{"CheckToggles",
                 ListKind::Check,
                 "1 3\n2,3\n\n",
                 {CharKey(' '), ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), CharKey(' '),
                  ExtendedKey(scan::kUp), CharKey(' '), ExtendedKey(scan::kDown), CharKey(' '), CharKey(kEnter)},
                 "Marked: 1, 2, 3.\nNumbers or first letters to mark or unmark (1-3); Enter when done: Marked: 1.\n"},
        ListCase{"CheckByHotKey",
                 ListKind::Check,
                 "a\n\n",
                 {CharKey('a'), CharKey(' '), CharKey(kEnter)},
                 "2. [X] banana  yellow\n"},
        ListCase{"CheckEndOfInput", ListKind::Check, "1\n", {CharKey(' '), CharKey(kEsc)}, "Marked: 1, 2.\n"}),
    CaseTestName());

TEST(PlainWindow, PrintsTheTextAndWaitsForEnter) {
  Key key;
  const PlainRun run = RunPlain("\n", [&](Console& console) {
    // The window's place on the screen leaves no trace in the transcript. The blanks around "
    // Saved.  " and before " 3 files" are dropped, while the empty first line stays as an empty
    // line.
    key = ShowWindow(console,
                     Window{.top = 5, .bottom = 8, .left = 10, .right = 40, .lines = {"", " Saved.  ", " 3 files"}});
    return 0;
  });
  EXPECT_TRUE(key.IsChar(kEnter));
  EXPECT_EQ(run.transcript, kHeader + "\nSaved.\n3 files\nPress Enter to go on: ");
}

TEST(PlainWindow, EndOfInputIsEsc) {
  Key key;
  RunPlain("", [&](Console& console) {
    key = ShowWindow(console, Window{.lines = {"x"}});
    return 0;
  });
  // A caller that handles Esc on the screen thus needs no case of its own for input that ran out.
  EXPECT_TRUE(key.IsChar(kEsc));
}

TEST(PlainWindow, AskTakesOnlyItsChoices) {
  Key key;
  const PlainRun run = RunPlain("q\nr\n", [&](Console& console) {
    // q is not among the choices and is asked again; r is taken for R, and the key returned is the
    // choice as the caller wrote it. The two prompts stand side by side in the transcript because
    // a pipe echoes no answer between them.
    key = AskWindow(console, Window{.lines = {"Retry?"}}, {Key::Char('R'), Key::Char(kEsc)});
    return 0;
  });
  EXPECT_TRUE(key.IsChar('R'));
  EXPECT_NE(run.transcript.find("Answer with one of R, Esc: Answer with one of R, Esc: "), std::string::npos)
      << run.transcript;
}

struct QuestionCase {
  const char* name;
  std::string answers;
  bool yes;
};

class PlainQuestion : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(PlainQuestion, TakesYesNoAndTheirLetters) {
  // Starts as the opposite of what is expected, so the test fails if the callback never sets it.
  bool yes = !GetParam().yes;
  const PlainRun run = RunPlain(GetParam().answers, [&](Console& console) {
    yes = AskYesNo(console, "Save the file?");
    return 0;
  });
  EXPECT_EQ(yes, GetParam().yes);
  EXPECT_NE(run.transcript.find("Save the file? (y/n): "), std::string::npos) << run.transcript;
}

// Without a default an empty line is no answer: AsksAgain refuses it and maybe before it takes y.
// Case does not matter, and the end of input counts as no.
INSTANTIATE_TEST_SUITE_P(Cases, PlainQuestion,
                         ::testing::Values(QuestionCase{"Y", "Y\n", true}, QuestionCase{"Yes", "yes\n", true},
                                           QuestionCase{"N", "n\n", false}, QuestionCase{"No", "NO\n", false},
                                           QuestionCase{"AsksAgain", "\nmaybe\ny\n", true},
                                           QuestionCase{"EndOfInput", "", false}),
                         CaseTestName());

TEST(PlainQuestion, EmptyLineTakesTheDefault) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  // Two empty lines for three questions: the third meets the end of input.
  ASSERT_EQ(write(in[1], "\n\n", 2), 2);
  close(in[1]);
  FdLines lines(in[0], out[1]);
  EXPECT_EQ(AskLinesYesNo(lines, "Go?", true), YesNoAnswer::Yes);
  EXPECT_EQ(AskLinesYesNo(lines, "Go?", false), YesNoAnswer::No);
  // The end of input is told apart from an empty line here, which would have given No.
  EXPECT_EQ(AskLinesYesNo(lines, "Go?", false), YesNoAnswer::Ended);
  close(out[1]);
  // The capital letter marks the answer an empty line takes. The questions run together because
  // the line ends come from the user's side, which a pipe does not echo.
  EXPECT_EQ(ReadAll(out[0]), "Go? (Y/n): Go? (y/N): Go? (y/N): ");
  close(in[0]);
  close(out[0]);
}

TEST(PlainLines, ErrorReportIsLines) {
  // The return type is spelled out because the body has no return statement; the lambda would
  // otherwise return void and not fit the callback RunPlain takes. The one line of input answers
  // the final "Press Enter".
  const PlainRun run = RunPlain("\n", [](Console&) -> int { Refuse(ErrorKind::IllegalFunctionCall); });
  EXPECT_EQ(run.status, kErrorStopStatus);
  EXPECT_NE(run.transcript.find("Illegal function call"), std::string::npos) << run.transcript;
  EXPECT_NE(run.transcript.find("\n\nPress Enter to return to system\n"), std::string::npos) << run.transcript;
  EXPECT_EQ(run.transcript.find('\x1b'), std::string::npos) << run.transcript;
}

TEST(PlainLines, CarriageReturnsAndALastLineWithoutItsEnd) {
  std::vector<std::string> texts;
  // The carriage return is no part of the answer, and 42 counts as a full answer although the
  // input ends without a newline after it.
  RunPlain("Ann\r\n42", [&](Console& console) {
    texts = RunForm(console, Form{.fields = {Field{.length = 5}, Field{.row = 2, .length = 5}}}).texts;
    return 0;
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"Ann", "42"}));
}

}  // namespace
}  // namespace fieldedit::testing

namespace fieldedit::testing {
namespace {

// What the program drew itself names a field as the form's labels do: the
// text nearest before it on its row (a frame's lines part it from the rest),
// else the text over it.
TEST(PlainForm, FieldIsCalledByWhatTheScreenShowsBeforeIt) {
  const PlainRun run = RunPlain("a\nb\nc\n", [](Console& console) {
    console.Locate(3, 1);
    // The frame's line lands in column 6 and "City:" in columns 9 to 13, just before the field at
    // column 15, so "Left" is cut off from the name. The blanks after \xBA matter to the compiler
    // too: a C right behind it would be read as another hex digit.
    console.WriteGlyphs("Left \xBA  City: ");  // code page 437: a frame's line
    console.Locate(4, 20);
    // "Post code" begins in column 20, right over the third field, whose own row has no text
    // before it. The wider gap parts it from "Phone", which stays out of the name.
    console.Write("Post code   Phone");
    // The second field is named by the form's label Zip at column 22, which is nearer to column 30
    // than the drawn "City:".
    RunForm(console, Form{.fields = {Field{.row = 3, .col = 15, .length = 6}, Field{.row = 3, .col = 30, .length = 5},
                                     Field{.row = 5, .col = 20, .length = 5}},
                          .labels = {{3, 22, "Zip", {}}}});
    return 0;
  });
  EXPECT_EQ(run.transcript, kHeader + "City: Zip: Post code: ") << run.transcript;
}

}  // namespace
}  // namespace fieldedit::testing

namespace fieldedit::testing {
namespace {

struct ProcessRun {
  // Stays -1 when the pipes cannot be made, and is set to -1 when the child does not exit
  // normally; no case expects that value.
  int status = -1;
  std::string output;
};

// RunOnTerminal in a child whose standard input and output are pipes, with
// the environment given: what it printed and its exit status.
ProcessRun RunOnTerminalWithPipes(const std::vector<std::pair<const char*, const char*>>& variables,
                                  const std::string& input, RunOptions options) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  // The variables are set after the fork, so they reach the child alone and the test process keeps
  // its environment.
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    // The child has to drop its own copy of the write end, or its standard input would never come
    // to an end.
    close(in[1]);
    close(out[0]);
    // Clears what the machine running the tests may have set, so a case lists the full state of
    // both variables.
    unsetenv("TERM");
    unsetenv("ACCESSIBLE");
    for (const auto& [name, value] : variables) setenv(name, value, 1);
    const int status = RunOnTerminal(
        "plain-test",
        [](Console& console) {
          const FormResult result = RunForm(console, Form{.fields = {Field{.length = 8}}});
          // The parent cannot see the child's form result, so the child checks it and reports
          // through the exit status: 0 for the expected text, 3 for another.
          return result.texts == std::vector<std::string>{"ann"} ? 0 : 3;
        },
        options);
    _exit(status);
  }
  close(in[0]);
  // The parent's copy has to go before ReadAll, which ends when the child's copies are closed at
  // its exit.
  close(out[1]);
  // Writing to a pipe whose reader is gone raises SIGPIPE. The case in which the child refuses to
  // run, and may exit before this point, therefore has an empty input.
  EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(in[1]);
  ProcessRun run;
  // Reads before it waits: a child that fills the pipe would block in its write and never exit if
  // the parent waited first.
  run.output = ReadAll(out[0]);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

struct TerminalCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> variables;
  PlainLineMode mode;
  std::string input;
  int status;
  std::string output;  // the refusal goes to standard error, the pipe gets nothing
};

class PlainLinesOnTerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(PlainLinesOnTerminal, ChoosesTheModeAndRunsOverPipes) {
  const TerminalCase& c = GetParam();
  RunOptions options;
  options.useProcessTerminal = false;
  options.plainLines = c.mode;
  const ProcessRun run = RunOnTerminalWithPipes(c.variables, c.input, options);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.output, c.output);
}

// The form has neither labels nor text around its field, so the question falls back to "Answer: ".
// With Never, ACCESSIBLE=1 is not ignored but refused with status 2, and the form does not run.
INSTANTIATE_TEST_SUITE_P(Cases, PlainLinesOnTerminal,
                         ::testing::Values(TerminalCase{"TermDumb",
                                                        {{"TERM", "dumb"}},
                                                        PlainLineMode::WhenAsked,
                                                        "ann\n",
                                                        0,
                                                        "Plain-line mode is on: TERM is dumb.\nAnswer: "},
                                           TerminalCase{"ProgramAsks",
                                                        {{"TERM", "xterm"}},
                                                        PlainLineMode::Always,
                                                        "ann\n",
                                                        0,
                                                        "Plain-line mode is on: the program asks for it.\nAnswer: "},
                                           TerminalCase{"NeverRefusesAccessible",
                                                        {{"TERM", "xterm"}, {"ACCESSIBLE", "1"}},
                                                        PlainLineMode::Never,
                                                        "",
                                                        2,
                                                        ""}),
                         CaseTestName());

}  // namespace
}  // namespace fieldedit::testing

namespace fieldedit::testing {
namespace {

// Wide and accented characters are answered as typed and counted in columns.
TEST(PlainForm, WideAndAccentedCharactersComeBackWhole) {
  std::vector<std::string> texts;
  // The first answer takes 6 columns for the three wide characters, 1 for the blank, 3 for Zoë and
  // 3 for " 12", 13 in all, and is refused; counted in characters it would be 10 and fit. The
  // second takes exactly 10 columns and is accepted, though it is 14 bytes long in UTF-8.
  const PlainRun run = RunPlain("日本語 Zoë 12\n日本語 Zoë\n", [&](Console& console) {
    texts = RunForm(console, Form{.fields = {Field{.length = 10}}}).texts;
    return 0;
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"日本語 Zoë"}));
  EXPECT_NE(run.transcript.find("At most 10 characters.\n"), std::string::npos) << run.transcript;
}

}  // namespace
}  // namespace fieldedit::testing
