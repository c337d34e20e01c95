// SPDX-License-Identifier: MIT
#include <fieldedit/console/theme.hpp>

#include <cstdlib>

namespace fieldedit {
namespace {

// Light grey on black is what a terminal without colours shows as its own
// colours, and black on light grey as reverse video: a monochrome renderer
// draws these two without a colour, and every other theme's pair is one
// of them or bright.
constexpr Colours kPlain{7, 0}, kReverse{0, 7}, kBright{15, 0};

Colours HighContrast(Role role) {
  switch (role) {
    case Role::Focus: return kReverse;
    case Role::Disabled: return kPlain;
    case Role::Body:
    case Role::Field: break;
  }
  return kBright;
}

Colours Monochrome(Role role) { return role == Role::Focus ? kReverse : kPlain; }

}  // namespace

Colours Themed(ColourTheme theme, Role role, Colours given) {
  switch (theme) {
    case ColourTheme::HighContrast: return HighContrast(role);
    case ColourTheme::Monochrome: return Monochrome(role);
    case ColourTheme::Pc: break;
  }
  return given;
}

bool MarksFocus(ColourTheme theme) { return theme != ColourTheme::Pc; }

ColourTheme ThemeFromEnvironment() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour != nullptr && *noColour != '\0' ? ColourTheme::Monochrome : ColourTheme::Pc;
}

}  // namespace fieldedit
