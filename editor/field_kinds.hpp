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
// The marks' characters a text (a starting or pasted one) gives, or nullopt
// when it has more characters than the marks: a text no longer than the
// pattern with its literals, or other separators, in their places gives its
// marked characters; any other is the marks' characters itself. Trailing
// blanks count for nothing.
std::optional<std::string> MarksOfText(const std::string& pattern, const std::string& text);
// Whether each of the marks' characters is one its mark takes.
bool EntryFits(const std::string& pattern, const std::string& entry);
// The marks' characters of the text when they fit, else nullopt.
std::optional<std::string> FittedEntry(const std::string& pattern, const std::string& text);

// Characters: whether the class takes the character (a code page 437 code).
bool ClassTakes(CharClass charClass, int ch);

// What a field's typing rules (its pattern's marks, its character class or
// its own accepts) say of an entry that got round them, as a starting text
// or a paste: the rule's message (code page 437), or nullopt.
std::optional<std::string> KindRefusal(const Field& field, const std::string& entry);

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
