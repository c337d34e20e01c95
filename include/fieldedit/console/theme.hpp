// SPDX-License-Identifier: MIT
#pragma once
// The colours the value interface (forms, list windows, windows, questions)
// draws in. A theme maps what a cell is for to the colours it shows in; the
// PC theme keeps the colours each value gives. The library's own routines
// (FieldEditor, PopUpWindow and the rest) never go through a theme: their
// colours are the program's.
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

enum class ColourTheme {
  Pc,            // the colours the values give (the default)
  HighContrast,  // bright white on black; what has the focus in black on white
  Monochrome,    // the terminal's own colours, what has the focus in reverse video
};

// What a cell is for.
enum class Role {
  Body,      // a window's text and frame, a list's items, a form's labels and title
  Field,     // a field not being edited
  Focus,     // the highlighted item, the field being edited
  Disabled,  // a field the cursor passes over in the disabled colours
};

// The colours a cell of that role shows in: under the PC theme the given
// ones, under the others the theme's own.
Colours Themed(ColourTheme theme, Role role, Colours given);

// Whether the highlighted item of a list also carries a mark (">") beside
// the colours: every theme whose colours alone may not show it.
bool MarksFocus(ColourTheme theme);

// Monochrome when NO_COLOR is set to any non-empty value, else the PC theme.
ColourTheme ThemeFromEnvironment();

}  // namespace fieldedit

FIELDEDIT_API_END
