// SPDX-License-Identifier: MIT
#pragma once
// Form descriptions for tests of the value interface.
#include <string>

#include <fieldedit/editor/form.hpp>

namespace fieldedit::testing {

// A field of `length` cells from (row, col), starting with `text`.
inline Field At(int row, int col, int length, std::string text = {}) {
  Field field;
  field.row = row;
  field.col = col;
  field.length = length;
  field.text = std::move(text);
  return field;
}

}  // namespace fieldedit::testing
