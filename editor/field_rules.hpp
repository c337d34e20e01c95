// SPDX-License-Identifier: MIT
#pragma once
// What a field must be to be shown, shared by FieldEditor's refusal and the
// form's description check.
#include <string>

#include <fieldedit/editor/form.hpp>

namespace fieldedit {

bool ColoursInRange(Colours colours);

// The rule the field's place on the screen breaks, or the empty text.
std::string FieldRuleBroken(const Field& field);

// Columns first..last of a row; row 0 is nowhere.
struct Span {
  int row = 0;
  int first = 1;
  int last = 0;
  int Width() const { return last - first + 1; }
};

Span MessageSpan(const Form& form);
Span HelpSpan(const Form& form);
// Where the title goes: centred on its row.
Span TitleSpan(const Form& form);

// The checks of labels, the title, the message area and help line, field
// kinds and the place of every field among the others, on a form whose texts
// are in code page 437 (a byte a cell); CheckForm runs them after its own.
void CheckLayout(const Form& form);

// CheckForm's checks, giving the form as the editor runs it: every text the
// screen shows (field texts, help, choices, patterns, labels, the title)
// converted from UTF-8 to code page 437. A character the code page lacks
// throws DescriptionError naming the member: `fields[0]: help holds "€" ...`.
Form CheckedOnCodePage(const Form& form);

}  // namespace fieldedit
