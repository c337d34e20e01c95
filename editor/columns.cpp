// SPDX-License-Identifier: MIT
#include "columns.hpp"

#include <fieldedit/console/cp437.hpp>

namespace fieldedit {

// Turns texts into units of one screen column and back, and cuts, pads, trims and draws them in
// that form. In UTF-8 a wide character is its id followed by kRightHalf, and the way back skips
// the half. The units do not record their encoding, so the caller has to pass on the one that fits
// them.
Columns ToColumns(std::string_view text, Encoding encoding) {
  Columns columns;
  columns.reserve(text.size());
  if (encoding == Encoding::CodePage) {
    // Going through unsigned char keeps codes from 128 up in 128..255; a signed char would be
    // extended to a huge unit.
    for (const char ch : text) columns += static_cast<char32_t>(static_cast<unsigned char>(ch));
    return columns;
  }
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = NextCharacter(text, at);
    const std::string_view character = text.substr(at, next - at);
    columns += IdOfCharacter(character);
    if (CharacterWidth(character) == 2) columns += kRightHalf;
    at = next;
  }
  return columns;
}

std::string FromColumns(const Columns& columns, Encoding encoding) {
  std::string text;
  AppendColumns(columns, encoding, text);
  return text;
}

void AppendColumns(const Columns& columns, Encoding encoding, std::string& out) {
  out.reserve(out.size() + columns.size());
  for (const char32_t unit : columns) {
    if (encoding == Encoding::CodePage || unit < 0x80)
      out += static_cast<char>(unit);
    else if (unit != kRightHalf)
      AppendCharacter(unit, out);
  }
}

std::string UnitText(char32_t unit, Encoding encoding) {
  if (encoding == Encoding::CodePage) return std::string(Cp437Utf8(static_cast<std::uint8_t>(unit)));
  std::string text;
  if (unit != kRightHalf) AppendCharacter(unit, text);
  return text;
}

int UnitCode(char32_t unit, Encoding encoding) {
  if (encoding == Encoding::CodePage) return static_cast<int>(unit);
  // Ids from kFirstClusterId on are not looked up in the code page at all.
  return unit < kFirstClusterId ? Cp437CodeOf(unit) : -1;
}

void WriteColumns(Console& console, const Columns& columns, Encoding encoding) {
  if (encoding == Encoding::CodePage) {
    // One typed character is the usual case, and on every key.
    console.WriteGlyphs(columns.size() == 1 ? Text(1, static_cast<char>(columns.front())) : FromColumns(columns, encoding));
    return;
  }
  std::string character;
  for (const char32_t unit : columns) {
    if (unit == kRightHalf) continue;
    character.clear();
    if (unit < 0x80)
      character += static_cast<char>(unit);
    else
      AppendCharacter(unit, character);
    console.WriteCharacter(character);
  }
}

Columns Blanks(int n) { return Columns(static_cast<std::size_t>(n > 0 ? n : 0), U' '); }

Columns LeftColumns(const Columns& columns, int n) {
  const auto count = static_cast<std::size_t>(n > 0 ? n : 0);
  if (count >= columns.size()) return columns;
  Columns left = columns.substr(0, count);
  // The return above guarantees that columns[count] exists. Cutting 山田 to 3 columns finds the
  // right half of 田 there, so its left half becomes a blank: 山 and one space.
  if (count > 0 && columns[count] == kRightHalf) left.back() = U' ';
  return left;
}

Columns ColumnsFrom(const Columns& columns, int p) {
  // Positions count from 1. A start on a right half keeps that half as the first unit, which
  // TypeCharacter blanks for itself.
  const auto start = static_cast<std::size_t>(p - 1);
  return start >= columns.size() ? Columns() : columns.substr(start);
}

Columns FitColumns(const Columns& columns, int n) {
  Columns fitted = LeftColumns(columns, n);
  // Here n must not be negative: LeftColumns would take it as 0, but resize would see an enormous
  // size and throw.
  fitted.resize(static_cast<std::size_t>(n), U' ');
  return fitted;
}

Columns TrimmedTrailing(const Columns& columns) {
  const std::size_t end = columns.find_last_not_of(U' ');
  return end == Columns::npos ? Columns() : columns.substr(0, end + 1);
}

Columns TrimmedLeading(const Columns& columns) {
  const std::size_t start = columns.find_first_not_of(U' ');
  return start == Columns::npos ? Columns() : columns.substr(start);
}

}  // namespace fieldedit
