// SPDX-License-Identifier: MIT
#pragma once
// Screen utilities on the active console: a double-line frame, text
// justification for window rows, and a pop-up window that restores what it
// covered. Rectangles are given top, bottom, left, right: rows and columns
// counted from 1, all inclusive.
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/table.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// Draws a double-line frame on the border cells of the rectangle in
// frameFg/frameBg; cells inside are untouched and no line end is written.
// Leaves those colours current and the cursor hidden at row bottom, column
// right. right <= left is refused ("Illegal function call") after the corners
// and sides are drawn; a cell off the screen is refused when it is reached.
void DoubleFrame(Int top, Int bottom, Int left, Int right);

// Prepares text for a window row written from column left + 1:
// mode 1 removes leading spaces, 2 centres, 3 right-justifies so the text ends
// in column right - 1; any other mode leaves it alone. Modes 1..3 also store
// the result into text. Only right - left matters. A result that would need a
// negative number of leading spaces is refused ("Illegal function call") with
// text unchanged.
Text JustifyText(Text& text, Int mode, Int left, Int right);

// Saves every cell of the rectangle, blanks columns left + 1 .. right of each
// row in fg on bg, writes winText(k) from column left + 1 of row top + k - 1
// (unclipped), frames the rectangle when frameFlag is 1, waits for one key and
// puts every saved cell back (blinking cells come back steady; control-code
// glyphs come back as glyphs). winText is discarded before returning; a
// missing line shows as an empty one. frameFg/frameBg are set to fg/bg.
// Refused: bottom < top or right < left ("Subscript out of range") before
// anything is read; a cell off the screen ("Illegal function call") before
// anything is drawn; left = 80 after the save.
void PopUpWindow(Int top, Int bottom, Int left, Int right, Int fg, Int bg, Table<Text>& winText, Int frameFlag);

}  // namespace fieldedit

FIELDEDIT_API_END
