// SPDX-License-Identifier: MIT
#include "request.hpp"

#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <regex>
#include <string_view>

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

const std::map<std::string_view, bool Request::*>& Flags() {
  static const std::map<std::string_view, bool Request::*> flags = {
      {"--clear", &Request::clear},
      {"--defaultno", &Request::defaultNo},
      {"--nocancel", &Request::noCancel},
      {"--no-cancel", &Request::noCancel},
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

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failed] = std::from_chars(text.data(), end, value);
  if (failed != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

bool IsOption(const std::string& arg) { return arg.starts_with("--"); }

class Parser {
 public:
  Parser(const std::vector<std::string>& args, Flavour flavour) : args_(args) { parsed_.request.flavour = flavour; }

  std::variant<Parsed, ParseError> Run() {
    bool haveBox = false;
    while (!error_ && next_ < args_.size()) {
      const std::string& arg = args_[next_++];
      if (const auto box = Boxes().find(arg); box != Boxes().end()) {
        if (haveBox) return ParseError{"only one box at a time: " + arg + " after another box"};
        haveBox = true;
        ReadBox(arg, box->second);
      } else if (const auto action = Actions().find(arg); action != Actions().end()) {
        parsed_.action = action->second;
        return parsed_;
      } else {
        ReadOption(arg);
      }
    }
    if (error_) return *error_;
    if (!haveBox) return ParseError{"no box given (--msgbox, --yesno, --inputbox, --menu, ...); see --help"};
    return parsed_;
  }

 private:
  void Fail(std::string message) {
    if (!error_) error_ = ParseError{std::move(message)};
  }

  // "--" before an argument takes it as it is, even when it starts with "--"
  // (the way dialog's callers pass such texts).
  const std::string* Take(const std::string& what) {
    if (next_ + 1 < args_.size() && args_[next_] == "--") ++next_;
    if (next_ >= args_.size()) {
      Fail(what + " is missing");
      return nullptr;
    }
    return &args_[next_++];
  }

  int TakeNumber(const std::string& what) {
    const std::string* arg = Take(what);
    if (!arg) return 0;
    const std::optional<int> value = Number(*arg);
    if (!value) Fail(what + " must be a whole number, not \"" + *arg + "\"");
    return value.value_or(0);
  }

  void ReadOption(const std::string& arg) {
    Request& request = parsed_.request;
    if (const auto flag = Flags().find(arg); flag != Flags().end()) {
      request.*(flag->second) = true;
    } else if (const auto text = Texts().find(arg); text != Texts().end()) {
      if (const std::string* value = Take(arg + "'s text")) request.*(text->second) = *value;
    } else if (const auto number = Numbers().find(arg); number != Numbers().end()) {
      request.*(number->second) = TakeNumber(arg + "'s number");
    } else if (arg == "--theme") {
      ReadTheme();
    } else if (arg == "--field-check") {
      ReadCheck();
    } else if (arg == "--stdout") {
      request.outputFd = 1;
    } else if (arg == "--stderr") {
      request.outputFd = 2;
    } else if (IsOption(arg)) {
      Fail("unknown or unsupported option " + arg);
    } else {
      Fail("unexpected argument \"" + arg + "\" (a box's arguments follow the box)");
    }
    if (request.outputFd < 0 || request.sleepSeconds < 0) Fail(arg + " must not be negative");
  }

  void ReadTheme() {
    const std::string* theme = Take("--theme's name");
    if (!theme) return;
    if (*theme == "pc")
      parsed_.request.theme = Theme::Pc;
    else if (*theme == "terminal")
      parsed_.request.theme = Theme::Terminal;
    else
      Fail("--theme is pc or terminal, not \"" + *theme + "\"");
  }

  void ReadCheck() {
    const int field = TakeNumber("--field-check's field number");
    const std::string* rules = Take("--field-check's rules");
    const std::string* message = Take("--field-check's message");
    if (!rules || !message) return;
    if (field < 1) Fail("--field-check's field number counts from 1");
    const auto parsed = ParseFieldRules(*rules, *message);
    if (const auto* error = std::get_if<ParseError>(&parsed)) return Fail("--field-check: " + error->message);
    parsed_.request.checks.push_back({field - 1, std::get<FieldRules>(parsed)});
  }

  void ReadBox(const std::string& name, const BoxShape& shape) {
    Request& request = parsed_.request;
    request.box = shape.kind;
    if (const std::string* text = Take(name + "'s text")) request.text = *text;
    request.height = TakeNumber(name + "'s height");
    request.width = TakeNumber(name + "'s width");
    if (request.height < 0 || request.width < 0) Fail(name + "'s height and width must not be negative");
    if (shape.fixed == 3 && !(shape.optional == 1 && (next_ >= args_.size() || IsOption(args_[next_]))))
      ReadThird(name, shape.kind);
    if (shape.itemWidth > 0) ReadItems(name, ItemWidth(shape));
  }

  // An input box's starting text, a gauge's percentage or a list's height.
  void ReadThird(const std::string& name, BoxKind kind) {
    Request& request = parsed_.request;
    if (kind == BoxKind::InputBox || kind == BoxKind::PasswordBox) {
      if (const std::string* init = Take(name + "'s starting text")) request.init = *init;
    } else if (kind == BoxKind::Gauge) {
      request.percent = TakeNumber(name + "'s percentage");
    } else {
      request.listHeight = TakeNumber(name + "'s list height");
      if (request.listHeight < 0) Fail(name + "'s list height must not be negative");
    }
  }

  // Without items a list's entries lose their text: dialog's menu then takes
  // tags alone, whiptail's still takes a text for each (and hides it).
  int ItemWidth(const BoxShape& shape) const {
    const Request& request = parsed_.request;
    const bool list = shape.kind == BoxKind::CheckList || shape.kind == BoxKind::RadioList;
    const bool menu = shape.kind == BoxKind::Menu;
    if (request.noItem && (list || (menu && request.flavour == Flavour::Dialog))) return shape.itemWidth - 1;
    return shape.itemWidth;
  }

  void ReadItems(const std::string& name, int width) {
    std::vector<std::string> words;
    while (next_ < args_.size() && (!IsOption(args_[next_]) || args_[next_] == "--")) {
      if (args_[next_] == "--" && next_ + 1 < args_.size()) ++next_;
      words.push_back(args_[next_++]);
    }
    if (words.size() % static_cast<std::size_t>(width) != 0) {
      Fail(name + " takes its items in groups of " + std::to_string(width) + ", and " + std::to_string(words.size()) +
           " arguments are not");
      return;
    }
    for (std::size_t i = 0; i < words.size(); i += static_cast<std::size_t>(width))
      AddItem(name, std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(i),
                                             words.begin() + static_cast<std::ptrdiff_t>(i) + width));
  }

  void AddItem(const std::string& name, const std::vector<std::string>& words) {
    Request& request = parsed_.request;
    switch (request.box) {
      case BoxKind::Menu:
        request.items.push_back({words[0], words.size() > 1 && !request.noItem ? words[1] : "", false});
        break;
      case BoxKind::CheckList:
      case BoxKind::RadioList:
        request.items.push_back({words[0], words.size() == 3 ? words[1] : "", Status(name, words.back())});
        break;
      default: AddField(name, words); break;
    }
  }

  bool Status(const std::string& name, const std::string& word) {
    std::string lower;
    for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "on" || lower == "1") return true;
    if (lower != "off" && lower != "0") Fail(name + "'s item status must be on or off, not \"" + word + "\"");
    return false;
  }

  int FieldNumber(const std::string& name, const std::string& word) {
    const std::optional<int> value = Number(word);
    if (!value) Fail(name + "'s field positions and lengths must be whole numbers, not \"" + word + "\"");
    return value.value_or(0);
  }

  void AddField(const std::string& name, const std::vector<std::string>& words) {
    FormEntry field{words[0],
                    FieldNumber(name, words[1]),
                    FieldNumber(name, words[2]),
                    words[3],
                    FieldNumber(name, words[4]),
                    FieldNumber(name, words[5]),
                    FieldNumber(name, words[6]),
                    FieldNumber(name, words[7])};
    const BoxKind box = parsed_.request.box;
    if (box == BoxKind::PasswordForm) field.hidden = true;
    if (box == BoxKind::MixedForm) {
      const int type = FieldNumber(name, words[8]);
      field.hidden = (type & 1) != 0;
      field.readOnly = (type & 2) != 0;
    }
    if (field.fieldLength < 0) {
      field.readOnly = true;
      field.fieldLength = -field.fieldLength;
    }
    if (field.fieldLength == 0) field.readOnly = true;
    parsed_.request.fields.push_back(field);
  }

  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
  Parsed parsed_;
  std::optional<ParseError> error_;
};

// A tab kept in a text moves to the next multiple of this many columns.
constexpr std::size_t kTabWidth = 8;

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

// A back-reference or a repeat count of more digits than any expression can
// use: the standard library's regex compiler overflows on such a number
// instead of refusing it.
bool HasHugeNumber(const std::string& expression) {
  constexpr std::size_t kMostDigits = 6;
  bool inCount = false;
  for (std::size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    const bool backReference =
        c == '\\' && i + 1 < expression.size() && std::isdigit(static_cast<unsigned char>(expression[i + 1]));
    if (c == '\\' && !backReference) {
      ++i;  // an escaped character, a brace among them
      continue;
    }
    if (c == '{') inCount = true;
    if (c == '}') inCount = false;
    if (!backReference && !(inCount && std::isdigit(static_cast<unsigned char>(c)))) continue;
    const std::size_t first = backReference ? i + 1 : i;
    std::size_t last = first;
    while (last < expression.size() && std::isdigit(static_cast<unsigned char>(expression[last]))) ++last;
    if (last - first > kMostDigits) return true;
    i = last - 1;
  }
  return false;
}

}  // namespace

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
      rules.regex = text.substr(start + 6);
      if (HasHugeNumber(rules.regex)) return ParseError{"not a regular expression: " + rules.regex};
      try {
        std::regex check(rules.regex);
      } catch (const std::regex_error&) {
        return ParseError{"not a regular expression: " + rules.regex};
      }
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

std::optional<std::string> RefuseText(const FieldRules& rules, const std::string& text) {
  const std::string message = rules.message.empty() ? "Not a valid value." : rules.message;
  if (text.empty()) return rules.required ? std::optional(message) : std::nullopt;
  if (!rules.regex.empty() && !std::regex_match(text, std::regex(rules.regex))) return message;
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
  const std::string joined = request.flavour == Flavour::Dialog ? DialogSpacing(text, request) : text;
  std::string out;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    if (joined[i] == '\\' && i + 1 < joined.size() && joined[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else if (joined[i] == '\t') {
      out.append(kTabWidth - (out.size() - lineStart) % kTabWidth, ' ');
    } else {
      out += joined[i];
    }
    if (out.back() == '\n') lineStart = out.size();
  }
  return out;
}

}  // namespace fieldedit::dialog
