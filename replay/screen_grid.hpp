// SPDX-License-Identifier: MIT
#pragma once
// A terminal's screen as a player of a recording sees it: each cell's text
// (a whole character with its combining marks), colours and attributes, and
// the cursor. Rebuilt from the bytes a program sent through libvterm, so a
// recording's screens and a replay's compare cell for cell.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fieldedit/console/types.hpp>

namespace fieldedit::replay {

struct GridCell {
  std::string text = " ";  // UTF-8; "" for the right half of a wide character
  std::string fg = "-", bg = "-";  // "-" the default, "c0".."c255" indexed, "#rrggbb" direct
  std::string attrs;  // b bold, u underline, i italic, k blink, r reverse, s strike
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct ScreenGrid {
  ScreenSize size{0, 0};
  std::vector<GridCell> cells;  // row by row
  int cursorRow = 0, cursorCol = 0;  // 0-based
  bool cursorVisible = true;
  const GridCell& At(int row, int col) const { return cells[static_cast<std::size_t>(row * size.cols + col)]; }
  friend bool operator==(const ScreenGrid&, const ScreenGrid&) = default;
};

// A terminal emulator fed bytes.
class VtermScreen {
 public:
  explicit VtermScreen(ScreenSize size);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(ScreenSize size);
  ScreenGrid Grid() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Empty when the screens show the same (the place of a hidden cursor does
// not count); else where they differ, cell by cell (at most maxCells of
// them), the cursor, and both screens side by side with the differing rows
// marked.
std::string DescribeDifference(const ScreenGrid& expected, const ScreenGrid& actual, const std::string& expectedName,
                               const std::string& actualName, int maxCells = 20);

}  // namespace fieldedit::replay
