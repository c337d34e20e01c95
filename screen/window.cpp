// SPDX-License-Identifier: MIT
#include <fieldedit/screen/window.hpp>

#include <algorithm>
#include <utility>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/text.hpp>

#include "window_engine.hpp"

namespace fieldedit {
namespace {

constexpr int kEsc = 27;

bool ColoursInRange(Colours colours) { return colours.fg >= 0 && colours.fg <= 31 && colours.bg >= 0 && colours.bg <= 15; }

[[noreturn]] void Refuse(const std::string& rule) { throw DescriptionError("window", -1, rule); }

// The lines cut to what the window shows of them, so none leaks past it.
Window Clipped(const Window& window) {
  Window clipped = window;
  const int width = window.right - window.left - (window.framed ? 1 : 0);
  for (std::string& line : clipped.lines) line = TextLeft(line, width);
  return clipped;
}

}  // namespace

Window Placed(const Window& window, ScreenSize screen) {
  Window placed = window;
  placed.placement.reset();
  if (!window.placement) return placed;
  const int rows = window.bottom - window.top, cols = window.right - window.left;
  const Position origin = Place(*window.placement, {cols + 1, rows + 1}, screen);
  placed.top = origin.row;
  placed.bottom = origin.row + rows;
  placed.left = origin.col;
  placed.right = origin.col + cols;
  return placed;
}

void CheckWindow(const Window& description, ScreenSize screen) {
  if (description.bottom < description.top || description.right < description.left)
    Refuse("upside down: bottom < top or right < left");
  const Window window = Placed(description, screen);
  const std::string rows = std::to_string(screen.rows), cols = std::to_string(screen.cols);
  if (window.top < 1 || window.bottom > screen.rows || window.left < 1 || window.right > screen.cols)
    Refuse("a cell off the screen (rows 1.." + rows + ", columns 1.." + cols + ")");
  if (window.left == screen.cols) Refuse("left = " + cols + " leaves no column for the lines");
  if (window.framed && window.right == window.left) Refuse("a frame needs right > left");
  if (std::cmp_greater(window.lines.size(), window.bottom - window.top + 1)) Refuse("more lines than rows");
  if (!ColoursInRange(window.colours) || !ColoursInRange(window.frameColours.value_or(window.colours)))
    Refuse("colours outside fg 0..31, bg 0..15");
}

Key ShowWindow(Console& console, const Window& window) {
  CheckWindow(window, console.Size());
  return RunWindow(console, Clipped(window), [](const Key&) { return true; });
}

Key AskWindow(Console& console, const Window& window, const std::vector<Key>& choices) {
  CheckWindow(window, console.Size());
  if (choices.empty()) Refuse("no key closes it: the choices are empty");
  return RunWindow(console, Clipped(window),
                   [&](const Key& key) { return std::find(choices.begin(), choices.end(), key) != choices.end(); });
}

bool AskYesNo(Console& console, const std::string& question, Colours colours) {
  const std::string line = question + " (Y/N)";
  const int width = std::min(TextLength(line) + 4, console.Width());
  Window window;
  window.bottom = 3;
  window.right = width;
  window.lines = {"", " " + line};
  window.colours = colours;
  window.placement = Placement::Centred();
  const Key answer = AskWindow(console, window, {Key::Char('y'), Key::Char('Y'), Key::Char('n'), Key::Char('N'), Key::Char(kEsc)});
  return answer.IsChar('y') || answer.IsChar('Y');
}

}  // namespace fieldedit
