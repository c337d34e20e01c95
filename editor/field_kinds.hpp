// SPDX-License-Identifier: MIT
#pragma once
// The rules of patterned, choice and number fields, shared by the form's
// description check and the editor.
#include <optional>
#include <string>
#include <vector>

#include <fieldedit/editor/form.hpp>

namespace fieldedit {

// Patterns: the marked positions (1-based cells of the field) and the text
// as shown (entry on the marked positions, literals elsewhere).
bool IsMarked(char patternChar);
std::vector<int> MarkedPositions(const std::string& pattern);
bool FitsMark(char patternChar, char ch);
std::string WithLiterals(const std::string& pattern, const std::string& entry);
// A text holding the literals in their places gives its marked characters;
// any other text is taken as the marked characters themselves.
std::string EntryOfText(const std::string& pattern, const std::string& text);

// Choices: the index of the choice the text shows (the first one for an
// empty text), or nullopt.
std::optional<int> ChoiceOf(const std::vector<std::string>& choices, const std::string& text);
// The choice a key selects from the current one: space and + the next, - the
// previous, a letter or digit the next starting with it (any case).
std::optional<int> ChoiceAfterKey(const std::vector<std::string>& choices, int current, char key);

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
