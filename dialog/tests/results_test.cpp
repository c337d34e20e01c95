// SPDX-License-Identifier: MIT
// Results as scripts read them: the text on the result descriptor and the
// exit status, for whiptail and for dialog.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <map>
#include <string>
#include <vector>

#include "results.hpp"
#include "table_cases.hpp"

namespace {

using namespace fieldedit::dialog;
using fieldedit::testing::PrintTo;
constexpr Flavour kWhiptail = Flavour::Whiptail;
constexpr Flavour kDialog = Flavour::Dialog;

Environment Variables(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

struct StatusCase {
  const char* name;
  Button button;
  std::map<std::string, std::string> environment;
  int want;
};

class ExitStatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTable, IsTheOneTheScriptTests) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(ExitStatus(c.button, Variables(c.environment)), c.want);
}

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

struct QuoteCase {
  const char* name;
  std::vector<std::string> tags;
  Flavour flavour;
  std::string want;
};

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

struct ResultCase {
  const char* name;
  Request request;
  Outcome outcome;
  std::string want;
};

Request Box(BoxKind box, Flavour flavour = kWhiptail) {
  Request request;
  request.box = box;
  request.flavour = flavour;
  return request;
}

Request With(Request request, void (*change)(Request&)) {
  change(request);
  return request;
}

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
                   "{\"button\": \"ok\", \"values\": {\"Name\": \"ada\", \"Age\": \"36\"}}\n"},
        ResultCase{"json check list",
                   With(Box(BoxKind::CheckList),
                        [](Request& r) {
                          r.json = true;
                          r.items = {{"a", "", false}, {"b", "", true}};
                        }),
                   {Button::Ok, {"b"}},
                   "{\"button\": \"ok\", \"values\": {\"a\": false, \"b\": true}}\n"},
        ResultCase{"json esc",
                   With(Box(BoxKind::YesNo), [](Request& r) { r.json = true; }),
                   {Button::Escape, {}},
                   "{\"button\": \"esc\", \"values\": {}}\n"}),
    fieldedit::testing::CaseTestName());

}  // namespace

// The JSON result read back by a real JSON parser (Python's): every value
// must come back byte for byte, whatever characters it holds.
class JsonReadBack : public ::testing::Test {
 protected:
  // What python3's json module reads from the text: the button, then a line
  // for each value, its key and (a string's) value in hexadecimal UTF-8 so
  // that any byte survives the trip; Python's complaint when it cannot.
  static std::string Decoded(const std::string& json) {
    char path[] = "/tmp/fieldedit-json-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "";
    const bool written = write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size());
    close(fd);
    const std::string command = std::string("python3 -c 'import json, sys\n"
                                            "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
                                            "print(d[\"button\"])\n"
                                            "for k, v in d[\"values\"].items():\n"
                                            "  print(k.encode().hex(), v.encode().hex() if isinstance(v, str) else v)' ") +
                                path + " 2>&1";
    std::string out;
    if (written) {
      FILE* python = popen(command.c_str(), "r");
      char buffer[4096];
      std::size_t n = 0;
      while (python && (n = fread(buffer, 1, sizeof buffer, python)) > 0) out.append(buffer, n);
      if (python) pclose(python);
    }
    unlink(path);
    return out;
  }

  void SetUp() override {
    if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to read JSON";
  }
};

std::string Hex(const std::string& text) {
  std::string out;
  char digits[3];
  for (char c : text) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

TEST_F(JsonReadBack, AnInputBoxValueComesBackWhole) {
  std::string every;
  for (int c = 1; c < 0x80; ++c) every += static_cast<char>(c);
  for (const std::string& value :
       {std::string("C:\\temp\\new"), std::string("a \"q\" \\\" \\u0041 /"), every, std::string("Größe €")}) {
    Request request = Box(BoxKind::InputBox);
    request.json = true;
    EXPECT_EQ(Decoded(ResultText(request, {Button::Ok, {value}})), "ok\n" + Hex("value") + " " + Hex(value) + "\n")
        << value;
  }
}

TEST_F(JsonReadBack, FormLabelsAndCheckListTagsAreKeys) {
  Request form = FormOf({"Path \\ to:", "Name \"q\":"});
  form.json = true;
  EXPECT_EQ(Decoded(ResultText(form, {Button::Cancel, {"C:\\x", "\tx"}})),
            "cancel\n" + Hex("Path \\ to:") + " " + Hex("C:\\x") + "\n" + Hex("Name \"q\":") + " " + Hex("\tx") + "\n");
  Request list = Box(BoxKind::CheckList);
  list.json = true;
  list.items = {{"a\\b", "", false}, {"\"c\"", "", true}};
  EXPECT_EQ(Decoded(ResultText(list, {Button::Help, {"\"c\""}})),
            "help\n" + Hex("a\\b") + " False\n" + Hex("\"c\"") + " True\n");
}

// dialog's chain: a tab before the values of each box that gives values
// after the first such box, none before a message box's nothing.
TEST(ChainResults, ATabBetweenTheBoxesThatGiveValues) {
  const Request message = Box(BoxKind::MsgBox, kDialog), input = Box(BoxKind::InputBox, kDialog);
  const Request menu = Box(BoxKind::Menu, kDialog);
  EXPECT_EQ(ResultText({{&message, {Button::Ok, {}}}, {&input, {Button::Ok, {"two"}}}, {&menu, {Button::Ok, {"b"}}}}),
            "two\tb");
  EXPECT_EQ(ResultText({{&input, {Button::Cancel, {"x"}}}, {&menu, {Button::Ok, {"b"}}}}), "\tb");
  EXPECT_EQ(ResultText({{&input, {Button::Ok, {"x"}}}, {&menu, {Button::Cancel, {}}}}), "x");
}
