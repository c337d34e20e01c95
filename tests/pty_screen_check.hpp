// SPDX-License-Identifier: MIT
#pragma once
// Whether what a real terminal shows (a pty read through libvterm) is the
// console model cell for cell: glyph, colours and blink, and the cursor.
#include <gtest/gtest.h>
#include <vterm.h>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/cp437.hpp>

#include "pty_terminal.hpp"

namespace fieldedit::testing {

inline void ExpectSameScreen(const PtyTerminal& pty, const ScreenState& model) {
  int mismatches = 0;
  for (int r = 1; r <= model.Height(); ++r)
    for (int c = 1; c <= model.Width(); ++c) {
      const Cell want = model.At(r, c);
      const ScreenCell got = pty.CellAt(r, c);
      const std::string glyph(Cp437Utf8(want.code));
      const std::string text = got.text.empty() ? " " : got.text;
      if (text != glyph || got.fg != (want.attr & 15) || got.bg != ((want.attr >> 4) & 7) ||
          got.blink != ((want.attr & 128) != 0)) {
        if (++mismatches <= 5)
          ADD_FAILURE() << "cell " << r << "," << c << ": got '" << text << "' fg " << got.fg << " bg " << got.bg
                        << " blink " << got.blink << ", want '" << glyph << "' attr " << int(want.attr);
      }
    }
  EXPECT_EQ(mismatches, 0) << pty.Dump();
  EXPECT_EQ(pty.CursorVisible(), model.cursorVisible);
  if (model.cursorVisible) {
    EXPECT_EQ(pty.CursorRow(), model.cursorRow);
    EXPECT_EQ(pty.CursorCol(), model.cursorCol);
    const int height = model.cursorLast - model.cursorFirst + 1;
    EXPECT_EQ(pty.CursorShape(), height >= 4 ? VTERM_PROP_CURSORSHAPE_BLOCK : VTERM_PROP_CURSORSHAPE_UNDERLINE);
  }
}

}  // namespace fieldedit::testing
