// SPDX-License-Identifier: MIT
#pragma once
// Characters as people see them: where one ends in a UTF-8 text (a grapheme
// cluster: a base and its combining marks, an emoji sequence) and how many
// columns it takes, from the Unicode library. The one place that answers
// "how wide is this text" and "where does the next character start": nobody
// above the console counts bytes of UTF-8.
#include <cstddef>
#include <cstdint>
#include <fieldedit/console/export.hpp>
#include <string>
#include <string_view>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The byte offset just past the character that starts at `from` (below
// text.size()). Bytes that are not UTF-8 are a character each.
std::size_t NextCharacter(std::string_view utf8, std::size_t from);
// The byte offset where the character before `at` (above 0) starts.
std::size_t PreviousCharacter(std::string_view utf8, std::size_t at);
// How many characters the text holds.
int CharacterCount(std::string_view utf8);

// Columns a character takes: 2 for East Asian wide and fullwidth ones and
// emoji shown as pictures, else 1 (a mark with no base too, which is shown
// on a blank of its own).
int CharacterWidth(std::string_view character);
// Columns a text takes, its characters' widths added up.
int TextWidth(std::string_view utf8);
// The longest start of the text that fits in `columns`: a wide character
// that would stand half outside is left out whole.
std::string_view FittingColumns(std::string_view utf8, int columns);
// The text cut (whole characters) or padded with spaces to exactly `columns`.
std::string FitToColumns(std::string_view utf8, int columns);
// The text's first character, case folded: what a letter jump compares.
std::string FoldedFirstCharacter(std::string_view utf8);

// The offset of the first byte that is not part of well-formed UTF-8, or
// npos when the whole text is UTF-8.
std::size_t FirstInvalidUtf8(std::string_view text);

// The text with each byte that is not part of well-formed UTF-8 as U+FFFD:
// UTF-8 comes back byte for byte.
std::string ReplacingInvalidUtf8(std::string_view text);

// Throws DescriptionError(subject, index, ...) when the text is not UTF-8,
// naming it after `what`: `text is not UTF-8 (byte 0xC3 at offset 2)`.
void CheckUtf8(std::string_view text, const std::string& subject, int index, const std::string& what);

// Whether a character is a letter, or a decimal digit, of any script.
bool IsLetter(std::string_view character);
bool IsDecimalDigit(std::string_view character);
// The character in lower case (itself when it has none), for comparisons
// that ignore case in any script.
std::string FoldedCase(std::string_view character);

// How a screen cell names a character without holding its bytes: a code
// point below kFirstClusterId, or an id for a character of several code
// points, kept in a table of the process (allocated once per different
// character, so a cell stays small and copying it allocates nothing).
using CharacterId = std::uint32_t;
inline constexpr CharacterId kFirstClusterId = 0x110000;
// The id of one character (NextCharacter's span of valid UTF-8).
CharacterId IdOfCharacter(std::string_view character);
// What a terminal is sent to show a character in a cell of its own: the
// character; a mark with no base on a blank, so it stays in its cell; a
// control or an invisible format character, which a terminal would act on or
// show as nothing, as U+FFFD. The data keeps the character itself.
void AppendShownCharacter(CharacterId id, std::string& out);
// The UTF-8 of a character id, appended to out.
void AppendCharacter(CharacterId id, std::string& out);

}  // namespace fieldedit

FIELDEDIT_API_END
