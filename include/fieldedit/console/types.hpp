// SPDX-License-Identifier: MIT
#pragma once
// Basic value types shared by every subsystem.
#include <cstdint>
#include <fieldedit/console/export.hpp>
#include <string>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// Rows, columns, lengths, colours, modes and flags are 16-bit signed integers.
using Int = std::int16_t;

// A string of 8-bit characters, shown with the glyphs of code page 437.
// Positions inside a text count from 1.
using Text = std::string;

// The standard screen: rows 1..kRows, columns 1..kCols. The specified
// routines and the demonstration use it; a console may be made larger or
// smaller, or follow the size of what shows it (ConsoleSize).
inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// A screen's size in cells.
struct ScreenSize {
  int cols = kCols;
  int rows = kRows;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// The sizes a console can have: a console that follows its view stays within
// them whatever the view's size.
inline constexpr ScreenSize kSmallestScreen{20, 5};
inline constexpr ScreenSize kLargestScreen{1000, 500};

// A foreground and a background of the PC text palette: fg 0..15 (16..31
// blink), bg 0..15 (8..15 show as 0..7).
struct Colours {
  int fg = 7;
  int bg = 0;
  friend bool operator==(const Colours&, const Colours&) = default;
};

}  // namespace fieldedit

FIELDEDIT_API_END
