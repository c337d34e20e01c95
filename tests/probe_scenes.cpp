// SPDX-License-Identifier: MIT
#include "probe_scenes.hpp"

namespace fieldedit::testing {

// Draws fixed scenes through a Console, each ending with a placed and shown cursor. Only the first
// clears the screen, so the other two draw over what is already there, and their result depends on
// it.
void DrawFirstScene(Console& console) {
  console.SetColours(0, 7);
  console.ClearScreen();
  console.SetColours(14, 1);
  console.Locate(2, 3);
  console.Write("Hello");
  console.SetColours(15, 4);
  console.Locate(3, 3);
  console.Write("\xC9\xCD\xBB\xB1\x01");
  console.SetColours(31, 2);
  console.Write("B");
  console.SetColours(6, 3);
  console.Locate(24, 1);
  console.Write("row 24");
  console.Locate(25, 75);
  console.Write("end Z");
  console.SetColours(0, 7);
  console.Locate(10, 20);
  console.ShowCursor(4, 7);
}

void DrawUnclearedScene(Console& console) {
  console.SetColours(15, 1);
  console.Locate(3, 5);
  console.Write("typed before the stop");
  // The text has 21 characters and starts in column 5, so it ends in column 25 and the cursor
  // belongs in 26.
  console.Locate(3, 26);
  console.ShowCursor(6, 7);
}

void DrawSecondScene(Console& console) {
  console.SetColours(2, 0);
  console.Locate(24, 10);
  console.WriteLine("scroll");
  console.Locate(12, 1);
  console.Write("after the scroll");
  console.Locate(12, 1);
  console.ShowCursor(6, 7);
}

}  // namespace fieldedit::testing
