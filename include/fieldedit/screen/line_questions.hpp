// SPDX-License-Identifier: MIT
#pragma once
// A yes/no question in the plain-line mode (console/plain_lines.hpp), which
// AskYesNo asks there and a program may ask with its own default.
#include <optional>
#include <string>

#include <fieldedit/console/export.hpp>
#include <fieldedit/console/plain_lines.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

enum class YesNoAnswer { Yes, No, Ended };

// Writes the question with " (y/n): " (the default in capitals) and reads
// answers until one is y, yes, n or no (any case), or an empty line where
// there is a default; Ended at the end of input.
YesNoAnswer AskLinesYesNo(LineChannel& lines, const std::string& question, std::optional<bool> yesByDefault);

}  // namespace fieldedit

FIELDEDIT_API_END
