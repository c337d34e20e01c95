// SPDX-License-Identifier: MIT
#pragma once
// What --help and --version print.
#include <string>

#include "request.hpp"

namespace fieldedit::dialog {

std::string UsageText();
std::string VersionText(Action action, Flavour flavour);

}  // namespace fieldedit::dialog
