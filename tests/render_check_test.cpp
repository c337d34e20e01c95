// SPDX-License-Identifier: MIT
// Seeded random model changes through the renderer into libvterm, for every
// set of abilities the renderer can be given.
#include <gtest/gtest.h>

#include <random>

#include "render_check.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

class RenderedThroughVterm : public ::testing::TestWithParam<CapabilitySet> {};

TEST_P(RenderedThroughVterm, ShowsTheModelCellForCellAndCursorForCursor) {
  std::mt19937 random(20240611);
  for (int run = 0; run < 100; ++run) {
    std::string operations(400, '\0');
    for (char& byte : operations) byte = static_cast<char>(random() & 255);
    const std::string fault = RenderThroughVterm(GetParam().options, operations);
    ASSERT_EQ(fault, "") << "run " << run;
  }
}

INSTANTIATE_TEST_SUITE_P(Capabilities, RenderedThroughVterm, ::testing::ValuesIn(CapabilitySets()), CaseTestName());

}  // namespace
}  // namespace fieldedit::testing
