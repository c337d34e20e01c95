// SPDX-License-Identifier: MIT
#pragma once
// What each terminal family sends for the keys the editor uses, and the PC key
// report each must decode to. The decoder tests run every row that works; the
// key matrix in README.md is generated from the same rows.
#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>

namespace fieldedit::testing {

struct KeySequence {
  const char* terminal;
  const char* key;
  std::string bytes;
  KeyReport report;
  // Empty when the key works; otherwise why it cannot, and the alternative.
  const char* cannot = "";
  std::string Name() const { return std::string(terminal) + " " + key; }
};

std::vector<KeySequence> KeySequences();
// Every row, the ones that cannot work included.
std::vector<KeySequence> KeyMatrix();

}  // namespace fieldedit::testing
