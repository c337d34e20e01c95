// SPDX-License-Identifier: MIT
#pragma once
// The one place where a caller's text for a label, a title, a help line or a
// choice becomes the text the screen shows.
#include <string>

namespace fieldedit {

inline std::string ToScreenText(const std::string& text) { return text; }

}  // namespace fieldedit
