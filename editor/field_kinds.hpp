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
// A text holding the literals in their places gives its marked characters;
// any other text is taken as the marked characters themselves.
Columns EntryOfText(const Columns& pattern, const Columns& text);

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
