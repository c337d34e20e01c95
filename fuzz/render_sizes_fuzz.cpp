// SPDX-License-Identifier: MIT
// The renderer at a fuzzed screen size, with options of any combination,
// through model changes and resizes, read back through libvterm: its screen
// equals the model cell for cell and cursor for cursor at every size. The
// first two bytes pick the options, the next two the starting size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "render_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault =
      fieldedit::testing::RenderAtSizesThroughVterm(std::string_view(reinterpret_cast<const char*>(data), size));
  if (fault.empty()) return 0;
  std::fprintf(stderr, "%s\n", fault.c_str());
  std::abort();
}
