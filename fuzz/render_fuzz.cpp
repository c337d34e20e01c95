// SPDX-License-Identifier: MIT
// Random model changes rendered for every capability set and read back
// through libvterm: its screen equals the model cell for cell and cursor for
// cursor. The first byte picks the capability set and the terminal's size:
// the model's, or a larger window round it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "render_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& sets = fieldedit::testing::CapabilitySets();
  constexpr fieldedit::ScreenSize kTerminals[] = {
      {fieldedit::kCols, fieldedit::kRows}, {fieldedit::kCols + 1, fieldedit::kRows}, {100, 30}};
  const auto& set = sets[data[0] % sets.size()];
  const auto terminal = kTerminals[data[0] / sets.size() % std::size(kTerminals)];
  const std::string fault = fieldedit::testing::RenderThroughVterm(
      set.options, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), terminal);
  if (fault.empty()) return 0;
  std::fprintf(stderr, "%s in %dx%d: %s\n", set.name, terminal.cols, terminal.rows, fault.c_str());
  std::abort();
}
