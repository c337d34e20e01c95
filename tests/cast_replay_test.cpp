// SPDX-License-Identifier: MIT
// A recorded session replayed against the demonstration on the in-memory
// console, with the same comparison as fieldedit-replay.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <fieldedit/console/asciicast.hpp>
#include <fieldedit/console/console.hpp>
#include "cast_screens.hpp"
#include "demonstration.hpp"

namespace fieldedit {
namespace {

std::string DemoCast() {
  std::ifstream in(FIELDEDIT_SOURCE_DIR "/tests/casts/demo.cast", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunDemo(Console& console) {
  ConsoleBinding binding(console);
  RunDemonstration();
}

TEST(CastReplay, TheDemosRecordingMatchesTheDemoOnTheInMemoryConsole) {
  EXPECT_EQ(replay::ReplayCastOnConsole(ParseCast(DemoCast()), RunDemo), "");
}

TEST(CastReplay, AScreenThatDiffersIsTheFirstDifference) {
  std::string cast = DemoCast();
  const auto at = cast.find("Field length of 45");
  ASSERT_NE(at, std::string::npos);
  cast[at + 17] = '6';
  const std::string difference = replay::ReplayCastOnConsole(ParseCast(cast), RunDemo);
  EXPECT_EQ(difference.rfind("screen 1 of 21 (before the input at 0.504 s) differs\n", 0), 0u) << difference;
  EXPECT_NE(difference.find("row 15 col 22: recorded '6' fg c0 bg c7, replayed '5' fg c0 bg c7\n"),
            std::string::npos)
      << difference;
}

}  // namespace
}  // namespace fieldedit
