// SPDX-License-Identifier: MIT
#pragma once
// Drawing steps shared by the console probe (run in a pty) and the tests,
// which replay them on the in-memory console to know what the pty must show.
#include <fieldedit/console/console.hpp>

namespace fieldedit::testing {

// Colours, glyphs, blink, a cell at row 25 column 80, a shaped cursor.
void DrawFirstScene(Console& console);
// A line end on row 24 that scrolls rows 1..24, more text, hidden cursor.
void DrawSecondScene(Console& console);
// Text in colours of its own and a shown cursor, with no clear before it, as
// a form that draws over the shell's screen does.
void DrawUnclearedScene(Console& console);

}  // namespace fieldedit::testing
