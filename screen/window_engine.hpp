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

// Saves the rectangle, paints the lines as they are (unclipped), frames it,
// waits until closes accepts a key, restores every cell and returns the key.
// A resize of a console that follows its view lays it out again and is no key.
Key RunWindow(Console& console, const Window& window, const std::function<bool(const Key&)>& closes);

}  // namespace fieldedit
