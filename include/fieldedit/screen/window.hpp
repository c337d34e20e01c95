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
#include <fieldedit/console/placement.hpp>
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
  // Set: the rectangle keeps its size and goes where the placement says on
  // the console's current size, again after each resize of a console that
  // follows its view.
  std::optional<Placement> placement{};
};

// The window with its rectangle where it goes on that screen, and no placement.
Window Placed(const Window& window, ScreenSize screen);

// Throws DescriptionError, before anything is drawn, for a window it cannot
// show on a screen of the given size (80 x 25 unless given), placed there:
// upside down, a cell off the screen, left in the last column, a frame with
// right = left, more lines than rows, colours out of range.
void CheckWindow(const Window& window, ScreenSize screen = {});

// Shows the window until any key, and returns that key. On a console that
// follows its view the window stays open across resizes (laid out again if
// placed); a resize never closes it, and the console never gets smaller than
// the window.
Key ShowWindow(Console& console, const Window& window);

// Shows the window until one of the choices is pressed (other keys beep), and
// returns it.
Key AskWindow(Console& console, const Window& window, const std::vector<Key>& choices);

// A framed question centred on the console's screen, "(Y/N)" added: Y or y
// is yes; N, n or Esc is no. A line end in the question starts a new line, and
// a line too wide for the screen is wrapped at spaces; a question of more
// lines than the screen holds throws DescriptionError.
bool AskYesNo(Console& console, const std::string& question, Colours colours = {15, 4});

// A double-line frame on the border cells of the rectangle in the given
// colours; cells inside are untouched. Leaves those colours current and the
// cursor hidden. Throws DescriptionError for a rectangle off the screen,
// upside down or with right = left.
void DrawFrame(Console& console, int top, int bottom, int left, int right, Colours colours);

}  // namespace fieldedit

FIELDEDIT_API_END
