// SPDX-License-Identifier: MIT
#include "request.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "expression.hpp"

namespace fieldedit::dialog {

namespace {

// A box's fixed arguments after the text (height and width first), how many
// of them may be left out at the end, and the width of one item.
struct BoxShape {
  BoxKind kind;
  int fixed;      // arguments after the text: height, width, then the box's own
  int optional;   // of those, how many may be missing at the end
  int itemWidth;  // arguments per item; 0: the box takes none
};

// Built on first use and never changed, so ParseAsWhiptail can keep a pointer to an entry while it
// reads on. In the numbers, --inputbox's 3, 1, 0 means height, width and a starting text that may
// be absent, and no items.
const std::map<std::string_view, BoxShape>& Boxes() {
  static const std::map<std::string_view, BoxShape> boxes = {
      {"--msgbox", {BoxKind::MsgBox, 2, 0, 0}},
      {"--yesno", {BoxKind::YesNo, 2, 0, 0}},
      {"--infobox", {BoxKind::InfoBox, 2, 0, 0}},
      {"--inputbox", {BoxKind::InputBox, 3, 1, 0}},
      {"--passwordbox", {BoxKind::PasswordBox, 3, 1, 0}},
      {"--menu", {BoxKind::Menu, 3, 0, 2}},
      {"--checklist", {BoxKind::CheckList, 3, 0, 3}},
      {"--radiolist", {BoxKind::RadioList, 3, 0, 3}},
      {"--gauge", {BoxKind::Gauge, 3, 1, 0}},
      {"--form", {BoxKind::Form, 3, 0, 8}},
      {"--passwordform", {BoxKind::PasswordForm, 3, 0, 8}},
      {"--mixedform", {BoxKind::MixedForm, 3, 0, 9}},
  };
  return boxes;
}

// Option names mapped to the member each one sets, so a new flag needs an entry here and no code
// in ReadOption, which sets the member to true. Two spellings of one option point to the same
// member.
const std::map<std::string_view, bool Request::*>& Flags() {
  static const std::map<std::string_view, bool Request::*> flags = {
      {"--accessible", &Request::accessible},
      {"--clear", &Request::clear},
      {"--defaultno", &Request::defaultNo},
      {"--nocancel", &Request::noCancel},
      {"--no-cancel", &Request::noCancel},
      {"--nook", &Request::noOk},
      {"--no-ok", &Request::noOk},
      {"--extra-button", &Request::extraButton},
      {"--help-button", &Request::helpButton},
      {"--item-help", &Request::itemHelp},
      {"--fb", &Request::fullButtons},
      {"--fullbuttons", &Request::fullButtons},
      {"--noitem", &Request::noItem},
      {"--no-items", &Request::noItem},
      {"--notags", &Request::noTags},
      {"--no-tags", &Request::noTags},
      {"--separate-output", &Request::separateOutput},
      {"--scrolltext", &Request::scrollText},
      {"--topleft", &Request::topLeft},
      {"--insecure", &Request::insecure},
      {"--json", &Request::json},
      {"--cr-wrap", &Request::crWrap},
      {"--no-collapse", &Request::noCollapse},
  };
  return flags;
}

const std::map<std::string_view, std::string Request::*>& Texts() {
  static const std::map<std::string_view, std::string Request::*> texts = {
      {"--title", &Request::title},
      {"--backtitle", &Request::backTitle},
      {"--default-item", &Request::defaultItem},
      {"--yes-button", &Request::yesLabel},
      {"--yes-label", &Request::yesLabel},
      {"--no-button", &Request::noLabel},
      {"--no-label", &Request::noLabel},
      {"--ok-button", &Request::okLabel},
      {"--ok-label", &Request::okLabel},
      {"--cancel-button", &Request::cancelLabel},
      {"--cancel-label", &Request::cancelLabel},
      {"--extra-label", &Request::extraLabel},
      {"--help-label", &Request::helpLabel},
      {"--record", &Request::recordFile},
  };
  return texts;
}

const std::map<std::string_view, int Request::*>& Numbers() {
  static const std::map<std::string_view, int Request::*> numbers = {
      {"--output-fd", &Request::outputFd},
      {"--sleep", &Request::sleepSeconds},
  };
  return numbers;
}

const std::map<std::string_view, Action>& Actions() {
  static const std::map<std::string_view, Action> actions = {
      {"--version", Action::Version},
      {"--print-version", Action::PrintVersion},
      {"--help", Action::Help},
  };
  return actions;
}

// The whole word must be the number: "12x" stops early and gives nullopt, as do an empty word, a
// leading space or plus sign, and a value outside int. A minus sign is accepted, so callers check
// the range themselves.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failed] = std::from_chars(text.data(), end, value);
  if (failed != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

// One word of the command line. An escaped word is never an option: dialog
// escapes the word after "--", whiptail (popt) every word after it.
struct Word {
  std::string text;
  bool escaped = false;
};

// What either program takes for an option: a word of two dashes and a letter
// (dialog), any word of a dash and more (whiptail, whose popt also knows
// short options).
bool LooksLikeOption(const Word& word, Flavour flavour) {
  if (word.escaped) return false;
  const std::string& text = word.text;
  if (flavour == Flavour::Whiptail) return text.size() > 1 && text[0] == '-';
  return text.size() > 2 && text.starts_with("--") && std::isalpha(static_cast<unsigned char>(text[2]));
}

// Drops each "--" that escapes and marks what it escapes. For dialog, "-- --title x" gives an
// escaped "--title" and a plain "x"; for whiptail both are escaped. A "--" that is itself escaped
// stays as an ordinary word, which is why the test looks at both flags.
std::vector<Word> Words(const std::vector<std::string>& args, Flavour flavour) {
  std::vector<Word> words;
  bool escapeAll = false, escapeNext = false;
  for (const std::string& arg : args) {
    if (arg == "--" && !escapeAll && !escapeNext) {
      (flavour == Flavour::Whiptail ? escapeAll : escapeNext) = true;
      continue;
    }
    words.push_back({arg, escapeAll || escapeNext});
    escapeNext = false;
  }
  return words;
}

// whiptail's short options.
std::string LongName(const std::string& option) {
  if (option == "-h") return "--help";
  if (option == "-v") return "--version";
  return option;
}

// Walks words_ with next_ as the cursor and fills parsed_. The methods record the first error in
// error_ and carry on with a harmless value such as 0, so the loops test error_ and Run looks at
// it before handing out parsed_. One parser serves one command line.
class Parser {
 public:
  Parser(const std::vector<std::string>& args, Flavour flavour) : words_(Words(args, flavour)), flavour_(flavour) {
    parsed_.request.flavour = flavour;
    if (flavour == Flavour::Dialog) parsed_.request.okLabel = "OK";
  }

  std::variant<Parsed, ParseError> Run() {
    if (flavour_ == Flavour::Whiptail)
      ParseAsWhiptail();
    else
      ParseAsDialog();
    if (error_) return *error_;
    return parsed_;
  }

 private:
  void Fail(std::string message) {
    // The first fault is the one told; later ones may only follow from it, as when WholeNumber's 0
    // for a bad field number then fails ReadCheck's test for numbers from 1.
    if (!error_) error_ = ParseError{std::move(message)};
  }

  bool IsOptionAt(std::size_t at) const { return at < words_.size() && LooksLikeOption(words_[at], flavour_); }

  // popt's way: options anywhere, "--name=value" as well as "--name value",
  // the other words in order the box's arguments; words the box does not
  // take are left alone. --help and --version win over the box.
  void ParseAsWhiptail() {
    std::vector<std::string> arguments;
    const BoxShape* shape = nullptr;
    std::string name;
    std::optional<Action> action;
    while (!error_ && next_ < words_.size()) {
      if (!IsOptionAt(next_)) {
        arguments.push_back(words_[next_++].text);
        continue;
      }
      std::string option = LongName(words_[next_++].text);
      if (const std::size_t equals = option.find('='); equals != std::string::npos && option.starts_with("--")) {
        inlineValue_ = option.substr(equals + 1);
        option.resize(equals);
      }
      if (const auto box = Boxes().find(option); box != Boxes().end()) {
        if (shape) Fail("only one box at a time: " + option + " after another box");
        shape = &box->second;
        name = option;
      } else if (const auto found = Actions().find(option); found != Actions().end()) {
        // The first of several actions is kept, and the loop still reads the rest, so a bad option
        // after --help is refused instead of showing the help.
        action = action.value_or(found->second);
      } else {
        ReadOption(option, parsed_.request);
      }
      // Take empties inlineValue_, so a value still here belongs to something that wanted none, as
      // in "--clear=1" or "--msgbox=text". Left in place it would be taken as the value of a later
      // option.
      if (inlineValue_) Fail(option + " takes no value");
    }
    if (action && !error_) parsed_.action = *action;
    if (error_ || action) return;
    if (!shape) return Fail("no box given (--msgbox, --yesno, --inputbox, --menu, ...); see --help");
    // The box is read last because options after it count too: a --noitem at the end of the line
    // changes how ReadItems groups the words.
    ReadBox(name, *shape, arguments, parsed_.request);
  }

  // dialog's way: where the result goes, --help and --version are read
  // wherever they stand; then each box takes the options before it and its
  // arguments up to the next option. Boxes follow one another after
  // --and-widget, or after the options of the next one (which then runs
  // only after an OK), each with options of its own.
  void ParseAsDialog() {
    ReadDialogState();
    if (error_ || parsed_.action != Action::RunBox) return;
    // The base of every box: it has the flavour, the default label and the result descriptor from
    // ReadDialogState, but no box's own options, so one box's title does not carry over to the
    // next.
    const Request first = parsed_.request;
    bool afterOk = false;
    // The first pass is made even with no words left, so that ReadDialogBox can report the missing
    // box.
    for (bool firstBox = true; !error_ && (firstBox || next_ < words_.size()); firstBox = false) {
      Request request = first;
      request.afterOk = afterOk;
      if (!ReadDialogBox(request, firstBox)) return;
      if (firstBox)
        parsed_.request = std::move(request);
      else
        parsed_.chained.push_back(std::move(request));
      // ReadDialogBox stops at an option or at the end. If that option is --and-widget, it is
      // stepped over and the next box does not depend on an OK; with anything else there, next_
      // stays put, since the word belongs to the next box.
      afterOk = !(next_ < words_.size() && words_[next_].text == "--and-widget" && !words_[next_].escaped);
      if (!afterOk) ++next_;
    }
  }

  // One box and the options before it; false when there is none.
  bool ReadDialogBox(Request& request, bool firstBox) {
    while (!error_ && IsOptionAt(next_) && !Boxes().contains(words_[next_].text)) {
      const std::string& option = words_[next_++].text;
      if (const auto found = Actions().find(option); found != Actions().end()) {
        // Only --print-version gets here, since ReadDialogState has already acted on --help and
        // --version. It ends the parsing without an error, and boxes after it are not read.
        parsed_.action = found->second;
        return false;
      }
      ReadOption(option, request);
    }
    if (error_) return false;
    if (next_ >= words_.size()) {
      Fail(firstBox ? "no box given (--msgbox, --yesno, --inputbox, --menu, ...); see --help"
                    : "the options after the last box have no box to go with");
      return false;
    }
    const Word& word = words_[next_++];
    const auto box = Boxes().find(word.text);
    if (word.escaped || box == Boxes().end()) {
      Fail("unexpected argument \"" + word.text + "\" (a box's arguments follow the box)");
      return false;
    }
    std::vector<std::string> arguments;
    while (next_ < words_.size() && !IsOptionAt(next_)) arguments.push_back(words_[next_++].text);
    ReadBox(word.text, box->second, arguments, request);
    return !error_;
  }

  // The options dialog takes out of the command line before anything else.
  void ReadDialogState() {
    std::vector<Word> rest;
    while (!error_ && next_ < words_.size()) {
      const Word& word = words_[next_++];
      const bool option = LooksLikeOption(word, flavour_);
      if (option && (word.text == "--stdout" || word.text == "--stderr" || word.text == "--output-fd")) {
        ReadOption(word.text, parsed_.request);
      } else if (option && (word.text == "--version" || word.text == "--help")) {
        parsed_.action = Actions().at(word.text);
        // words_ and next_ are left half-read, which is enough because ParseAsDialog returns as
        // soon as the action is not RunBox.
        return;
      } else {
        rest.push_back(word);
      }
    }
    words_ = std::move(rest);
    next_ = 0;
  }

  // The next word, or the value given with "=".
  const std::string* Take(const std::string& what) {
    if (inlineValue_) {
      // The value moves to taken_ so that the returned pointer stays valid after inlineValue_ is
      // emptied; it lasts until the next inline value is taken.
      taken_ = *std::exchange(inlineValue_, std::nullopt);
      return &taken_;
    }
    if (next_ >= words_.size()) {
      Fail(what + " is missing");
      return nullptr;
    }
    return &words_[next_++].text;
  }

  int TakeNumber(const std::string& what) {
    const std::string* arg = Take(what);
    return arg ? WholeNumber(what, *arg) : 0;
  }

  int WholeNumber(const std::string& what, const std::string& arg) {
    const std::optional<int> value = Number(arg);
    if (!value) Fail(what + " must be a whole number, not \"" + arg + "\"");
    return value.value_or(0);
  }

  // Looks the name up in the three tables before the options with code of their own. An option
  // with a value gets it through Take, which moves next_, so a caller must have stepped past the
  // option's own word.
  void ReadOption(const std::string& arg, Request& request) {
    if (const auto flag = Flags().find(arg); flag != Flags().end()) {
      request.*(flag->second) = true;
    } else if (const auto text = Texts().find(arg); text != Texts().end()) {
      if (const std::string* value = Take(arg + "'s text")) request.*(text->second) = *value;
    } else if (const auto number = Numbers().find(arg); number != Numbers().end()) {
      request.*(number->second) = TakeNumber(arg + "'s number");
    } else if (arg == "--theme") {
      ReadTheme(request);
    } else if (arg == "--field-check") {
      ReadCheck(request);
    } else if (arg == "--stdout") {
      request.outputFd = 1;
    } else if (arg == "--stderr") {
      request.outputFd = 2;
    } else {
      Fail("unknown or unsupported option " + arg);
    }
    // One test after every option covers --output-fd and --sleep without code for each; arg names
    // the option just read, the one that can have set either member.
    if (request.outputFd < 0 || request.sleepSeconds < 0) Fail(arg + " must not be negative");
  }

  void ReadTheme(Request& request) {
    const std::string* theme = Take("--theme's name");
    if (!theme) return;
    if (*theme == "pc")
      request.theme = Theme::Pc;
    else if (*theme == "terminal")
      request.theme = Theme::Terminal;
    else
      Fail("--theme is pc or terminal, not \"" + *theme + "\"");
  }

  void ReadCheck(Request& request) {
    const int field = TakeNumber("--field-check's field number");
    // Only the first Take can be given an inline value, so rules and message both point into
    // words_ and not to the one taken_, where the second would overwrite the first.
    const std::string* rules = Take("--field-check's rules");
    const std::string* message = Take("--field-check's message");
    if (!rules || !message) return;
    if (field < 1) Fail("--field-check's field number counts from 1");
    const auto parsed = ParseFieldRules(*rules, *message);
    if (const auto* error = std::get_if<ParseError>(&parsed)) return Fail("--field-check: " + error->message);
    request.checks.push_back({field - 1, std::get<FieldRules>(parsed)});
  }

  // The box's own arguments, in order: its text, height and width, its
  // third, then its items. Arguments beyond what a box without items takes
  // are left alone by whiptail and refused by dialog.
  void ReadBox(const std::string& name, const BoxShape& shape, const std::vector<std::string>& arguments,
               Request& request) {
    request.box = shape.kind;
    const auto argument = [&](std::size_t at, const std::string& what) -> const std::string* {
      if (at < arguments.size()) return &arguments[at];
      Fail(name + "'s " + what + " is missing");
      return nullptr;
    };
    if (const std::string* text = argument(0, "text")) request.text = *text;
    if (const std::string* height = argument(1, "height")) request.height = WholeNumber(name + "'s height", *height);
    if (const std::string* width = argument(2, "width")) request.width = WholeNumber(name + "'s width", *width);
    if (error_) return;
    if (request.height < 0 || request.width < 0) return Fail(name + "'s height and width must not be negative");
    std::size_t used = 3;
    // A third argument is demanded when it is not optional, and otherwise read only if given. used
    // counts what is consumed: "--inputbox text 8 40" leaves it at 3, a starting text makes it 4.
    if (shape.fixed == 3 && (shape.optional == 0 || used < arguments.size())) {
      if (const std::string* third = argument(used++, ThirdName(shape.kind))) ReadThird(name, shape.kind, *third, request);
    }
    // When the third argument is missing, used is already 4 with only 3 arguments; the std::min
    // keeps the iterator from passing the end.
    const std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(std::min(used, arguments.size())),
                                        arguments.end());
    RefuseListButtons(name, request);
    if (shape.itemWidth > 0) return ReadItems(name, ItemWidth(shape, request), rest, request);
    if (!rest.empty() && request.flavour == Flavour::Dialog)
      Fail(name + " takes " + std::to_string(used) + " arguments at most, and \"" + rest.front() + "\" is one more");
  }

  // dialog's Extra and Help buttons and item help are kept to the lists.
  void RefuseListButtons(const std::string& name, const Request& request) {
    const bool list = request.box == BoxKind::Menu || request.box == BoxKind::CheckList ||
                      request.box == BoxKind::RadioList;
    if (list) return;
    if (request.extraButton) Fail("--extra-button is supported on menus and lists only, not on " + name);
    if (request.helpButton) Fail("--help-button is supported on menus and lists only, not on " + name);
    if (request.itemHelp) Fail("--item-help is supported on menus and lists only, not on " + name);
  }

  static std::string ThirdName(BoxKind kind) {
    if (kind == BoxKind::InputBox || kind == BoxKind::PasswordBox) return "starting text";
    if (kind == BoxKind::Gauge) return "percentage";
    return "list height";
  }

  // An input box's starting text, a gauge's percentage or a list's height.
  void ReadThird(const std::string& name, BoxKind kind, const std::string& third, Request& request) {
    if (kind == BoxKind::InputBox || kind == BoxKind::PasswordBox) {
      request.init = third;
    } else if (kind == BoxKind::Gauge) {
      request.percent = WholeNumber(name + "'s percentage", third);
    } else {
      request.listHeight = WholeNumber(name + "'s list height", third);
      if (request.listHeight < 0) Fail(name + "'s list height must not be negative");
    }
  }

  // Without items a list's entries lose their text: dialog's menu then takes
  // tags alone, whiptail's still takes a text for each (and hides it).
  static int ItemWidth(const BoxShape& shape, const Request& request) {
    const bool list = shape.kind == BoxKind::CheckList || shape.kind == BoxKind::RadioList;
    const bool menu = shape.kind == BoxKind::Menu;
    // The help text is one more word per item. A checklist takes 3 words (tag, text, status), 2
    // with --noitem, and 3 again with --item-help as well.
    const int help = request.itemHelp && (list || menu) ? 1 : 0;
    if (request.noItem && (list || (menu && request.flavour == Flavour::Dialog))) return shape.itemWidth - 1 + help;
    return shape.itemWidth + help;
  }

  void ReadItems(const std::string& name, int width, const std::vector<std::string>& words, Request& request) {
    // A list without any items passes, as 0 words divide evenly. Two fields of a --form are 16
    // words; 17 are refused instead of dropping the last. width is at least 1, so the remainder is
    // defined.
    if (words.size() % static_cast<std::size_t>(width) != 0) {
      Fail(name + " takes its items in groups of " + std::to_string(width) + ", and " + std::to_string(words.size()) +
           " arguments are not");
      return;
    }
    for (std::size_t i = 0; i < words.size(); i += static_cast<std::size_t>(width))
      AddItem(name,
              std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(i),
                                       words.begin() + static_cast<std::ptrdiff_t>(i) + width),
              request);
  }

  void AddItem(const std::string& name, const std::vector<std::string>& words, Request& request) {
    switch (request.box) {
      case BoxKind::Menu: {
        // Counts the words apart from the help at the end. whiptail's menu with --noitem still has
        // a text in words[1], so noItem is tested as well as the count, and the text is dropped.
        const std::size_t texts = words.size() - (request.itemHelp ? 1 : 0);
        request.items.push_back({words[0], texts > 1 && !request.noItem ? words[1] : "", false, ItemHelp(words, request)});
        break;
      }
      case BoxKind::CheckList:
      case BoxKind::RadioList: {
        // Here the count alone tells whether there is a text: 3 is tag, text, status, and 2 is
        // tag, status. The status is at texts - 1 either way, with --item-help's word after it.
        const std::size_t texts = words.size() - (request.itemHelp ? 1 : 0);
        request.items.push_back(
            {words[0], texts == 3 ? words[1] : "", Status(name, words[texts - 1]), ItemHelp(words, request)});
        break;
      }
      default: AddField(name, words, request); break;
    }
  }

  static std::string ItemHelp(const std::vector<std::string>& words, const Request& request) {
    return request.itemHelp ? words.back() : "";
  }

  bool Status(const std::string& name, const std::string& word) {
    std::string lower;
    for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "on" || lower == "1") return true;
    if (lower != "off" && lower != "0") Fail(name + "'s item status must be on or off, not \"" + word + "\"");
    return false;
  }

  // No screen is a million cells across: a position or length past that
  // means what one there means, and the box's sums of them stay inside int.
  int FieldNumber(const std::string& name, const std::string& word) {
    constexpr int kFarthest = 1'000'000;
    // A word too big for int fails in Number and is refused; 5000000 fits and becomes 1000000.
    const std::optional<int> value = Number(word);
    if (!value) Fail(name + "'s field positions and lengths must be whole numbers, not \"" + word + "\"");
    return std::clamp(value.value_or(0), -kFarthest, kFarthest);
  }

  void AddField(const std::string& name, const std::vector<std::string>& words, Request& request) {
    FormEntry field{words[0],
                    FieldNumber(name, words[1]),
                    FieldNumber(name, words[2]),
                    words[3],
                    FieldNumber(name, words[4]),
                    FieldNumber(name, words[5]),
                    FieldNumber(name, words[6]),
                    FieldNumber(name, words[7])};
    if (request.box == BoxKind::PasswordForm) field.hidden = true;
    if (request.box == BoxKind::MixedForm) {
      // The value 1 hides the field and 2 makes it read-only, so 3 does both; the other bits are
      // ignored.
      const int type = FieldNumber(name, words[8]);
      field.hidden = (type & 1) != 0;
      field.readOnly = (type & 2) != 0;
    }
    // A negative length means a read-only field of that size: -20 becomes 20. FieldNumber's clamp
    // keeps the negation within int. A length of 0 is read-only too.
    if (field.fieldLength < 0) {
      field.readOnly = true;
      field.fieldLength = -field.fieldLength;
    }
    if (field.fieldLength == 0) field.readOnly = true;
    request.fields.push_back(field);
  }

  std::vector<Word> words_;
  Flavour flavour_;
  std::size_t next_ = 0;
  std::optional<std::string> inlineValue_;
  std::string taken_;
  Parsed parsed_;
  std::optional<ParseError> error_;
};

// A tab kept in a text moves to the next multiple of this many columns.
constexpr std::size_t kTabWidth = 8;

// Turns line ends and tabs into spaces and keeps one space of each run, so "a", a line end, two
// spaces and "b" become "a b". With noCollapse tabs and runs stay, but line ends still become
// spaces unless crWrap is set. A backslash and n are two ordinary characters here.
std::string DialogSpacing(const std::string& text, const Request& request) {
  std::string out;
  for (char c : text) {
    const bool joined = c == '\n' && !request.crWrap;
    const bool collapsed = c == '\t' && !request.noCollapse;
    const char shown = joined || collapsed ? ' ' : c;
    if (shown == ' ' && !request.noCollapse && !out.empty() && out.back() == ' ') continue;
    out += shown;
  }
  return out;
}

std::optional<double> DecimalNumber(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failed] = std::from_chars(text.data(), end, value);
  if (failed != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

// Splits at the first two dots: "0.5..10" gives 0.5 and 10. Both ends are needed and may be equal.
// rules is written only after every test, so a refused range leaves it unchanged.
bool ReadRange(const std::string& text, FieldRules& rules) {
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) return false;
  const std::optional<double> min = DecimalNumber(text.substr(0, dots));
  const std::optional<double> max = DecimalNumber(text.substr(dots + 2));
  if (!min || !max || *min > *max) return false;
  rules.hasRange = true;
  rules.min = *min;
  rules.max = *max;
  return true;
}

}  // namespace

// Reads rules separated by spaces, from left to right. Of two rules for the same thing the later
// one stands, so "digits decimal" gives Decimal. "pattern:" needs something after it, or it ends
// up as an unknown rule.
std::variant<FieldRules, ParseError> ParseFieldRules(const std::string& text, const std::string& message) {
  FieldRules rules;
  rules.message = message;
  std::size_t start = 0;
  while (start < text.size()) {
    if (text[start] == ' ') {
      ++start;
      continue;
    }
    if (text.compare(start, 6, "regex:") == 0) {
      // An expression may hold spaces, so it takes the rest of the text and must be the last rule:
      // in "regex:a b required", "required" is part of the expression. Compiling it now refuses a
      // bad one before a box is shown, and lets RefuseText rely on it.
      rules.regex = text.substr(start + 6);
      if (const std::optional<std::string> fault = ExpressionFault(rules.regex))
        return ParseError{"not a regular expression: " + rules.regex + " (" + *fault + ")"};
      break;
    }
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, end - start);
    start = end;
    if (word == "required")
      rules.required = true;
    else if (word == "digits")
      rules.charClass = FieldClass::Digits;
    else if (word == "decimal")
      rules.charClass = FieldClass::Decimal;
    else if (word.starts_with("pattern:") && word.size() > 8)
      rules.pattern = word.substr(8);
    else if (!(word.starts_with("range:") && ReadRange(word.substr(6), rules)))
      return ParseError{"unknown rule \"" + word + "\""};
  }
  return rules;
}

// Gives the message to show, or nullopt when the text is accepted. An empty text is judged by
// required alone, so an optional field may be left empty even with a range or an expression.
std::optional<std::string> RefuseText(const FieldRules& rules, const std::string& text) {
  const std::string message = rules.message.empty() ? "Not a valid value." : rules.message;
  if (text.empty()) return rules.required ? std::optional(message) : std::nullopt;
  if (!rules.regex.empty() && !MatchesWhole(rules.regex, text)) return message;
  if (rules.hasRange) {
    const std::optional<double> value = DecimalNumber(text);
    if (!value || *value < rules.min || *value > rules.max) return message;
  }
  return std::nullopt;
}

std::variant<Parsed, ParseError> ParseArguments(const std::vector<std::string>& args, Flavour flavour) {
  return Parser(args, flavour).Run();
}

std::string ScriptText(const std::string& text, const Request& request) {
  // Spacing comes before the escapes, or the line ends made from a backslash and n would be joined
  // into spaces again.
  const std::string joined = request.flavour == Flavour::Dialog ? DialogSpacing(text, request) : text;
  std::string out;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] == '\\' && i + 1 < joined.size() && joined[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else if (joined[i] == '\t') {
      // out.size() - lineStart is how far the line has got: after "ab" a tab adds 6 spaces, and at
      // 8 it adds 8, so it always adds at least one.
      out.append(kTabWidth - (out.size() - lineStart) % kTabWidth, ' ');
    } else {
      out += joined[i];
    }
    if (out.back() == '\n') lineStart = out.size();
  }
  return out;
}

}  // namespace fieldedit::dialog
