// SPDX-License-Identifier: MIT
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/screen/screen.hpp>

namespace fieldedit {
namespace {

// Trims a text and pads it in front for its place between two columns, changing the caller's text
// and returning it; modes other than 1 to 3 leave it alone.
Text Centred(const Text& text, int width) {
  Text t = TrimBoth(text);
  if (TextLength(t) % 2 == 1) t += ' ';
  return Spaces((width - TextLength(t)) / 2) + t;
}

// Stops one column short: width 20 and "abc" give 16 blanks, 19 characters in all.
Text RightJustified(const Text& text, int width) {
  const Text t = TrimBoth(text);
  return Spaces(width - 1 - TextLength(t)) + t;
}

}  // namespace

Text JustifyText(Text& text, Int mode, Int left, Int right) {
  RoutineScope scope("JustifyText");
  const int width = right - left;
  switch (mode) {
    case 1: text = TrimLeading(text); break;
    case 2: text = Centred(text, width); break;
    case 3: text = RightJustified(text, width); break;
    default: break;
  }
  return text;
}

}  // namespace fieldedit
