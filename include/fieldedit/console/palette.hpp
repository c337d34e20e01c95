// SPDX-License-Identifier: MIT
#pragma once
// What the sixteen colour numbers of an attribute look like: the VGA text
// mode's palette as 0xRRGGBB, indexed by the PC's colour number (1 blue,
// 4 red, 6 brown, 8 on the bright ones). The one table every backend that
// shows exact colours takes them from.
#include <cstdint>

#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

inline constexpr std::uint32_t kVgaPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace fieldedit

FIELDEDIT_API_END
