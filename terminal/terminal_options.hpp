// SPDX-License-Identifier: MIT
#pragma once
// The terminal options, decided from the environment with the terminfo
// entries a finder gives: the system's for the program, a database of their
// own for the tests.
#include <functional>
#include <optional>
#include <string_view>

#include <fieldedit/terminal/terminal.hpp>
#include "terminfo.hpp"

namespace fieldedit {

using EntryFinder = std::function<std::optional<Terminfo>(std::string_view name)>;

// TerminalOptions::FromEnvironment with the entries find gives.
TerminalOptions OptionsFromEnvironment(const EntryFinder& find);

}  // namespace fieldedit
