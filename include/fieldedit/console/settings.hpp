// SPDX-License-Identifier: MIT
#pragma once
// The program-wide colour settings that the editor and the screen utilities
// read. The demonstration gives the screen and edit colours their values;
// PopUpWindow sets frameFg/frameBg to each window's colours before drawing.
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

inline Int screenFg = 0;  // normal screen colours
inline Int screenBg = 0;
inline Int editFg = 0;  // fields while they are edited, and the title line
inline Int editBg = 0;
inline Int frameFg = 0;  // what DoubleFrame draws in; black on black until a window sets them
inline Int frameBg = 0;

}  // namespace fieldedit

FIELDEDIT_API_END
