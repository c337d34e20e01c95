// SPDX-License-Identifier: MIT
#pragma once
// The terminal driver: the console shown on a real terminal, its key decoder
// and renderer, and the session that runs a program on it.
#include <fieldedit/terminal/key_decoder.hpp>
#include <fieldedit/terminal/renderer.hpp>
#include <fieldedit/terminal/terminal.hpp>
#include <fieldedit/terminal/terminal_session.hpp>
