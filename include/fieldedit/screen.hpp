#pragma once
// The screen utilities: DoubleFrame, JustifyText and PopUpWindow.
#include "screen/screen.hpp"
