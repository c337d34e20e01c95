// SPDX-License-Identifier: MIT
// The command line: a table of argument lists and what each parses to, or
// the refusal it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request.hpp"
#include "table_cases.hpp"

namespace {

using namespace fieldedit::dialog;
using Args = std::vector<std::string>;

// A request as one line, so a table row states all that matters at once.
std::string Summary(const Request& r) {
  // The box kind is printed as its enumerator's number, so the rows rest on the order in BoxKind:
  // 0 for --msgbox, 1 for --yesno, up to 11 for --passwordform. Reordering the enumerators breaks
  // the table. The size reads height first, so "10", "40" becomes 10x40.
  std::string out = "box " + std::to_string(static_cast<int>(r.box)) + " '" + r.text + "' " + std::to_string(r.height) +
                    "x" + std::to_string(r.width);
  // From here on a setting is added only when it differs from what a plain request holds, which
  // keeps rows short. A list height of 0 is such a value: "--menu M 0 0 0" shows no " list" at
  // all.
  if (r.listHeight) out += " list " + std::to_string(r.listHeight);
  if (!r.init.empty()) out += " init '" + r.init + "'";
  // A gauge at 0 percent and a gauge with no percentage read the same here, since 0 prints
  // nothing.
  if (r.percent) out += " percent " + std::to_string(r.percent);
  // An entry reads [tag|text], with |on added when it starts switched on. An entry that is off and
  // one that has no status look alike, and an entry without a text keeps its bar: tag a, switched
  // on, gives [a||on].
  for (const ListEntry& item : r.items) out += " [" + item.tag + "|" + item.item + (item.on ? "|on]" : "]");
  // A field reads {label@row,column 'text'@row,column len N}, the first position being the label's
  // and the second the field's. The length is printed as stored, with the sign turned into " ro":
  // an argument of -4 gives "len 4 ro". The least int, which has no positive counterpart in an
  // int, is expected as 1000000.
  for (const FormEntry& f : r.fields)
    out += " {" + f.label + "@" + std::to_string(f.labelRow) + "," + std::to_string(f.labelCol) + " '" + f.text + "'@" +
           std::to_string(f.fieldRow) + "," + std::to_string(f.fieldCol) + " len " + std::to_string(f.fieldLength) +
           (f.hidden ? " hidden" : "") + (f.readOnly ? " ro" : "") + "}";
  if (!r.title.empty()) out += " title '" + r.title + "'";
  if (!r.backTitle.empty()) out += " back '" + r.backTitle + "'";
  if (r.defaultNo) out += " defaultno";
  if (!r.defaultItem.empty()) out += " default '" + r.defaultItem + "'";
  // Both labels are printed as soon as one of them is changed, so --no-button Advanced alone gives
  // yes/no 'Yes'/'Advanced'.
  if (r.yesLabel != "Yes" || r.noLabel != "No") out += " yes/no '" + r.yesLabel + "'/'" + r.noLabel + "'";
  // The default text of this button depends on the flavour, "OK" for dialog and "Ok" for whiptail.
  // Comparing with a single spelling would add an ok/cancel part to each row of the other flavour
  // that leaves the labels alone.
  const std::string ok = r.flavour == Flavour::Dialog ? "OK" : "Ok";
  if (r.okLabel != ok || r.cancelLabel != "Cancel") out += " ok/cancel '" + r.okLabel + "'/'" + r.cancelLabel + "'";
  if (r.noCancel) out += " nocancel";
  if (r.noItem) out += " noitem";
  if (r.noTags) out += " notags";
  if (r.separateOutput) out += " separate";
  // Descriptor 2, standard error, is the default and stays unprinted. --stdout shows up as fd 1.
  if (r.outputFd != 2) out += " fd " + std::to_string(r.outputFd);
  if (r.clear) out += " clear";
  if (r.topLeft) out += " topleft";
  if (r.json) out += " json";
  // Only the terminal theme leaves a mark, so "--theme pc" gives the same line as no theme option.
  if (r.theme == Theme::Terminal) out += " terminal theme";
  // What is not added above cannot fail a row. --scrolltext and --insecure, for instance, leave no
  // trace in the expected line, so their row shows only that they are accepted. Add a new Request
  // member here before writing rows that depend on it.
  return out;
}

// Turns each outcome of ParseArguments into one string: a refusal becomes "error: ...", an action
// other than running a box becomes "action N", and the rest becomes the summaries of the boxes.
// The different beginnings keep one kind of outcome from matching a row that expects another.
std::string Parse(const Args& args, Flavour flavour = Flavour::Whiptail) {
  // The result is kept in a local because the pointer and the reference taken below point into it.
  const auto parsed = ParseArguments(args, flavour);
  if (const auto* error = std::get_if<ParseError>(&parsed)) return "error: " + error->message;
  // Reached only when no ParseError is held. Should the result hold something else again, std::get
  // throws and the test fails instead of comparing a made-up string.
  const Parsed& ok = std::get<Parsed>(parsed);
  // The number is again the enumerator's: 1 for --version, 2 for --print-version, 3 for --help.
  // The request is left out here, so "--msgbox m 5 5 -h" gives just "action 3".
  if (ok.action != Action::RunBox) return "action " + std::to_string(static_cast<int>(ok.action));
  std::string out = Summary(ok.request);
  // The boxes that follow the first are joined with " | ". A box marked afterOk ends in " after
  // ok": the tables expect that for a box reached through its own options alone, and not for one
  // reached through --and-widget.
  for (const Request& box : ok.chained) out += " | " + Summary(box) + (box.afterOk ? " after ok" : "");
  return out;
}

// One row of the command line table: the arguments, the tool whose rules apply, and the exact line
// Parse must return.
struct ParseCase {
  const char* name;
  // The arguments start with the first option or word. The program's name is not among them.
  Args args;
  Flavour flavour;
  // Compared letter by letter, error texts included, so rewording a message in the parser means
  // changing its rows here as well.
  std::string want;
};
using fieldedit::testing::PrintTo;

// Has no state of its own. It ties the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P both refer to.
class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ParsesAsWhiptailOrDialogWould) {
  // The whole line is compared, so a setting that turns up unasked fails a row just as a missing
  // one does.
  EXPECT_EQ(Parse(GetParam().args, GetParam().flavour), GetParam().want);
}

constexpr Flavour kWhiptail = Flavour::Whiptail;
constexpr Flavour kDialog = Flavour::Dialog;

// Several rows come in pairs that show where the tools part. With "hello --msgbox m 5 5", whiptail
// takes hello as the box's text, so m lands in the height and is refused as no number, while
// dialog refuses hello itself. A spare "1" after a message box's size is ignored by whiptail and
// refused by dialog. When changing the parsing of one flavour, check the partner row too. Each row
// needs a name of its own, because the test names are made from the rows and googletest wants them
// unique within a suite.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseTable,
    ::testing::Values(
        ParseCase{"msgbox", {"--msgbox", "Hi", "10", "40"}, kWhiptail, "box 0 'Hi' 10x40"},
        ParseCase{"options before and after the box",
                  {"--title", "T", "--yesno", "Sure?", "0", "0", "--defaultno", "--backtitle", "B"},
                  kWhiptail,
                  "box 1 'Sure?' 0x0 title 'T' back 'B' defaultno"},
        ParseCase{"infobox", {"--clear", "--infobox", "Wait", "5", "20"}, kWhiptail, "box 2 'Wait' 5x20 clear"},
        ParseCase{
            "inputbox without a starting text", {"--inputbox", "Name", "8", "40"}, kWhiptail, "box 3 'Name' 8x40"},
        ParseCase{"inputbox with a starting text",
                  {"--inputbox", "Name", "8", "40", "ada"},
                  kWhiptail,
                  "box 3 'Name' 8x40 init 'ada'"},
        ParseCase{"passwordbox result on stdout",
                  {"--stdout", "--passwordbox", "Pw", "8", "40"},
                  kDialog,
                  "box 4 'Pw' 8x40 fd 1"},
        ParseCase{"menu with default item",
                  {"--default-item", "b", "--menu", "Pick", "15", "40", "4", "a", "A", "b", "B"},
                  kWhiptail,
                  "box 5 'Pick' 15x40 list 4 [a|A] [b|B] default 'b'"},
        ParseCase{
            "checklist statuses in any case",
            {"--separate-output", "--checklist", "C", "0", "0", "0", "x", "X", "ON", "y", "Y", "off", "z", "Z", "oN"},
            kWhiptail,
            "box 6 'C' 0x0 [x|X|on] [y|Y] [z|Z|on] separate"},
        ParseCase{"radiolist",
                  {"--radiolist", "R", "10", "30", "2", "a", "A", "off", "b", "B", "on"},
                  kWhiptail,
                  "box 7 'R' 10x30 list 2 [a|A] [b|B|on]"},
        ParseCase{"whiptail noitem list: tag and status",
                  {"--noitem", "--checklist", "C", "0", "0", "0", "a", "on"},
                  kWhiptail,
                  "box 6 'C' 0x0 [a||on] noitem"},
        ParseCase{"whiptail noitem menu still takes texts",
                  {"--noitem", "--menu", "M", "0", "0", "0", "a", "A"},
                  kWhiptail,
                  "box 5 'M' 0x0 [a|] noitem"},
        ParseCase{"dialog no-items menu: tags alone",
                  {"--no-items", "--menu", "M", "0", "0", "0", "a", "b"},
                  kDialog,
                  "box 5 'M' 0x0 [a|] [b|] noitem"},
        ParseCase{"gauge", {"--gauge", "Copying", "6", "50", "30"}, kWhiptail, "box 8 'Copying' 6x50 percent 30"},
        ParseCase{
            "gauge without percentage (dialog)", {"--gauge", "Copying", "6", "50"}, kDialog, "box 8 'Copying' 6x50"},
        ParseCase{"form",
                  {"--form", "F", "0", "0", "2", "Name:", "1", "1", "ada", "1", "8", "10", "0"},
                  kDialog,
                  "box 9 'F' 0x0 list 2 {Name:@1,1 'ada'@1,8 len 10}"},
        ParseCase{"form: negative length is read-only",
                  {"--form", "F", "0", "0", "0", "Id:", "1", "1", "7", "1", "5", "-4", "0"},
                  kDialog,
                  "box 9 'F' 0x0 {Id:@1,1 '7'@1,5 len 4 ro}"},
        ParseCase{"form: the least int as a length is read-only, as far as any past the screen",
                  {"--form", "F", "0", "0", "0", "Id:", "1", "1", "7", "1", "5", "-2147483648", "2147483647"},
                  kDialog,
                  "box 9 'F' 0x0 {Id:@1,1 '7'@1,5 len 1000000 ro}"},
        ParseCase{"passwordform hides every field",
                  {"--passwordform", "F", "0", "0", "0", "Pw:", "1", "1", "", "1", "5", "8", "0"},
                  kDialog,
                  "box 11 'F' 0x0 {Pw:@1,1 ''@1,5 len 8 hidden}"},
        ParseCase{"mixedform types",
                  {"--mixedform", "F", "0", "0", "0", "A", "1", "1", "",  "1", "3", "5",
                   "0",           "1", "B", "2", "1", "b", "2", "3", "5", "0", "2"},
                  kDialog,
                  "box 10 'F' 0x0 {A@1,1 ''@1,3 len 5 hidden} {B@2,1 'b'@2,3 len 5 ro}"},
        ParseCase{"button labels, both spellings",
                  {"--yes-button", "Y", "--no-label", "N", "--ok-label", "O", "--cancel-button", "C", "--msgbox", "m",
                   "5", "5"},
                  kWhiptail,
                  "box 0 'm' 5x5 yes/no 'Y'/'N' ok/cancel 'O'/'C'"},
        ParseCase{"the rest of the flags",
                  {"--nocancel", "--notags", "--output-fd", "3", "--topleft", "--scrolltext", "--insecure", "--json",
                   "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "box 0 'm' 5x5 nocancel notags fd 3 topleft json"},
        ParseCase{"dash-dash escapes texts and items",
                  {"--menu", "--", "--x", "0", "0", "0", "--", "--a", "A", "b", "--", "--B"},
                  kDialog,
                  "box 5 '--x' 0x0 [--a|A] [b|--B]"},
        ParseCase{"terminal theme",
                  {"--theme", "terminal", "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "box 0 'm' 5x5 terminal theme"},
        ParseCase{"pc theme", {"--theme", "pc", "--msgbox", "m", "5", "5"}, kWhiptail, "box 0 'm' 5x5"},
        ParseCase{"unknown theme",
                  {"--theme", "dark", "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "error: --theme is pc or terminal, not \"dark\""},
        ParseCase{"version", {"--version"}, kWhiptail, "action 1"},
        ParseCase{"print-version", {"--print-version"}, kDialog, "action 2"},
        ParseCase{"help", {"--help"}, kWhiptail, "action 3"},
        ParseCase{"whiptail: dash-dash ends the options",
                  {"--", "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "error: no box given (--msgbox, --yesno, --inputbox, --menu, ...); see --help"},
        ParseCase{"whiptail: after dash-dash even a dashed text",
                  {"--msgbox", "--", "--x", "5", "5"},
                  kWhiptail,
                  "box 0 '--x' 5x5"},
        ParseCase{"dialog: dash-dash makes a box name a stray word",
                  {"--", "--msgbox", "m", "5", "5"},
                  kDialog,
                  "error: unexpected argument \"--msgbox\" (a box's arguments follow the box)"},
        ParseCase{"unknown option",
                  {"--colors", "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "error: unknown or unsupported option --colors"},
        ParseCase{"unsupported box",
                  {"--textbox", "file", "10", "40"},
                  kDialog,
                  "error: unknown or unsupported option --textbox"},
        ParseCase{"no box",
                  {"--title", "T"},
                  kWhiptail,
                  "error: no box given (--msgbox, --yesno, --inputbox, --menu, ...); see --help"},
        ParseCase{"missing width", {"--msgbox", "m", "5"}, kWhiptail, "error: --msgbox's width is missing"},
        ParseCase{"height not a number",
                  {"--msgbox", "m", "five", "5"},
                  kWhiptail,
                  "error: --msgbox's height must be a whole number, not \"five\""},
        ParseCase{"items not in groups",
                  {"--menu", "M", "0", "0", "0", "a", "A", "b"},
                  kWhiptail,
                  "error: --menu takes its items in groups of 2, and 3 arguments are not"},
        ParseCase{"bad status",
                  {"--checklist", "C", "0", "0", "0", "a", "A", "yes"},
                  kWhiptail,
                  "error: --checklist's item status must be on or off, not \"yes\""},
        ParseCase{"two boxes",
                  {"--msgbox", "m", "5", "5", "--yesno", "y", "5", "5"},
                  kWhiptail,
                  "error: only one box at a time: --yesno after another box"},
        ParseCase{"whiptail: a word before the box is its text",
                  {"hello", "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "error: --msgbox's height must be a whole number, not \"m\""},
        ParseCase{"dialog: stray argument",
                  {"hello", "--msgbox", "m", "5", "5"},
                  kDialog,
                  "error: unexpected argument \"hello\" (a box's arguments follow the box)"},
        ParseCase{"debconf's long question",
                  {"--backtitle", "Package configuration", "--output-fd", "10", "--nocancel", "--msgbox", "TEXT",
                   "--scrolltext", "21", "75"},
                  kWhiptail,
                  "box 0 'TEXT' 21x75 back 'Package configuration' nocancel fd 10"},
        ParseCase{"whiptail: an option between a text and its size",
                  {"--yesno", "Use defaults?", "--no-button", "Advanced", "10", "58"},
                  kWhiptail,
                  "box 1 'Use defaults?' 10x58 yes/no 'Yes'/'Advanced'"},
        ParseCase{"whiptail: options between the size and the items",
                  {"--menu", "Setup Options", "18", "80", "11", "--cancel-button", "Finish", "--ok-button", "Select",
                   "a", "A", "b", "B"},
                  kWhiptail,
                  "box 5 'Setup Options' 18x80 list 11 [a|A] [b|B] ok/cancel 'Select'/'Finish'"},
        ParseCase{"whiptail: words after a message box's size are left alone",
                  {"--msgbox", "text", "20", "60", "1"},
                  kWhiptail,
                  "box 0 'text' 20x60"},
        ParseCase{"whiptail: words after a starting text are left alone",
                  {"--inputbox", "Name", "8", "40", "ada", "more"},
                  kWhiptail,
                  "box 3 'Name' 8x40 init 'ada'"},
        ParseCase{"dialog: words after a message box's size are refused",
                  {"--msgbox", "text", "20", "60", "1"},
                  kDialog,
                  "error: --msgbox takes 3 arguments at most, and \"1\" is one more"},
        ParseCase{"whiptail: an option's value after an equals sign",
                  {"--title=T", "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "box 0 'm' 5x5 title 'T'"},
        ParseCase{"whiptail: a flag takes no value",
                  {"--clear=1", "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "error: --clear takes no value"},
        ParseCase{"whiptail: help wins over the box", {"--msgbox", "m", "5", "5", "-h"}, kWhiptail, "action 3"},
        ParseCase{"whiptail: version anywhere", {"--msgbox", "m", "--version", "5", "5"}, kWhiptail, "action 1"},
        ParseCase{"dialog: help anywhere", {"--msgbox", "m", "5", "5", "--help"}, kDialog, "action 3"},
        ParseCase{"dialog: the result descriptor anywhere",
                  {"--msgbox", "m", "5", "5", "--stdout"},
                  kDialog,
                  "box 0 'm' 5x5 fd 1"},
        ParseCase{"dialog: boxes chained with and-widget, each with its own options",
                  {"--output-fd", "3", "--title", "One", "--msgbox", "m", "5", "5", "--and-widget", "--title", "Two",
                   "--yesno", "y", "6", "6"},
                  kDialog,
                  "box 0 'm' 5x5 title 'One' fd 3 | box 1 'y' 6x6 title 'Two' fd 3"},
        ParseCase{"dialog: a box after the next one's options runs after an OK",
                  {"--menu", "M", "0", "0", "0", "a", "A", "--default-item", "b", "--menu", "N", "0", "0", "0", "b",
                   "B"},
                  kDialog,
                  "box 5 'M' 0x0 [a|A] | box 5 'N' 0x0 [b|B] default 'b' after ok"},
        ParseCase{"dialog: options after the last box",
                  {"--msgbox", "m", "5", "5", "--title", "T"},
                  kDialog,
                  "error: the options after the last box have no box to go with"},
        ParseCase{"whiptail: no chained boxes",
                  {"--msgbox", "m", "5", "5", "--and-widget", "--msgbox", "n", "5", "5"},
                  kWhiptail,
                  "error: unknown or unsupported option --and-widget"},
        ParseCase{"option without its text",
                  {"--msgbox", "m", "5", "5", "--title"},
                  kWhiptail,
                  "error: --title's text is missing"},
        ParseCase{"negative output fd",
                  {"--output-fd", "-1", "--msgbox", "m", "5", "5"},
                  kWhiptail,
                  "error: --output-fd must not be negative"}),
    fieldedit::testing::CaseTestName());

// One row for the small rule language of --field-check: the rule text and the summary or refusal
// expected for it.
struct RulesCase {
  const char* name;
  std::string rules;
  std::string want;
};

// Does for ParseFieldRules what Parse does for the command line: one string for either outcome,
// with rules that were not given left out.
std::string RulesSummary(const std::string& text) {
  // The "m" is the message a refused text would get. The summary does not print it, so it has no
  // influence on these rows.
  const auto parsed = ParseFieldRules(text, "m");
  if (const auto* error = std::get_if<ParseError>(&parsed)) return "error: " + error->message;
  const FieldRules& r = std::get<FieldRules>(parsed);
  // The class is the enumerator's number and is always printed: 0 when no class was asked for, 1
  // for digits, 2 for decimal.
  std::string out = "class " + std::to_string(static_cast<int>(r.charClass));
  if (r.required) out += " required";
  if (!r.pattern.empty()) out += " pattern '" + r.pattern + "'";
  // The flag decides, not the limits, so a range with 0 as a limit would still be shown.
  // std::to_string writes six decimals for these numbers, which is why -1.5..99.25 is expected as
  // -1.500000..99.250000.
  if (r.hasRange) out += " range " + std::to_string(r.min) + ".." + std::to_string(r.max);
  if (!r.regex.empty()) out += " regex '" + r.regex + "'";
  return out;
}

// Separate from ParseTable because a suite has a single parameter type.
class FieldRulesTable : public ::testing::TestWithParam<RulesCase> {};

TEST_P(FieldRulesTable, ParseToTheRules) { EXPECT_EQ(RulesSummary(GetParam().rules), GetParam().want); }

// Rules are words separated by spaces, except that regex: takes everything after it, so it has to
// come last: "required regex:^[a-z]+ [a-z]+$" gives one required flag and one expression with a
// space in it. Backslashes are doubled for C++, so "\\1" is the two characters \1. The reason in
// parentheses after a refused expression is compared as well, so a change in its wording breaks
// those rows.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldRulesTable,
    ::testing::Values(RulesCase{"nothing", "", "class 0"},
                      RulesCase{"required digits", "required digits", "class 1 required"},
                      RulesCase{"decimal range", "decimal range:-1.5..99.25", "class 2 range -1.500000..99.250000"},
                      RulesCase{"pattern", "pattern:99/99/9999", "class 0 pattern '99/99/9999'"},
                      RulesCase{"regex takes the rest, spaces too", "required regex:^[a-z]+ [a-z]+$",
                                "class 0 required regex '^[a-z]+ [a-z]+$'"},
                      RulesCase{"unknown rule", "requried", "error: unknown rule \"requried\""},
                      RulesCase{"range upside down", "range:5..1", "error: unknown rule \"range:5..1\""},
                      RulesCase{"bad regex", "regex:[a-", "error: not a regular expression: [a- (missing ]: [a-)"},
                      RulesCase{"a back-reference, which needs backtracking", "regex:(a{2,3})\\1",
                                "error: not a regular expression: (a{2,3})\\1 (invalid escape sequence: \\1)"},
                      RulesCase{"a look-ahead, which needs backtracking", "regex:a(?=b)",
                                "error: not a regular expression: a(?=b) (invalid perl operator: (?=)"},
                      // Read as Perl reads them (an octal escape, a brace that opens no count), in linear time.
                      RulesCase{"a back-reference number no expression has", "regex:(a)\\77777777777777777777",
                                "class 0 regex '(a)\\77777777777777777777'"},
                      RulesCase{"a repeat count no expression needs", "regex:a{99999999999999999999}",
                                "class 0 regex 'a{99999999999999999999}'"},
                      RulesCase{"a control escape before a huge number", "regex:\\c\\\\2277777777777777777777777777",
                                "error: not a regular expression: \\c\\\\2277777777777777777777777777 (invalid escape "
                                "sequence: \\c)"},
                      RulesCase{"a repeat count of sane size", "regex:(ab){2,3}c", "class 0 regex '(ab){2,3}c'"}),
    fieldedit::testing::CaseTestName());

// One row for checking a typed text: the rules, the text, and whether it is turned down.
struct RefuseCase {
  const char* name;
  std::string rules;
  std::string text;
  // True when the rules' message is expected back, false when the text must be accepted.
  bool refused;
};

// Takes the rules through the real parser first, so these rows depend on ParseFieldRules as well
// as on RefuseText.
class RefuseTextTable : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(RefuseTextTable, RefusesWithTheMessage) {
  // A rule text that does not parse makes std::get throw, so a typing error in a row fails the
  // test instead of passing unnoticed. The rules are held by value and outlive the temporary
  // result they come from.
  const FieldRules rules = std::get<FieldRules>(ParseFieldRules(GetParam().rules, "no"));
  // RefuseText hands back the message given at parsing, here "no", or std::nullopt for a text that
  // passes. The optional type is spelled out because both sides of the conditional need a common
  // type.
  EXPECT_EQ(RefuseText(rules, GetParam().text), GetParam().refused ? std::optional<std::string>("no") : std::nullopt);
}

// Both limits of a range belong to it: with 1..120, the text 120 passes and 121 does not. An
// expression must match the whole text, so [a-z]+ takes "abc" and refuses "abc1". The long texts
// have no time limit in the table; a matcher whose work grows exponentially would show by not
// coming back. One of them is expected to match, so refusing long texts outright would not satisfy
// the table.
INSTANTIATE_TEST_SUITE_P(Texts, RefuseTextTable,
                         ::testing::Values(RefuseCase{"required empty", "required", "", true},
                                           RefuseCase{"required given", "required", "a", false},
                                           RefuseCase{"empty not required passes every rule", "regex:^x$ range:1..2",
                                                      "", false},
                                           RefuseCase{"regex matches whole text", "regex:[a-z]+", "abc", false},
                                           RefuseCase{"regex not a part", "regex:[a-z]+", "abc1", true},
                                           RefuseCase{"range inside", "range:1..120", "120", false},
                                           RefuseCase{"range above", "range:1..120", "121", true},
                                           RefuseCase{"range not a number", "range:1..120", "1 2", true},
                                           // Nested repeats a backtracking engine tries in exponentially many
                                           // ways before it fails; on a text of 100,000 it never ends.
                                           RefuseCase{"nested repeats and a digit", "regex:^([A-Za-z]+ ?)*$",
                                                      std::string(28, 'x') + "1", true},
                                           RefuseCase{"nested repeats on a long text", "regex:^([A-Za-z]+ ?)*$",
                                                      std::string(100000, 'x') + "1", true},
                                           RefuseCase{"nested repeats that match a long text",
                                                      "regex:^([A-Za-z]+ ?)*$", std::string(100000, 'x'), false},
                                           RefuseCase{"a repeat of a repeat", "regex:(a+)+$",
                                                      std::string(31, 'a') + "!", true},
                                           RefuseCase{"a repeat of a repeat on a long text", "regex:(a+)+$",
                                                      std::string(100000, 'a') + "!", true}),
                         fieldedit::testing::CaseTestName());

// Reads the stored check directly for the accepted case, since Summary does not print checks.
TEST(FieldCheckOption, NumbersTheFieldFromOneAndRefusesBadRules) {
  EXPECT_EQ(Parse({"--field-check", "0", "required", "m", "--inputbox", "t", "0", "0"}),
            "error: --field-check's field number counts from 1");
  // The message of the rule parser comes back with the option's name in front, so the user can
  // tell which option was at fault.
  EXPECT_EQ(Parse({"--field-check", "1", "sometimes", "m", "--inputbox", "t", "0", "0"}),
            "error: --field-check: unknown rule \"sometimes\"");
  // The option counts fields from 1 and the request from 0, so "2" must be stored as 1. An input
  // box is enough for this, as the parser accepts the number without matching it to the box.
  const auto parsed = ParseArguments({"--field-check", "2", "digits", "m", "--inputbox", "t", "0", "0"}, kWhiptail);
  // at() throws when no check was stored, so a lost option fails here instead of reading past the
  // end.
  EXPECT_EQ(std::get<Parsed>(parsed).request.checks.at(0).field, 1);
}

// One row for how a box's text is broken into lines: the text as a script passes it, the options
// that change the treatment, and the text to be shown.
struct TextCase {
  const char* name;
  std::string text;
  // Options only, without a box. The test adds the box itself.
  std::vector<std::string> options;
  Flavour flavour;
  std::string want;
};

// Needs a Request only for the flavour and the options it carries; the text under test goes to
// ScriptText separately.
class ScriptTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScriptTextTable, BreaksLinesAsTheToolDoes) {
  // A copy, because the row is const and the box still has to be appended.
  Args args = GetParam().options;
  // Options alone would be refused for want of a box. The box comes last so that the row's options
  // stand before it, which both flavours accept, and its own text is empty because it is not the
  // text being tested.
  args.insert(args.end(), {"--msgbox", "", "0", "0"});
  // The request is taken out by value, since the parse result is a temporary that ends with this
  // statement.
  const Request request = std::get<Parsed>(ParseArguments(args, GetParam().flavour)).request;
  EXPECT_EQ(ScriptText(GetParam().text, request), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptTextTable,
    ::testing::Values(
        TextCase{"whiptail backslash n", "a\\nb", {}, kWhiptail, "a\nb"},
        TextCase{"whiptail keeps line ends and spaces", "a\n  b", {}, kWhiptail, "a\n  b"},
        TextCase{"dialog joins lines and collapses spaces", "a\n   b\tc", {}, kDialog, "a b c"},
        TextCase{"dialog backslash n after joining", "a \\n\n b", {}, kDialog, "a \n b"},
        TextCase{"dialog cr-wrap keeps line ends", "a\n  b", {"--cr-wrap"}, kDialog, "a\n b"},
        TextCase{"dialog no-collapse keeps spaces", "a\n  b\tc", {"--no-collapse"}, kDialog, "a   b   c"},
        TextCase{"whiptail tabs to multiples of 8", "\tab\tc\nx\ty", {}, kWhiptail, "        ab      c\nx       y"},
        TextCase{"a lone backslash stays", "a\\b\\", {}, kWhiptail, "a\\b\\"}),
    fieldedit::testing::CaseTestName());

}  // namespace
