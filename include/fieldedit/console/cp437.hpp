// SPDX-License-Identifier: MIT
#pragma once
// Code page 437: the glyph of every character code, as Unicode and as a
// legible ASCII stand-in for terminals that cannot show UTF-8.
#include <cstdint>
#include <fieldedit/console/export.hpp>
#include <string>
#include <string_view>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The Unicode code point shown for a code; code 0 shows as a space.
char32_t Cp437ToUnicode(std::uint8_t code);
// The UTF-8 bytes of that code point.
std::string_view Cp437Utf8(std::uint8_t code);
// A printable ASCII character that stands for the glyph.
char Cp437Ascii(std::uint8_t code);
// The UTF-8 bytes of a code point (up to U+FFFF).
std::string EncodeUtf8(char32_t codePoint);
// The code whose glyph is the code point, for codes 128..255; 0 when none is.
std::uint8_t UnicodeToCp437High(char32_t codePoint);

}  // namespace fieldedit

FIELDEDIT_API_END
