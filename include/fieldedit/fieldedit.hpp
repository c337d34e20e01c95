#pragma once
// fieldedit: a PC-style 80 x 25 text screen, a multi-field input editor,
// frames, justification and pop-up windows for terminal programs.
#include <fieldedit/console.hpp>
#include <fieldedit/editor.hpp>
#include <fieldedit/screen.hpp>
#include <fieldedit/terminal.hpp>
