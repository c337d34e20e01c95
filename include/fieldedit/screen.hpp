// SPDX-License-Identifier: MIT
#pragma once
// The screen utilities: windows as values (ShowWindow, AskYesNo, DrawFrame), and
// DoubleFrame, JustifyText and PopUpWindow.
#include <fieldedit/screen/screen.hpp>
#include <fieldedit/screen/window.hpp>
