// SPDX-License-Identifier: MIT
#pragma once
// What a field must be to be shown, shared by FieldEditor's refusal and the
// form's description check.
#include <string>

#include <fieldedit/editor/form.hpp>

namespace fieldedit {

// The rule the field's place on a screen of that size breaks, or the empty text.
std::string FieldRuleBroken(const Field& field, ScreenSize screen);

}  // namespace fieldedit
