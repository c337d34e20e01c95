// SPDX-License-Identifier: MIT
#pragma once
// The boxes on a console: each drawn over the backdrop, run until a button,
// Enter or Esc, and its outcome returned. The console is given, so the boxes
// run the same on a terminal and on a MemoryConsole in tests.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <fieldedit/console/console.hpp>

#include "request.hpp"
#include "results.hpp"

namespace fieldedit::dialog {

// Where a gauge reads its lines; std::nullopt at the end of its input.
using LineSource = std::function<std::optional<std::string>()>;

// The most a gauge keeps of one line, and of the text of one XXX block:
// more than any screen shows, and a bound on what an input with no line
// end (/dev/zero) can make it hold.
inline constexpr std::size_t kLongestGaugeLine = 64 * 1024;

// The lines read from a descriptor, each cut to kLongestGaugeLine bytes (the
// rest of a longer line read and dropped). A read that fails throws
// std::system_error.
LineSource DescriptorLines(int fd);

// A box's rectangle, frame included: rows and columns from 1, inclusive.
struct BoxRect {
  int top = 1;
  int bottom = 1;
  int left = 1;
  int right = 1;
};

// The rectangle for a box of the given size (0: the size its contents need),
// cut to the screen, centred on it or at its top left.
BoxRect PlaceBox(ScreenSize screen, int height, int width, int neededHeight, int neededWidth, bool topLeft);

// A box this program cannot show as asked (a form taller than its box, which
// would have to scroll), found before it takes a key.
class Unsupported : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws Unsupported, before any key is read, for a box it cannot show.
Outcome RunBox(Console& console, const Request& request, const LineSource& gaugeInput);

}  // namespace fieldedit::dialog
