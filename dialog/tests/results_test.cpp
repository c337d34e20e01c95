// SPDX-License-Identifier: MIT
// Results as scripts read them: the text on the result descriptor and the
// exit status, for whiptail and for dialog.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "results.hpp"
#include "table_cases.hpp"

namespace {

using namespace fieldedit::dialog;
using fieldedit::testing::PrintTo;
constexpr Flavour kWhiptail = Flavour::Whiptail;
constexpr Flavour kDialog = Flavour::Dialog;

// Builds the lookup that ExitStatus is given from a fixed map, so the variables set in the shell
// that runs the tests cannot change an outcome.
Environment Variables(std::map<std::string, std::string> values) {
  // The map is captured by value because the returned function outlives the parameter.
  return [values](const std::string& name) -> std::optional<std::string> {
    const auto found = values.find(name);
    // A name that is not in the map gives std::nullopt and not an empty string, which keeps "not
    // set" apart from "set to nothing".
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

// One row: the button that ended the box, the variables that are set, and the status the program
// must exit with.
struct StatusCase {
  const char* name;
  Button button;
  std::map<std::string, std::string> environment;
  int want;
};

// Runs each button with and without its variable, so both the built-in statuses and the overrides
// are covered.
class ExitStatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTable, IsTheOneTheScriptTests) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(ExitStatus(c.button, Variables(c.environment)), c.want);
}

// Without variables the statuses are 0, 1, 255 and 255. A variable counts only for its own button
// and only when it holds a number: DIALOG_OK set to "yes" leaves OK at 0.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ExitStatusTable,
    ::testing::Values(StatusCase{"ok", Button::Ok, {}, 0}, StatusCase{"cancel", Button::Cancel, {}, 1},
                      StatusCase{"esc", Button::Escape, {}, 255}, StatusCase{"error", Button::Error, {}, 255},
                      StatusCase{"reads DIALOG_OK", Button::Ok, {{"DIALOG_OK", "7"}}, 7},
                      StatusCase{"reads DIALOG_CANCEL", Button::Cancel, {{"DIALOG_CANCEL", "9"}}, 9},
                      StatusCase{"reads DIALOG_ESC", Button::Escape, {{"DIALOG_ESC", "3"}}, 3},
                      StatusCase{"reads DIALOG_ERROR", Button::Error, {{"DIALOG_ERROR", "254"}}, 254},
                      StatusCase{"only the button's own variable", Button::Ok, {{"DIALOG_ESC", "3"}}, 0},
                      StatusCase{"a value that is no number is ignored", Button::Ok, {{"DIALOG_OK", "yes"}}, 0}),
    fieldedit::testing::CaseTestName());

// One row for a check list's answer on a single line: the chosen tags, the tool whose quoting
// applies, and the line itself.
struct QuoteCase {
  const char* name;
  std::vector<std::string> tags;
  Flavour flavour;
  std::string want;
};

// Whiptail puts quotes around every tag. Dialog does so only where a character calls for it, and
// then also puts a backslash before characters that are special to a shell: a$b becomes "a\$b",
// while a tag with a space or tab is quoted without one.
class CheckListTable : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(CheckListTable, QuotesAsTheToolDoes) {
  EXPECT_EQ(CheckListLine(GetParam().tags, GetParam().flavour), GetParam().want);
}

// The dialog rows are what dialog 1.3 itself printed for these tags.
INSTANTIATE_TEST_SUITE_P(
    Quoting, CheckListTable,
    ::testing::Values(QuoteCase{"whiptail quotes every tag", {"a", "b c"}, kWhiptail, "\"a\" \"b c\""},
                      QuoteCase{"dialog quotes only a tag with a space", {"a", "b c"}, kDialog, "a \"b c\""},
                      QuoteCase{"dialog leaves plain punctuation",
                                {"x.y", "a/b", "a'b", "a-b_c+d=e@f:g,h", "a!b%"},
                                kDialog,
                                "x.y a/b a'b a-b_c+d=e@f:g,h a!b%"},
                      QuoteCase{"dialog escapes what a shell expands",
                                {"a\\b", "a$b", "a*b", "a;b", "a|b", "a#b", "a~b", "a\"b"},
                                kDialog,
                                "\"a\\\\b\" \"a\\$b\" \"a\\*b\" \"a\\;b\" \"a\\|b\" \"a\\#b\" \"a\\~b\" \"a\\\"b\""},
                      QuoteCase{"dialog brackets and the rest",
                                {"a[b]", "a{b}", "a?b", "a`b", "a^b&(c)<d>"},
                                kDialog,
                                "\"a\\[b\\]\" \"a\\{b\\}\" \"a\\?b\" \"a\\`b\" \"a\\^b\\&\\(c\\)\\<d\\>\""},
                      QuoteCase{"dialog: a tab only quotes", {"a\tb"}, kDialog, "\"a\tb\""},
                      QuoteCase{"nothing chosen", {}, kDialog, ""}),
    fieldedit::testing::CaseTestName());

// One row for the complete result: a request, how the box ended, and the text written for it.
struct ResultCase {
  const char* name;
  Request request;
  Outcome outcome;
  std::string want;
};

// Builds a request without going through the command line, so these tests do not depend on the
// parser. Everything but the box and the flavour keeps its default.
Request Box(BoxKind box, Flavour flavour = kWhiptail) {
  Request request;
  request.box = box;
  request.flavour = flavour;
  return request;
}

// Lets a table row change a request inside an expression. The request comes in by value, so the
// change touches only this copy, and the plain function pointer means the lambda cannot capture
// anything.
Request With(Request request, void (*change)(Request&)) {
  change(request);
  return request;
}

// A dialog form with one field for each label, in order. The outcome's values match the fields by
// position.
Request FormOf(std::vector<std::string> labels) {
  Request request = Box(BoxKind::Form, kDialog);
  for (const std::string& label : labels) request.fields.push_back({.label = label});
  return request;
}

class ResultTable : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTable, IsWhatTheScriptReads) {
  EXPECT_EQ(ResultText(GetParam().request, GetParam().outcome), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ResultTable,
    ::testing::Values(
        ResultCase{"input text without a line end", Box(BoxKind::InputBox), {Button::Ok, {"ada"}}, "ada"},
        ResultCase{"password likewise", Box(BoxKind::PasswordBox), {Button::Ok, {"s3cret"}}, "s3cret"},
        ResultCase{"nothing on cancel", Box(BoxKind::InputBox), {Button::Cancel, {"ada"}}, ""},
        ResultCase{"nothing on esc", Box(BoxKind::Menu), {Button::Escape, {}}, ""},
        ResultCase{"menu tag", Box(BoxKind::Menu), {Button::Ok, {"b"}}, "b"},
        ResultCase{"radio tag", Box(BoxKind::RadioList), {Button::Ok, {"b c"}}, "b c"},
        ResultCase{"check list, whiptail", Box(BoxKind::CheckList), {Button::Ok, {"a", "b"}}, "\"a\" \"b\""},
        ResultCase{"check list, dialog", Box(BoxKind::CheckList, kDialog), {Button::Ok, {"a", "b"}}, "a b"},
        ResultCase{"check list, separate output",
                   With(Box(BoxKind::CheckList), [](Request& r) { r.separateOutput = true; }),
                   {Button::Ok, {"a", "b c"}},
                   "a\nb c\n"},
        ResultCase{"form, a line each", FormOf({"A", "B"}), {Button::Ok, {"1", ""}}, "1\n\n"},
        ResultCase{"yes/no says nothing", Box(BoxKind::YesNo), {Button::Ok, {}}, ""},
        ResultCase{"json input",
                   With(Box(BoxKind::InputBox), [](Request& r) { r.json = true; }),
                   {Button::Ok, {"a \"q\"\n"}},
                   "{\"button\": \"ok\", \"values\": {\"value\": \"a \\\"q\\\"\\u000a\"}}\n"},
        ResultCase{"json form by label",
                   With(FormOf({"Name", "Age"}), [](Request& r) { r.json = true; }),
                   {Button::Ok, {"ada", "36"}},
                   "{\"button\": \"ok\", \"values\": {\"Name\": \"ada\", \"Age\": \"36\"}, \"entries\": "
                   "[{\"name\": \"Name\", \"value\": \"ada\"}, {\"name\": \"Age\", \"value\": \"36\"}]}\n"},
        ResultCase{"json check list",
                   With(Box(BoxKind::CheckList),
                        [](Request& r) {
                          r.json = true;
                          // The starting statuses agree with the outcome in this row. That the
                          // outcome decides is shown in JsonTable, where a tag that starts
                          // switched on and is not chosen reads back as false.
                          r.items = {{"a", "", false}, {"b", "", true}};
                        }),
                   {Button::Ok, {"b"}},
                   "{\"button\": \"ok\", \"values\": {\"a\": false, \"b\": true}, \"entries\": "
                   "[{\"name\": \"a\", \"value\": false}, {\"name\": \"b\", \"value\": true}]}\n"},
        ResultCase{"json esc",
                   With(Box(BoxKind::YesNo), [](Request& r) { r.json = true; }),
                   {Button::Escape, {}},
                   "{\"button\": \"esc\", \"values\": {}}\n"},
        ResultCase{"json bytes that are not UTF-8",
                   With(Box(BoxKind::InputBox), [](Request& r) { r.json = true; }),
                   {Button::Ok, {"a\xff\xc3(\xc3\xa9"}},
                   "{\"button\": \"ok\", \"values\": {\"value\": \"a\\udcff\\udcc3(\xc3\xa9\"}}\n"},
        ResultCase{"json labels that repeat",
                   With(FormOf({"N", "N"}), [](Request& r) { r.json = true; }),
                   {Button::Ok, {"1", "2"}},
                   "{\"button\": \"ok\", \"values\": {\"N\": \"1\"}, \"entries\": "
                   "[{\"name\": \"N\", \"value\": \"1\"}, {\"name\": \"N\", \"value\": \"2\"}]}\n"}),
    fieldedit::testing::CaseTestName());

// Python's JSON reader on a result: what it reads back (json_check.py), the
// strings as the bytes they were; std::nullopt when there is no python3.
std::optional<std::string> ReadWithPython(const std::string& json) {
  // mkstemp replaces the six X in place, so the path must be a writable string, and only after the
  // call does it name the file.
  std::string path = (std::filesystem::temp_directory_path() / "fieldedit-json-XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) return std::nullopt;
  // The size is passed along, so the length does not depend on a terminator. A short write counts
  // as a failure and ends in std::nullopt further down.
  const bool written = write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size());
  close(fd);
  // The directory macro must expand to a string literal, as it is joined to its neighbours at
  // compile time. Error output is merged into the pipe so that a refusal can be shown in the
  // test's message.
  const std::string command = "python3 " FIELDEDIT_DIALOG_TESTS_DIR "/json_check.py < " + std::string(path) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  // Appends by count because the output contains NUL bytes between its strings. The loop does not
  // run at all when popen failed.
  for (std::size_t got; pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  const int status = pipe ? pclose(pipe) : -1;
  // Removed only after pclose has waited for the command, since the shell opens the file by its
  // name.
  unlink(path.c_str());
  // A shell exits with 127 when it cannot find the command, here python3. Trouble with the file or
  // the pipe is treated the same way and also leads to a skipped test.
  if (!written || status == -1 || WEXITSTATUS(status) == 127) return std::nullopt;
  // Any other failure of the reader becomes a text that no row expects, so the test fails and
  // shows what Python said.
  return WEXITSTATUS(status) == 0 ? out : "python3 refused it: " + out;
}

struct JsonCase {
  const char* name;
  Request request;
  Outcome outcome;
  std::vector<std::string> read;  // the button, then the names and values
};

// Googletest finds this overload through the type's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

class JsonTable : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonTable, PythonReadsBackEveryByte) {
  // A copy, so that JSON output can be switched on here for all rows instead of in each one.
  Request request = GetParam().request;
  request.json = true;
  const std::optional<std::string> read = ReadWithPython(ResultText(request, GetParam().outcome));
  if (!read) GTEST_SKIP() << "python3 is not installed";
  std::string want;
  // Each string is closed by a NUL, the last one included: "ok" and "x" give ok, NUL, x, NUL. This
  // stays unambiguous as long as no row has a NUL inside a string.
  for (const std::string& text : GetParam().read) want += text + '\0';
  EXPECT_EQ(*read, want);
}

// The 255 byte values from 1 up. Zero is left out because NUL separates the strings in the
// comparison.
const std::string kAllBytes = [] {
  std::string bytes;
  for (int code = 1; code < 256; ++code) bytes += static_cast<char>(code);
  return bytes;
}();

// An input box reads back as its button and bare value, a form or check list as pairs of name and
// value, with repeats kept in order. Unlike plain text, JSON carries the values for Cancel and
// Help too. The odd byte strings are a cut-off character, an overlong form and an encoded
// surrogate, none of them valid UTF-8, and each must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Results, JsonTable,
    ::testing::Values(
        JsonCase{"every byte in a value", Box(BoxKind::InputBox), {Button::Ok, {kAllBytes}}, {"ok", kAllBytes}},
        JsonCase{"quotes, backslashes and line ends", Box(BoxKind::InputBox), {Button::Ok, {"C:\\temp \"a\"\n\t"}},
                 {"ok", "C:\\temp \"a\"\n\t"}},
        JsonCase{"labels not UTF-8 and labels that repeat", FormOf({"Name\xe9", "Name\xe9", "\xf0\x9f\x98"}),
                 {Button::Ok, {"a", "b\xc0\xaf", ""}},
                 {"ok", "Name\xe9", "a", "Name\xe9", "b\xc0\xaf", "\xf0\x9f\x98", ""}},
        JsonCase{"tags not UTF-8 and tags that repeat",
                 With(Box(BoxKind::CheckList), [](Request& r) { r.items = {{"t\xed\xa0\x80", "", false}, {"t\xed\xa0\x80", "", true}, {"u", "", true}}; }),
                 {Button::Cancel, {"u"}},
                 {"cancel", "t\xed\xa0\x80", "false", "t\xed\xa0\x80", "false", "u", "true"}},
        JsonCase{"no value", Box(BoxKind::YesNo), {Button::Escape, {}}, {"esc"}},
        JsonCase{"backslashes", Box(BoxKind::InputBox), {Button::Ok, {"C:\\temp\\new"}}, {"ok", "C:\\temp\\new"}},
        JsonCase{"escapes written as text", Box(BoxKind::InputBox), {Button::Ok, {"a \"q\" \\\" \\u0041 /"}},
                 {"ok", "a \"q\" \\\" \\u0041 /"}},
        JsonCase{"characters beyond ASCII", Box(BoxKind::InputBox), {Button::Ok, {"Größe €"}}, {"ok", "Größe €"}},
        JsonCase{"form labels with backslashes and quotes", FormOf({"Path \\ to:", "Name \"q\":"}),
                 {Button::Cancel, {"C:\\x", "\tx"}},
                 {"cancel", "Path \\ to:", "C:\\x", "Name \"q\":", "\tx"}},
        JsonCase{"check list tags with backslashes and quotes",
                 With(Box(BoxKind::CheckList), [](Request& r) { r.items = {{"a\\b", "", false}, {"\"c\"", "", true}}; }),
                 {Button::Help, {"\"c\""}},
                 {"help", "a\\b", "false", "\"c\"", "true"}}),
    fieldedit::testing::CaseTestName());

}  // namespace

// dialog's chain: a tab before the values of each box that gives values
// after the first such box, none before a message box's nothing.
TEST(ChainResults, ATabBetweenTheBoxesThatGiveValues) {
  // Named variables, because the chain refers to its requests by pointer and they have to outlive
  // the calls.
  const Request message = Box(BoxKind::MsgBox, kDialog), input = Box(BoxKind::InputBox, kDialog);
  const Request menu = Box(BoxKind::Menu, kDialog);
  EXPECT_EQ(ResultText({{&message, {Button::Ok, {}}}, {&input, {Button::Ok, {"two"}}}, {&menu, {Button::Ok, {"b"}}}}),
            "two\tb");
  // The cancelled input box prints nothing, yet the tab before the menu's tag stays, so a script
  // splitting at tabs still finds the tag in second place.
  EXPECT_EQ(ResultText({{&input, {Button::Cancel, {"x"}}}, {&menu, {Button::Ok, {"b"}}}}), "\tb");
  // A menu cancelled at the end adds neither a tag nor a tab.
  EXPECT_EQ(ResultText({{&input, {Button::Ok, {"x"}}}, {&menu, {Button::Cancel, {}}}}), "x");
}
