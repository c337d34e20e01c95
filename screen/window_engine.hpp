// SPDX-License-Identifier: MIT
#pragma once
// The one window and frame code under both the window values and
// PopUpWindow/DoubleFrame, which add their checks and shared settings.
#include <functional>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/screen/window.hpp>

namespace fieldedit {

// Draws the frame without checking the rectangle: a refusal comes from the
// console as the pieces are drawn.
void DrawFrameOn(Console& console, int top, int bottom, int left, int right, Colours colours);

// What a window does with each key: true closes it. A handler may draw inside
// the window, and beeps itself at a key it refuses.
using WindowKeyHandler = std::function<bool(const Key&)>;

// Saves the rectangle, paints the lines as they are (unclipped), frames it,
// lets paint draw its contents (given the window where it is now), hands each
// key to handle until one closes it, restores every cell and returns that key.
// A resize of a console that follows its view lays it out again (painted
// again) and is no key: handle never sees it.
// The lines are code page 437 (PopUpWindow's, written with their control
// codes acting) or UTF-8 (a window value's, every character shown).
using WindowPainter = std::function<void(const Window& placed)>;
enum class LineText { CodePage, Utf8 };
Key RunWindow(Console& console, const Window& window, LineText lineText, const WindowKeyHandler& handle,
              const WindowPainter& paint = {});

}  // namespace fieldedit
