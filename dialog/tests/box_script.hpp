// SPDX-License-Identifier: MIT
#pragma once
// What the box tests press and the request a command line makes, read as
// whiptail reads it unless told.
#include <string>
#include <variant>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>

#include "request.hpp"

namespace fieldedit::dialog::testing {

inline const KeyReport kEnter = "\r", kEsc = "\x1b", kTab = "\t", kSpace = " ";
inline const KeyReport kDown = Key::Extended(scan::kDown).Report();

inline Request Parsed(const std::vector<std::string>& args, Flavour flavour = Flavour::Whiptail) {
  return std::get<fieldedit::dialog::Parsed>(ParseArguments(args, flavour)).request;
}

}  // namespace fieldedit::dialog::testing
