// SPDX-License-Identifier: MIT
#pragma once
// A window as a value, shown on a console given explicitly: it saves what it
// covers, shows its lines in its own colours (framed or not), waits for a key,
// puts every cell back and returns the key. Nothing program-wide is read or
// written (the shared frame colours are PopUpWindow's, not these).
// Rectangles are top, bottom, left, right: rows and columns from 1, inclusive.
#include <optional>
#include <string>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// Every member has a default member initialiser (designated initialisers
// compile without -Wmissing-field-initializers warnings).
struct Window {
  int top = 1;
  int bottom = 1;
  int left = 1;
  int right = 2;
  // Line k (from 0) shows on row top + k from column left + 1, cut at column
  // right (right - 1 with a frame, whose edges cover the top and bottom rows).
  std::vector<std::string> lines{};  // UTF-8
  Colours colours{15, 1};
  bool framed = true;
  std::optional<Colours> frameColours{};  // the window's colours when unset
};

// Throws DescriptionError, before anything is drawn, for a window it cannot
// show: upside down, a cell off the screen, left = 80, a frame with right =
// left, more lines than rows, colours out of range.
void CheckWindow(const Window& window);

// Shows the window until any key, and returns that key.
Key ShowWindow(Console& console, const Window& window);

// Shows the window until one of the choices is pressed (other keys beep), and
// returns it.
Key AskWindow(Console& console, const Window& window, const std::vector<Key>& choices);

// A framed question centred on the screen, "(Y/N)" added: Y or y is yes; N, n
// or Esc is no. A line end in the question starts a new line, and a line too
// wide for the screen is wrapped at spaces; a question of more lines than the
// screen holds throws DescriptionError.
bool AskYesNo(Console& console, const std::string& question, Colours colours = {15, 4});

// A double-line frame on the border cells of the rectangle in the given
// colours; cells inside are untouched. Leaves those colours current and the
// cursor hidden. Throws DescriptionError for a rectangle off the screen,
// upside down or with right = left.
void DrawFrame(Console& console, int top, int bottom, int left, int right, Colours colours);

}  // namespace fieldedit

FIELDEDIT_API_END
