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

// Screen geometry: rows 1..kRows, columns 1..kCols.
inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// A foreground and a background of the PC text palette: fg 0..15 (16..31
// blink), bg 0..15 (8..15 show as 0..7).
struct Colours {
  int fg = 7;
  int bg = 0;
  friend bool operator==(const Colours&, const Colours&) = default;
};

}  // namespace fieldedit

FIELDEDIT_API_END
