// SPDX-License-Identifier: MIT
#pragma once
// The regular expressions of --field-check, on RE2: the time to match grows
// with the text's length only, whatever the expression, so no script's
// expression or text can hold the box up. RE2's syntax is Perl's without what
// needs backtracking (back-references, look-around).
#include <optional>
#include <string>

namespace fieldedit::dialog {

// Why RE2 cannot compile the expression (its own words, "invalid escape
// sequence: \1"), or std::nullopt when it can.
std::optional<std::string> ExpressionFault(const std::string& expression);

// Whether the whole text matches the expression (one ExpressionFault took).
bool MatchesWhole(const std::string& expression, const std::string& text);

}  // namespace fieldedit::dialog
