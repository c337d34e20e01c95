// SPDX-License-Identifier: MIT
#pragma once
// Whether what a real terminal shows (a pty read through libvterm) is the
// console model cell for cell: glyph, colours and blink, and the cursor.
#include <gtest/gtest.h>
#include <vterm.h>

#include <fieldedit/console/console.hpp>

#include "pty_terminal.hpp"

namespace fieldedit::testing {

inline void ExpectSameScreen(const PtyTerminal& pty, const ScreenState& model) {
  EXPECT_EQ(ScreenDifference(pty, model), "") << pty.Dump();
  EXPECT_EQ(pty.CursorVisible(), model.cursorVisible);
  if (model.cursorVisible) {
    EXPECT_EQ(pty.CursorRow(), model.cursorRow);
    EXPECT_EQ(pty.CursorCol(), model.cursorCol);
    const int height = model.cursorLast - model.cursorFirst + 1;
    EXPECT_EQ(pty.CursorShape(), height >= 4 ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE);
  }
}

}  // namespace fieldedit::testing
