#pragma once
// The screen utilities: DoubleFrame, JustifyText and PopUpWindow.
#include <fieldedit/screen/screen.hpp>
