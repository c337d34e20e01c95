// SPDX-License-Identifier: MIT
#pragma once
// Text snapshots of a console's screen for tests: a file a person reads in a
// review, compared exactly, with nothing random in it. It holds the size and
// the cursor, the glyphs row by row between bars, then the colours as a
// compact grid, a hex digit per cell: each row's foregrounds, a space, its
// backgrounds (8 and up: blinking, or bright with blink turned off).
//
//   EXPECT_EQ(CheckSnapshot(mem.GetConsole(), "tests/snapshots/login.txt"), "");
//
// With FIELDEDIT_UPDATE_SNAPSHOTS=1 in the environment, a snapshot that
// differs or is missing is written anew and the check passes: review the
// change with the version control's diff.
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

std::string SnapshotText(const Console& console);

// Empty when the file holds the screen's snapshot; otherwise what differs:
// the first differing line of each, and both snapshots whole.
std::string CheckSnapshot(const Console& console, const std::string& path);

}  // namespace fieldedit

FIELDEDIT_API_END
