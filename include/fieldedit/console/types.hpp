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

}  // namespace fieldedit

FIELDEDIT_API_END
