// SPDX-License-Identifier: MIT
#include "address_form.hpp"

#include <fieldedit/fieldedit.hpp>

namespace address_form {

using namespace fieldedit;

namespace {

constexpr Colours kScreen{7, 0};

// Runs before RunForm, because clearing the screen afterwards would wipe the fields. The label
// rows 6, 8 and 10 must match those given to Input in RunAddressForm. The longest label,
// "Postcode", ends at column 17, short of the fields at column 20.
void PaintForm(Console& console) {
  console.SetColours(kScreen.fg, kScreen.bg);
  console.ClearScreen();
  console.Locate(2, 30);
  console.Write("New address");
  console.Locate(6, 10);
  console.Write("Name");
  console.Locate(8, 10);
  console.Write("Street");
  console.Locate(10, 10);
  console.Write("Postcode");
  console.Locate(14, 10);
  console.Write("Enter moves on and, on the last field, saves; Esc leaves the form.");
}

Field Input(int row, int length, CharClass charClass) {
  Field field;
  field.row = row;
  field.col = 20;
  field.length = length;
  field.charClass = charClass;
  return field;
}

std::string Line(const char* label, const std::string& value) { return label + value; }

}  // namespace

Address RunAddressForm(Console& console) {
  PaintForm(console);
  Form form;
  form.colours = kScreen;
  form.fieldColours = form.editColours = {15, 1};
  form.fields = {Input(6, 30, CharClass::Any), Input(8, 40, CharClass::Any), Input(10, 5, CharClass::Digits)};
  const FormResult result = RunForm(console, form);
  // The texts come in the order of form.fields and padded with blanks to the field length, hence
  // the trimming.
  const Address address{TrimTrailing(result.texts[0]), TrimTrailing(result.texts[1]), TrimTrailing(result.texts[2])};

  Window window;
  window.top = 12;
  window.bottom = 18;
  window.left = 8;
  window.right = 72;
  window.colours = {15, 2};
  // The prompt is centred by hand: columns 9 to 71 inside the frame are 63 wide, and (63 - 13) / 2
  // gives the 25 blanks.
  window.lines = {"", Line("Name:     ", address.name), Line("Street:   ", address.street),
                  Line("Postcode: ", address.postcode), "", std::string(25, ' ') + "Press any key"};
  ShowWindow(console, window);
  return address;
}

}  // namespace address_form
