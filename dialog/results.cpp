// SPDX-License-Identifier: MIT
#include "results.hpp"

#include <fieldedit/console/characters.hpp>

#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include <fieldedit/console/utf8.hpp>

namespace fieldedit::dialog {

namespace {

// The characters dialog escapes with a backslash inside its quotes.
constexpr std::string_view kShellSpecial = "\n\\\"[]{}?*;`~#$^&()|<>";

// An empty tag needs quotes too, since without them it would leave no trace on the line a script
// splits. A space or a tab calls for quotes though neither is in kShellSpecial, so DialogQuoted
// leaves those two unescaped.
bool NeedsQuotes(const std::string& tag) {
  for (char c : tag)
    if (kShellSpecial.find(c) != std::string_view::npos || c == ' ' || c == '\t') return true;
  return tag.empty();
}

// A plain tag comes back as it is. The tag a b becomes "a b", and a$b becomes "a\$b", the
// backslash put before each character found in kShellSpecial.
std::string DialogQuoted(const std::string& tag) {
  if (!NeedsQuotes(tag)) return tag;
  std::string out = "\"";
  for (char c : tag) {
    if (kShellSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out + "\"";
}

// The buffer holds a backslash, the u, four hex digits and the closing null, seven bytes in all,
// so a code must stay within 0xFFFF. The callers pass at most 0xDCFF.
void AppendEscape(std::string& out, unsigned code) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
  out += escaped;
}

// A JSON string of the text's bytes, whatever they are: well-formed UTF-8 as
// it is, a byte of none as U+DC80..U+DCFF (as Python's surrogateescape and
// PEP 383 carry such bytes), so that a reader gets every byte back.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<Utf8Decoded> character = DecodeUtf8(std::string_view(text).substr(at));
    // A failed decoding and a decoded length of 0 are handled alike, so the loop moves on by at
    // least one byte in every turn.
    const std::size_t length = character ? character->length : 0;
    const auto code = static_cast<unsigned char>(text[at]);
    if (length == 0) {
      AppendEscape(out, 0xDC00u + code);
      ++at;
      continue;
    }
    // Only the backslash is added here; the character itself follows through the append below.
    if (text[at] == '"' || text[at] == '\\') out += '\\';
    if (code < 0x20)
      AppendEscape(out, code);
    else
      out.append(text, at, length);
    at += length;
  }
  return out + "\"";
}

// The switch has no default, so a compiler can warn when a new Button lacks its name; Error leaves
// the switch for the last return.
const char* ButtonName(Button button) {
  switch (button) {
    case Button::Ok: return "ok";
    case Button::Cancel: return "cancel";
    case Button::Escape: return "esc";
    case Button::Help: return "help";
    case Button::Extra: return "extra";
    case Button::Error: break;
  }
  return "error";
}

bool IsList(BoxKind box) { return box == BoxKind::Menu || box == BoxKind::RadioList || box == BoxKind::CheckList; }
bool IsForm(BoxKind box) { return box == BoxKind::Form || box == BoxKind::MixedForm || box == BoxKind::PasswordForm; }

// A menu and a radio list are left out: their one chosen tag is written as "value", not by name.
bool HasNamedValues(BoxKind box) { return IsForm(box) || box == BoxKind::CheckList; }

// A form's values by label, or a check list's tags each true or false, in
// their order; names may repeat.
std::vector<std::pair<std::string, std::string>> NamedValues(const Request& request, const Outcome& outcome) {
  // The second of each pair is finished JSON: a form's text is already quoted here, while true and
  // false stay bare. JsonValues must not quote it again.
  std::vector<std::pair<std::string, std::string>> named;
  if (IsForm(request.box)) {
    // The shorter of the two lists sets the end, so a value without a field, or a field without a
    // value, is left out.
    for (std::size_t i = 0; i < outcome.values.size() && i < request.fields.size(); ++i)
      named.emplace_back(request.fields[i].label, JsonString(outcome.values[i]));
  } else {
    for (const ListEntry& item : request.items) {
      bool chosen = false;
      // Tags are compared by their text, so two items sharing a tag both become true when that tag
      // was chosen.
      for (const std::string& tag : outcome.values) chosen |= tag == item.tag;
      named.emplace_back(item.tag, chosen ? "true" : "false");
    }
  }
  return named;
}

// "values": a form's or check list's names each once, with the first value
// of the name, and "entries", every name and value in order, as names may
// repeat; any other box's one value as "value".
std::string JsonValues(const Request& request, const Outcome& outcome) {
  if (!HasNamedValues(request.box))
    return "\"values\": {" + (outcome.values.empty() ? "" : "\"value\": " + JsonString(outcome.values.front())) + "}";
  std::string values, entries;
  std::set<std::string> seen;
  for (const auto& [name, value] : NamedValues(request, outcome)) {
    // insert reports true only for a name not met before. Two fields named a with 1 and 2 give
    // "a": "1" here and both pairs in "entries".
    if (seen.insert(name).second) values += (values.empty() ? "" : ", ") + JsonString(name) + ": " + value;
    entries += (entries.empty() ? "" : ", ") + ("{\"name\": " + JsonString(name) + ", \"value\": " + value + "}");
  }
  return "\"values\": {" + values + "}, \"entries\": [" + entries + "]";
}

// Every value ends with a newline, the last one included, and no values give an empty text. A
// newline inside a value is not escaped.
std::string Lines(const std::vector<std::string>& values) {
  std::string out;
  for (const std::string& value : values) out += value + "\n";
  return out;
}

}  // namespace

int ExitStatus(Button button, const Environment& environment) {
  static constexpr struct {
    Button button;
    const char* variable;
    int status;
  } kStatuses[] = {{Button::Ok, "DIALOG_OK", 0},         {Button::Cancel, "DIALOG_CANCEL", 1},
                   {Button::Help, "DIALOG_HELP", 2},     {Button::Extra, "DIALOG_EXTRA", 3},
                   {Button::Escape, "DIALOG_ESC", 255}, {Button::Error, "DIALOG_ERROR", 255}};
  int status = 255;
  for (const auto& [named, variable, standard] : kStatuses) {
    if (named == button) status = standard;
  }
  // A second pass lets the variable of this button replace the standard status set above. Escape
  // and Error share 255 but each has its own variable.
  for (const auto& [named, variable, standard] : kStatuses) {
    if (named != button) continue;
    const std::optional<std::string> value = environment(variable);
    if (!value) continue;
    int number = 0;
    const auto [stop, failed] = std::from_chars(value->data(), value->data() + value->size(), number);
    // The whole value has to be a number, so an empty text or 3x keeps the standard status. The
    // mask keeps what an exit status can carry: 256 becomes 0 and -1 becomes 255.
    if (failed == std::errc() && stop == value->data() + value->size()) status = number & 0xff;
  }
  return status;
}

std::string CheckListLine(const std::vector<std::string>& tags, Flavour flavour) {
  std::string out;
  for (const std::string& tag : tags) {
    // An empty out marks the first tag reliably, because both flavours write even an empty tag as
    // two quotes.
    if (!out.empty()) out += ' ';
    out += flavour == Flavour::Dialog ? DialogQuoted(tag) : "\"" + tag + "\"";
  }
  return out;
}

std::string ResultText(const Request& request, const Outcome& outcome) {
  // This comes before the tests of the button, so a cancelled box is reported in JSON as well.
  if (request.json)
    return std::string("{\"button\": \"") + ButtonName(outcome.button) + "\", " + JsonValues(request, outcome) + "}\n";
  if (outcome.button == Button::Help) return "HELP " + (outcome.values.empty() ? "" : outcome.values.front());
  // A cancelled box may still carry values, such as a form's texts; they are dropped here.
  if (outcome.button != Button::Ok && outcome.button != Button::Extra) return "";
  if (IsForm(request.box)) return Lines(outcome.values);
  if (request.box == BoxKind::CheckList)
    return request.separateOutput ? Lines(outcome.values) : CheckListLine(outcome.values, request.flavour);
  if (IsList(request.box) || request.box == BoxKind::InputBox || request.box == BoxKind::PasswordBox)
    return outcome.values.empty() ? "" : outcome.values.front();
  return "";
}

std::string ResultText(const std::vector<BoxRun>& runs) {
  std::string out;
  int valueBoxes = 0;
  for (const BoxRun& run : runs) {
    const Request& request = *run.request;
    const bool givesValues = IsList(request.box) || IsForm(request.box) || request.box == BoxKind::InputBox ||
                             request.box == BoxKind::PasswordBox;
    // The box counts even when it was cancelled, so the values of the next box still get their
    // tab.
    valueBoxes += givesValues ? 1 : 0;
    const bool separated = request.separateOutput || request.json;
    const bool answered = run.outcome.button == Button::Ok || run.outcome.button == Button::Extra ||
                          run.outcome.button == Button::Help;
    // Two input boxes answered a and b give a, a tab and b. A second box that was cancelled adds
    // neither tab nor text.
    if (givesValues && valueBoxes > 1 && !separated && answered) out += '\t';
    out += ResultText(request, run.outcome);
  }
  return out;
}

}  // namespace fieldedit::dialog
