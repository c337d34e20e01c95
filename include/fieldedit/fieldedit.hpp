#pragma once
// fieldedit: a PC-style 80 x 25 text screen, a multi-field input editor,
// frames, justification and pop-up windows for terminal programs.
#include "console.hpp"
#include "editor.hpp"
#include "screen.hpp"
