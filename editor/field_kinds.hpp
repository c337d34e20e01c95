// SPDX-License-Identifier: MIT
#pragma once
// The rules of patterned, choice and number fields, shared by the form's
// description check and the editor.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fieldedit/editor/form.hpp>

#include "columns.hpp"

namespace fieldedit {

// Patterns, on the units the editor holds (a pattern's width must be the
// field's): the marked positions (1-based cells of the field) and the text
// as shown (entry on the marked positions, literals elsewhere).
bool IsMarked(char32_t patternUnit);
std::vector<int> MarkedPositions(const Columns& pattern);
// A blank fits every mark; 9 takes a decimal digit and A a letter of any script.
bool FitsMark(char32_t patternUnit, std::string_view character);
Columns WithLiterals(const Columns& pattern, const Columns& entry);
// The marks' characters a text (a starting or pasted one) gives, or nullopt
// when it has more characters than the marks: a text no longer than the
// pattern with its literals, or other separators, in their places gives its
// marked characters; any other is the marks' characters itself. Trailing
// blanks count for nothing.
std::optional<Columns> MarksOfText(const Columns& pattern, const Columns& text, Encoding encoding);
// Whether each of the marks' characters is one its mark takes.
bool EntryFits(const Columns& pattern, const Columns& entry, Encoding encoding);
// The marks' characters of the text when they fit, else nullopt.
std::optional<Columns> FittedEntry(const Columns& pattern, const Columns& text, Encoding encoding);
// The message a text that does not fit the field's pattern is refused with.
std::string PatternRefusal(const Field& field);

// Characters: whether the class takes the unit, and whether the field's own
// predicate does (a character the code page lacks is refused). Typing and
// the check at the end both ask these.
bool ClassTakes(CharClass charClass, char32_t unit, Encoding encoding);
bool AcceptsTakes(const Field& field, char32_t unit, Encoding encoding);

// What a field's typing rules (its pattern's marks, its character class or
// its own accepts) say of an entry that got round them, as a starting text
// or a paste: the rule's message (UTF-8), or nullopt.
std::optional<std::string> KindRefusal(const Field& field, const Columns& pattern, const Columns& entry,
                                       Encoding encoding);

// Choices: the index of the choice the text shows (the first one for an
// empty text), or nullopt.
std::optional<int> ChoiceOf(const std::vector<Columns>& choices, const Columns& text);
// The choice a key (one character, as UTF-8) selects from the current one:
// space and + the next, - the previous, a letter or digit the next starting
// with it, case folded in any script.
std::optional<int> ChoiceAfterKey(const std::vector<Columns>& choices, int current, std::string_view key,
                                  Encoding encoding);

// Numbers: whether a typed character can belong to a number of the range,
// and the message for a text outside it (nullopt: inside).
bool RangeTakes(const NumberRange& range, char ch);
std::optional<std::string> RangeRefusal(const NumberRange& range, const std::string& text);
// The rule a range breaks, or the empty text.
std::string RangeRuleBroken(const NumberRange& range);

}  // namespace fieldedit

namespace fieldedit {

// Whether the cursor may stop in the field.
inline bool CursorMayEnter(const Field& field) {
  return field.access == Access::Editable || field.access == Access::ReadOnly;
}

}  // namespace fieldedit
