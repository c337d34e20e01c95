// SPDX-License-Identifier: MIT
#pragma once
// The renderer against a real terminal emulator: a console model is changed
// by operations decoded from bytes, rendered after each group, and the bytes
// are read by libvterm, whose screen must then equal the model cell for cell
// and cursor for cursor. Shared by the unit tests (seeded random bytes) and
// the fuzz target.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fieldedit/terminal/renderer.hpp>

namespace fieldedit::testing {

struct CapabilitySet {
  const char* name;
  RenderOptions options;
};

// Every set of abilities the terminal options can give the renderer.
const std::vector<CapabilitySet>& CapabilitySets();

// Empty when libvterm always showed the model, else what differed first.
// The terminal may be larger than the 80 x 25 model, as a window round a
// fixed console is: the model shows at its top left and nothing is drawn
// beside or below it.
std::string RenderThroughVterm(const RenderOptions& options, std::string_view operations,
                               ScreenSize terminal = {kCols, kRows});

// The same, the operations writing characters of other scripts too (one and
// two columns wide, with combining marks), at the model's size.
std::string RenderCharactersThroughVterm(const RenderOptions& options, std::string_view operations);

// Options of every combination: a bit each for the switches (in the order
// RenderOptions declares them), then two for 0, 8, 16 or 256 colours.
RenderOptions RandomRenderOptions(std::uint32_t bits);

// The same at a size and with options the first bytes give, the operations
// resizing the screen as well.
std::string RenderAtSizesThroughVterm(std::string_view input);

}  // namespace fieldedit::testing
