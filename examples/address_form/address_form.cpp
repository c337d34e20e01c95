#include "address_form.hpp"

#include <fieldedit/fieldedit.hpp>

namespace address_form {

using namespace fieldedit;

namespace {

constexpr Int kFields = 3;

void PaintForm(Console& console) {
  console.SetColours(screenFg, screenBg);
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

Text Line(const char* label, const Text& value) { return Text(label) + value; }

}  // namespace

Address RunAddressForm() {
  Console& console = ActiveConsole();
  screenFg = 7;
  screenBg = 0;
  editFg = 15;
  editBg = 1;
  PaintForm(console);

  Table<Int> fieldRow(0, kFields), fieldCol(0, kFields), fieldLen(0, kFields), fieldKind(0, kFields),
      escLock(0, kFields);
  Table<Text> item(0, kFields);
  const Int lengths[] = {30, 40, 5};
  const Int kinds[] = {0, 0, 1};
  for (Int i = 1; i <= kFields; ++i) {
    fieldRow(i) = static_cast<Int>(4 + 2 * i);
    fieldCol(i) = 20;
    fieldLen(i) = lengths[i - 1];
    fieldKind(i) = kinds[i - 1];
  }
  FieldEditor(fieldRow, fieldCol, kFields, escLock, item, fieldLen, fieldKind);
  const Address address{TrimTrailing(item(1)), TrimTrailing(item(2)), TrimTrailing(item(3))};

  Table<Text> winText(0, 7);
  winText(2) = Line("Name:     ", address.name);
  winText(3) = Line("Street:   ", address.street);
  winText(4) = Line("Postcode: ", address.postcode);
  Text prompt = "Press any key";
  winText(6) = JustifyText(prompt, 2, 8, 72);
  PopUpWindow(12, 18, 8, 72, 15, 2, winText, 1);
  return address;
}

}  // namespace address_form
