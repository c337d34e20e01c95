// SPDX-License-Identifier: MIT
// The program's own parts the guides' snippets call.
#include "snippet_prelude.hpp"

// A user name on row 6 from column 20, then a masked password: the fields the
// testing snippet types into.
Form MyForm() {
  Form form;
  Field user{.row = 6, .col = 20, .length = 20};
  Field password = user;
  password.row = 8;
  password.mask = '*';
  form.fields = {user, password};
  return form;
}

void PaintMyScreen(Console& console, Position origin) {
  console.ClearScreen();
  DrawFrame(console, origin.row, origin.row + 12, origin.col, origin.col + 60, {7, 0});
}
