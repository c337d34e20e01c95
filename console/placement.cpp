// SPDX-License-Identifier: MIT
#include <fieldedit/console/placement.hpp>

#include <algorithm>

namespace fieldedit {
namespace {

// Finds the 1-based top left cell for a block, one axis at a time. An oversized block starts at 1;
// centring 5 cells in 10 leaves room 5 and starts at 3.
int PlaceAlong(Anchor anchor, int block, int screen) {
  const int room = std::max(screen - block, 0);
  switch (anchor) {
    case Anchor::Start: return 1;
    case Anchor::Centre: return room / 2 + 1;
    case Anchor::End: return room + 1;
  }
  return 1;
}

}  // namespace

Position Place(const Placement& placement, ScreenSize block, ScreenSize screen) {
  return {PlaceAlong(placement.vertical, block.rows, screen.rows), PlaceAlong(placement.horizontal, block.cols, screen.cols)};
}

}  // namespace fieldedit
