// SPDX-License-Identifier: MIT
#pragma once
// What a guide's snippet takes as given: the library, its names in scope as
// the guide's first snippet brings them, GoogleTest for the testing snippets,
// and the program's own form and screen, which the guides call MyForm and
// PaintMyScreen.
#include <fieldedit/editor/form_testing.hpp>
#include <fieldedit/fieldedit.hpp>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace fieldedit;

Form MyForm();
void PaintMyScreen(Console& console, Position origin);
