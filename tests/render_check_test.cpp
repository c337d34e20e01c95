// SPDX-License-Identifier: MIT
// Seeded random model changes through the renderer into libvterm, for every
// set of abilities the renderer can be given, in a terminal the model's size
// and in terminal windows larger than it.
#include <gtest/gtest.h>

#include <random>

#include "render_check.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

struct TerminalCase {
  CapabilitySet set;
  ScreenSize terminal;
  std::string Name() const {
    return std::string(set.name) + " in " + std::to_string(terminal.cols) + "x" + std::to_string(terminal.rows);
  }
};

using testing::PrintTo;

class RenderedThroughVterm : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(RenderedThroughVterm, ShowsTheModelCellForCellAndCursorForCursor) {
  std::mt19937 random(20240611);
  // A wider terminal costs more to compare and shows its faults as soon.
  const int runs = GetParam().terminal == ScreenSize{kCols, kRows} ? 100 : 30;
  for (int run = 0; run < runs; ++run) {
    std::string operations(400, '\0');
    for (char& byte : operations) byte = static_cast<char>(random() & 255);
    const std::string fault = RenderThroughVterm(GetParam().set.options, operations, GetParam().terminal);
    ASSERT_EQ(fault, "") << "run " << run;
  }
}

// Cyrillic, CJK, fullwidth letters, combining marks and an emoji among the code page's
// glyphs: libvterm shows each character, a wide one in two cells.
TEST_P(RenderedThroughVterm, ShowsCharactersOfEveryScript) {
  if (GetParam().terminal != ScreenSize{kCols, kRows}) GTEST_SKIP() << "checked at the model's size";
  std::mt19937 random(20270102);
  for (int run = 0; run < 60; ++run) {
    std::string operations(400, '\0');
    for (char& byte : operations) byte = static_cast<char>(random() & 255);
    ASSERT_EQ(RenderCharactersThroughVterm(GetParam().set.options, operations), "") << "run " << run;
  }
}

// The model's size, one column wider (where a glyph in the screen's last
// column leaves the cursor in the terminal's last one) and a window both
// wider and taller.
std::vector<TerminalCase> TerminalCases() {
  std::vector<TerminalCase> cases;
  for (const CapabilitySet& set : CapabilitySets())
    for (const ScreenSize terminal : {ScreenSize{kCols, kRows}, ScreenSize{kCols + 1, kRows}, ScreenSize{132, 43}})
      cases.push_back({set, terminal});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Capabilities, RenderedThroughVterm, ::testing::ValuesIn(TerminalCases()), CaseTestName());

}  // namespace
}  // namespace fieldedit::testing
