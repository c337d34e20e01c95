// SPDX-License-Identifier: MIT
#pragma once
// fieldedit: a PC-style 80 x 25 text screen, a multi-field input editor,
// frames, justification and pop-up windows for terminal programs.
#include <fieldedit/choice_list.hpp>
#include <fieldedit/console.hpp>
#include <fieldedit/editor.hpp>
#include <fieldedit/run_on_console.hpp>
#include <fieldedit/screen.hpp>
#ifdef _WIN32
#include <fieldedit/windows.hpp>
#elif defined(__EMSCRIPTEN__)
#include <fieldedit/browser.hpp>
#else
#include <fieldedit/terminal.hpp>
#endif
