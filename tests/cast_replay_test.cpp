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

// Runs the demonstration against a recording on disk and expects an empty string, which means no
// difference. The second test alters one recorded digit to show that a mismatch is found and
// located; the last compares pairs of small screens directly. A file that does not open yields
// empty text here, which ParseCast refuses for want of a header.
std::string DemoCast() {
  std::ifstream in(FIELDEDIT_SOURCE_DIR "/tests/casts/demo.cast", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunDemo(Console& console) {
  // RunDemonstration is handed no console, so the binding must be alive while it runs; a named
  // local lasts until the function returns.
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
  // Offset 17 is the 5 of 45; swapping one digit for another keeps the JSON well formed and the
  // text the same length.
  cast[at + 17] = '6';
  const std::string difference = replay::ReplayCastOnConsole(ParseCast(cast), RunDemo);
  EXPECT_EQ(difference.rfind("screen 1 of 21 (before the input at 0.504 s) differs\n", 0), 0u) << difference;
  EXPECT_NE(difference.find("row 15 col 22: recorded '6' fg c0 bg c7, replayed '5' fg c0 bg c7\n"),
            std::string::npos)
      << difference;
}

// Where a hidden cursor stands is nothing the user sees; a shown one counts.
TEST(ScreenComparison, TheCursorsPlaceCountsOnlyWhileItShows) {
  const auto grid = [](const std::string& bytes) {
    replay::VtermScreen screen({20, 5});
    screen.Feed(bytes);
    return screen.Grid();
  };
  EXPECT_EQ(replay::DescribeDifference(grid("ab\x1b[?25l\x1b[3;4H"), grid("ab\x1b[?25l\x1b[1;1H"), "a", "b"), "");
  const std::string shown = replay::DescribeDifference(grid("ab\x1b[3;4H"), grid("ab\x1b[1;1H"), "a", "b");
  EXPECT_EQ(shown.rfind("cursor: a row 3 col 4, b row 1 col 1\n", 0), 0u) << shown;
  // Both cursors stand at column 3 after two letters, so only the hiding differs.
  const std::string hiding = replay::DescribeDifference(grid("ab"), grid("ab\x1b[?25l"), "a", "b");
  EXPECT_EQ(hiding.rfind("cursor: a row 1 col 3, b row 1 col 3 (hidden)\n", 0), 0u) << hiding;
}

}  // namespace
}  // namespace fieldedit
