// SPDX-License-Identifier: MIT
#pragma once
// A fixture that binds a fresh in-memory console and resets the shared colour
// settings, so each test starts from the same screen.
#include <gtest/gtest.h>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/settings.hpp>

namespace fieldedit::testing {

class MemoryScreenTest : public ::testing::Test {
 protected:
  MemoryScreenTest() : binding_(mem_.GetConsole()) {
    screenFg = 0;
    screenBg = 7;
    editFg = 7;
    editBg = 1;
    frameFg = 0;
    frameBg = 0;
  }

  Console& con() { return mem_.GetConsole(); }
  const Cell& CellAt(int row, int col) { return con().Screen().At(row, col); }
  // The characters of columns first..last of a row.
  std::string Chars(int row, int first, int last) {
    std::string out;
    for (int c = first; c <= last; ++c) out += static_cast<char>(CellAt(row, c).code);
    return out;
  }
  std::string Dump() {
    std::string dump(1, '\n');
    return dump.append(mem_.ScreenText());
  }

  MemoryConsole mem_;

 private:
  ConsoleBinding binding_;
};

}  // namespace fieldedit::testing
