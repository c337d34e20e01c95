// SPDX-License-Identifier: MIT
#pragma once
// A text as the editor holds it while it edits: one unit a screen column, so
// positions, lengths and cursor moves are counted in columns whatever the
// script. FieldEditor's texts are code page 437, a unit a byte; a form's are
// UTF-8, a unit a character (a CharacterId), with a wide character's second
// column as kRightHalf.
#include <string>
#include <string_view>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/console.hpp>

namespace fieldedit {

using Columns = std::u32string;
inline constexpr char32_t kRightHalf = 0xFFFFFFFF;

enum class Encoding { CodePage, Utf8 };

Columns ToColumns(std::string_view text, Encoding encoding);
std::string FromColumns(const Columns& columns, Encoding encoding);
void AppendColumns(const Columns& columns, Encoding encoding, std::string& out);
// The UTF-8 of the character a unit stands for (a code page code as its glyph).
std::string UnitText(char32_t unit, Encoding encoding);
// The code page 437 code of a unit, or -1 when the code page lacks it.
int UnitCode(char32_t unit, Encoding encoding);
// Draws the units at the cursor, each as one character: a control code as
// its glyph, as FieldEditor has always shown one.
void WriteColumns(Console& console, const Columns& columns, Encoding encoding);

// Whether a wide character starts at the position (from 1).
inline bool WideAt(const Columns& columns, int position) {
  return static_cast<std::size_t>(position) < columns.size() && columns[static_cast<std::size_t>(position)] == kRightHalf;
}
// Columns that text operations give on units. Every cut keeps characters
// whole: a wide character that would lose its right half becomes a blank.
Columns Blanks(int n);
Columns LeftColumns(const Columns& columns, int n);
Columns ColumnsFrom(const Columns& columns, int p);
Columns FitColumns(const Columns& columns, int n);
Columns TrimmedTrailing(const Columns& columns);
Columns TrimmedLeading(const Columns& columns);

}  // namespace fieldedit
