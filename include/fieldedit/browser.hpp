// SPDX-License-Identifier: MIT
#pragma once
// The browser backend and the session that runs a program on it.
#include <fieldedit/browser/browser_console.hpp>
#include <fieldedit/browser/browser_session.hpp>
