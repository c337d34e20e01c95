// SPDX-License-Identifier: MIT
#pragma once
// Every kind of wait of the value interface (a form's field, a menu, a radio
// list, a check list, windows and a yes/no question), with the keys that
// walk it and the cell the cursor must stand on at each wait. Shared by the
// in-memory test and the console probe, which runs them in a real terminal.
#include <functional>
#include <string>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/placement.hpp>

namespace fieldedit::testing {

struct FocusScene {
  std::string name;
  std::function<void(Console&)> run;
  // One key a wait: the last one ends the scene.
  std::vector<KeyReport> keys;
  // Where the cursor stands at each wait, before its key.
  std::vector<Position> cursor;
};

const std::vector<FocusScene>& FocusScenes();

// The screen behind the scenes: cleared in grey on black.
void ClearForScenes(Console& console);

}  // namespace fieldedit::testing
