// SPDX-License-Identifier: MIT
#pragma once
// Code page 437: the glyph of every character code, as Unicode and as a
// legible ASCII stand-in for terminals that cannot show UTF-8; and the one
// conversion between the UTF-8 texts of the value interface and the code page
// the screen holds.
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
// The UTF-8 bytes of a code point.
std::string EncodeUtf8(char32_t codePoint);
// The code whose glyph is the code point, for codes 128..255; 0 when none is.
std::uint8_t UnicodeToCp437High(char32_t codePoint);
// The code a screen cell holds for a code point: ASCII and the C0 controls
// are themselves, any other character the code page has is the code of its
// glyph; -1 when the code page lacks it.
int Cp437CodeOf(char32_t codePoint);

// The conversion: ASCII (0..127) is itself both ways, codes 128..255 are the
// characters of their glyphs (the code page as iconv names it CP437).
// A code page 437 text as UTF-8.
std::string FromCp437(std::string_view cp437);
// A UTF-8 text in code page 437. A character the code page lacks, or bytes
// that are not UTF-8 (overlong forms and surrogates included), throw
// DescriptionError(subject, index, ...) whose rule names it after `what`:
// `text holds "€" (U+20AC), which code page 437 lacks`.
std::string ToCp437(std::string_view utf8, const std::string& subject, int index, const std::string& what);

}  // namespace fieldedit

FIELDEDIT_API_END
