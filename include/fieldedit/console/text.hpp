// SPDX-License-Identifier: MIT
#pragma once
// Text operations. Positions count from 1. A refused argument stops the
// program with "Illegal function call" (ConsoleError). Blank means the space
// (code 32) and nothing else.
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// n copies of the character with the given code (0..255); n < 0 is refused.
Text RepeatChar(int n, int code);
// n spaces; n < 0 is refused.
Text Spaces(int n);
// The first / last n characters; n < 0 is refused; n >= length gives the whole text.
Text TextLeft(const Text& text, int n);
Text TextRight(const Text& text, int n);
// At most n characters from position p; p < 1 or n < 0 is refused; p past the end gives "".
Text TextMid(const Text& text, int p, int n);
// Everything from position p; p < 1 is refused.
Text TextFrom(const Text& text, int p);
// Overwrites text in place from position p with at most n characters of source.
// The length of text never changes; p < 1, p > length or n < 0 is refused.
void OverwriteText(Text& text, int p, int n, const Text& source);
// The code of the first character; refused for the empty text.
int FirstCode(const Text& text);
// The one-character text of a code 0..255; other codes are refused.
Text CharOf(int code);
int TextLength(const Text& text);
// Leading / trailing / both kinds of spaces removed.
Text TrimLeading(const Text& text);
Text TrimTrailing(const Text& text);
Text TrimBoth(const Text& text);
// The text cut or padded with spaces to exactly n characters (n >= 0).
Text FitText(const Text& text, int n);

}  // namespace fieldedit

FIELDEDIT_API_END
