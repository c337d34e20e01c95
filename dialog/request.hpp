// SPDX-License-Identifier: MIT
#pragma once
// The command line of fieldedit-dialog as a value: the box a script asks for,
// its texts and items, and the common options, parsed without touching the
// terminal so that every refusal is known before anything is drawn.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fieldedit::dialog {

// The program a script believes it calls: the two differ in a few results
// (how a check list is quoted, whether DIALOG_OK ... are read, how --noitem
// reads a menu), listed in the manual page.
enum class Flavour { Whiptail, Dialog };

enum class BoxKind {
  MsgBox,
  YesNo,
  InfoBox,
  InputBox,
  PasswordBox,
  Menu,
  CheckList,
  RadioList,
  Gauge,
  Form,
  MixedForm,
  PasswordForm,
};

struct ListEntry {
  std::string tag{};
  std::string item{};
  bool on = false;
  std::string help{};  // dialog's --item-help: what its Help button answers for the item
};

// One line of a form: its label and its field, positions from 1 within the
// box's form area. A field length of 0 shows the text without letting it be
// edited, a negative one is read-only at the absolute length.
struct FormEntry {
  std::string label{};
  int labelRow = 1;
  int labelCol = 1;
  std::string text{};
  int fieldRow = 1;
  int fieldCol = 1;
  int fieldLength = 0;
  int inputLength = 0;  // 0: the field length
  bool hidden = false;  // typed characters shown as *
  bool readOnly = false;
};

// What a field takes, beyond either tool (--field-check): the typed
// characters, a pattern of marked positions and literals, a regular
// expression the whole text matches, a required text, a number range; the
// message shown while the cursor stays in the field.
enum class FieldClass { Any, Digits, Decimal };

struct FieldRules {
  FieldClass charClass = FieldClass::Any;
  std::string pattern{};  // 9 a digit, A a letter, X any character; the rest literals
  std::string regex{};    // RE2's syntax (expression.hpp)
  bool required = false;
  bool hasRange = false;
  double min = 0;
  double max = 0;
  std::string message{};
};

struct FieldCheck {
  int field = 0;  // from 0: the input box's line, a form's fields in order
  FieldRules rules{};
};

// The screen's colours: the PC's, or the terminal's own (its foreground and
// background, with reverse and bold for the highlights).
enum class Theme { Pc, Terminal };

struct Request {
  Flavour flavour = Flavour::Whiptail;
  BoxKind box = BoxKind::MsgBox;
  std::string text{};  // with its \n already line ends
  int height = 0;      // 0: fit the text
  int width = 0;
  int listHeight = 0;  // menus and forms: rows of the list; 0: fit
  std::string init{};  // an input box's starting text
  int percent = 0;     // a gauge's starting percentage
  std::vector<ListEntry> items{};
  std::vector<FormEntry> fields{};

  std::string title{};
  std::string backTitle{};
  bool clear = false;
  bool defaultNo = false;
  std::string defaultItem{};
  std::string yesLabel = "Yes";
  std::string noLabel = "No";
  std::string okLabel = "Ok";
  std::string cancelLabel = "Cancel";
  bool noCancel = false;
  bool noOk = false;  // dialog: a list without its OK button
  bool extraButton = false;  // dialog: an Extra button after OK (exit 3)
  std::string extraLabel = "Extra";
  bool helpButton = false;  // dialog: a Help button last (exit 2, "HELP tag")
  std::string helpLabel = "Help";
  bool itemHelp = false;     // dialog: each list item ends with its help text
  bool fullButtons = false;  // whiptail: accepted; the buttons keep their one-row look
  bool noItem = false;
  bool noTags = false;
  bool separateOutput = false;
  int outputFd = 2;
  bool scrollText = false;
  bool topLeft = false;
  bool insecure = false;
  bool crWrap = false;      // dialog: a line end in a text is one on the screen (whiptail: always)
  bool noCollapse = false;  // dialog: tabs and runs of spaces kept (whiptail: always)
  bool json = false;
  bool accessible = false;  // the plain-line mode: prompts and answers as lines
  int sleepSeconds = 0;
  std::vector<FieldCheck> checks{};
  Theme theme = Theme::Pc;
  bool afterOk = false;  // dialog: chained without --and-widget, shown only after an OK
  std::string recordFile{};  // the session recorded there as asciicast v2; empty: none
};

// What the command line asks for besides a box.
enum class Action { RunBox, Version, PrintVersion, Help };

struct Parsed {
  Action action = Action::RunBox;
  Request request{};  // the first box, whiptail's only one
  // dialog's boxes after it, in order, each with its own options; the
  // result descriptor and the theme are the first box's.
  std::vector<Request> chained{};
};

struct ParseError {
  std::string message;
};

// The arguments after the program name, read as the program called reads
// them. As whiptail (popt): options anywhere, even between a box's
// arguments, and words a box without items does not take left alone. As
// dialog: --stdout, --stderr, --output-fd, --help and --version anywhere;
// each box after its own options, its arguments up to the next option, boxes
// chained with --and-widget; "--" makes the next word no option. Anything
// unknown, unsupported or missing is an error.
std::variant<Parsed, ParseError> ParseArguments(const std::vector<std::string>& args, Flavour flavour);

// The rules of --field-check: words apart by spaces, "required", "digits",
// "decimal", "pattern:TEXT", "range:MIN..MAX", and last "regex:" with the
// rest of the text as the expression.
std::variant<FieldRules, ParseError> ParseFieldRules(const std::string& rules, const std::string& message);

// The message refusing the text (without trailing spaces), or std::nullopt
// when the rules take it. A pattern's own positions are the field's business.
std::optional<std::string> RefuseText(const FieldRules& rules, const std::string& text);

// A script's text as the box shows it: the two characters \n start a new
// line; dialog also joins its lines (unless --cr-wrap) and collapses tabs and
// runs of spaces (unless --no-collapse), where whiptail keeps them; a tab
// kept moves to the next multiple of 8 columns.
std::string ScriptText(const std::string& text, const Request& request);

}  // namespace fieldedit::dialog
