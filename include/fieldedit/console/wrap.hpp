// SPDX-License-Identifier: MIT
#pragma once
// Lines of text cut to a width, for every box that shows a caller's text.
#include <string>
#include <vector>

#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The UTF-8 text as lines of at most `width` columns (a width below 1 is
// taken as 1): a line end starts a new line; a longer line breaks at its last
// space that fits, the space dropped, and a word longer than the width is
// cut between characters (a wide character never in halves). The time grows
// with the text's length only.
std::vector<std::string> WrapText(const std::string& text, int width);

}  // namespace fieldedit

FIELDEDIT_API_END
