// SPDX-License-Identifier: MIT
#pragma once
// The Windows console backend and the session that runs a program on it.
#include <fieldedit/windows/windows_console.hpp>
#include <fieldedit/windows/windows_session.hpp>
