// SPDX-License-Identifier: MIT
#pragma once
// The screens of a recording to compare a replay with, and a cast replayed
// against a program on an in-memory console: the recorded input decoded as
// the terminal driver decodes it, the program's screen drawn by the driver's
// renderer into libvterm, and both screens compared where the recorded
// program waited for a key.
#include <functional>
#include <string>
#include <vector>

#include <fieldedit/console/asciicast.hpp>
#include <fieldedit/console/console.hpp>
#include "screen_grid.hpp"

namespace fieldedit::replay {

// A screen to compare: where in the recording it stands.
struct Checkpoint {
  std::size_t beforeEvent;  // the input event it precedes; events.size() for the end
  double time;
  ScreenGrid screen;
};

// Before each key the recorded program had answered (output came since the
// previous key: keys typed ahead of the screen are not points the user
// saw), and at the end.
std::vector<Checkpoint> RecordedScreens(const Cast& cast);

// "screen 3 of 9 (before the input at 1.250 s)".
std::string CheckpointName(const Checkpoint& point, std::size_t index, std::size_t count);

// Runs the program on a console of the cast's size (one that follows its
// view: a recorded resize changes it) with the cast's input as its keys,
// until the input is used up; then the program's next key wait ends it.
// The screens before the keys are compared, not the one at the end: a
// recording ends with what the terminal driver sends as it gives the
// terminal back. Returns an empty text when every screen matched, else the
// first screen that differs, described as DescribeDifference does. From
// GoogleTest:
//
//   EXPECT_EQ(ReplayCastOnConsole(ParseCast(text), [](Console&) { RunMyForm(); }), "");
std::string ReplayCastOnConsole(const Cast& cast, const std::function<void(Console&)>& program);

}  // namespace fieldedit::replay
