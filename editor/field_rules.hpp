// SPDX-License-Identifier: MIT
#pragma once
// What a field must be to be shown, shared by FieldEditor's refusal and the
// form's description check.
#include <string>

#include <fieldedit/editor/form.hpp>

namespace fieldedit {

bool ColoursInRange(Colours colours);

// The rule the field's place on a screen of that size breaks, or the empty text.
std::string FieldRuleBroken(const Field& field, ScreenSize screen);

// Columns first..last of a row; row 0 is nowhere.
struct Span {
  int row = 0;
  int first = 1;
  int last = 0;
  int Width() const { return last - first + 1; }
};

// The areas of a form without a placement (one Placed gave) on a screen of
// that size: a last column 0 is the screen's.
Span MessageSpan(const Form& form, ScreenSize screen);
Span HelpSpan(const Form& form, ScreenSize screen);
// Where the title goes on that screen: centred on its row, or on a placed
// form's area.
Span TitleSpan(const Form& form, ScreenSize screen);

// The checks of labels, the title (at the span given), the message area and
// help line, field kinds and the place of every field among the others, for a
// form without a placement on a screen of that size, widths in columns;
// CheckForm runs them after its own.
void CheckLayout(const Form& form, ScreenSize screen, const Span& title);

// The form with every colour it draws in taken through the theme.
Form ThemedForm(const Form& form, ColourTheme theme);

}  // namespace fieldedit
