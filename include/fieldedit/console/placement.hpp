// SPDX-License-Identifier: MIT
#pragma once
// Where a block of cells (a window, a form) goes on a screen of a given size:
// centred, or against an edge, along each axis. Forms and windows that carry
// a placement are put there on the console's current size, and again each
// time a console that follows its view changes size.
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

enum class Anchor {
  Start,   // the top, or the left edge
  Centre,
  End,     // the bottom, or the right edge
};

struct Placement {
  Anchor vertical = Anchor::Centre;
  Anchor horizontal = Anchor::Centre;

  static Placement Centred() { return {}; }
  static Placement Anchored(Anchor vertical, Anchor horizontal) { return {vertical, horizontal}; }
};

struct Position {
  int row = 1;
  int col = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

// The top-left cell of a block of the given size placed on the screen. A
// block larger than the screen starts in row 1 or column 1 (and runs off it).
Position Place(const Placement& placement, ScreenSize block, ScreenSize screen);

}  // namespace fieldedit

FIELDEDIT_API_END
