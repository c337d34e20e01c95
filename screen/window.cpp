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

[[noreturn]] void Refuse(const char* rule) { throw DescriptionError("window", -1, rule); }

// The lines cut to what the window shows of them, so none leaks past it.
Window Clipped(const Window& window) {
  Window clipped = window;
  const int width = window.right - window.left - (window.framed ? 1 : 0);
  for (std::string& line : clipped.lines) line = TextLeft(line, width);
  return clipped;
}

}  // namespace

void CheckWindow(const Window& window) {
  if (window.bottom < window.top || window.right < window.left) Refuse("upside down: bottom < top or right < left");
  if (window.top < 1 || window.bottom > kRows || window.left < 1 || window.right > kCols)
    Refuse("a cell off the screen (rows 1..25, columns 1..80)");
  if (window.left == kCols) Refuse("left = 80 leaves no column for the lines");
  if (window.framed && window.right == window.left) Refuse("a frame needs right > left");
  if (std::cmp_greater(window.lines.size(), window.bottom - window.top + 1)) Refuse("more lines than rows");
  if (!ColoursInRange(window.colours) || !ColoursInRange(window.frameColours.value_or(window.colours)))
    Refuse("colours outside fg 0..31, bg 0..15");
}

Key ShowWindow(Console& console, const Window& window) {
  CheckWindow(window);
  return RunWindow(console, Clipped(window), [](const Key&) { return true; });
}

Key AskWindow(Console& console, const Window& window, const std::vector<Key>& choices) {
  CheckWindow(window);
  if (choices.empty()) Refuse("no key closes it: the choices are empty");
  return RunWindow(console, Clipped(window),
                   [&](const Key& key) { return std::find(choices.begin(), choices.end(), key) != choices.end(); });
}

bool AskYesNo(Console& console, const std::string& question, Colours colours) {
  const std::string line = question + " (Y/N)";
  const int width = std::min(TextLength(line) + 4, kCols);
  Window window;
  window.top = 11;
  window.bottom = 13;
  window.left = (kCols - width) / 2 + 1;
  window.right = window.left + width - 1;
  window.lines = {"", " " + line};
  window.colours = colours;
  const Key answer = AskWindow(console, window, {Key::Char('y'), Key::Char('Y'), Key::Char('n'), Key::Char('N'), Key::Char(kEsc)});
  return answer.IsChar('y') || answer.IsChar('Y');
}

}  // namespace fieldedit
