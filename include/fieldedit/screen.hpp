// SPDX-License-Identifier: MIT
#pragma once
// The screen utilities: windows as values (ShowWindow, AskYesNo, DrawFrame),
// list windows (RunList), and DoubleFrame, JustifyText and PopUpWindow.
#include <fieldedit/screen/list_window.hpp>
#include <fieldedit/screen/screen.hpp>
#include <fieldedit/screen/window.hpp>
