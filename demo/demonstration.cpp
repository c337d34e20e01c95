// SPDX-License-Identifier: MIT
#include "demonstration.hpp"

#include <array>
#include <string_view>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/table.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/editor/field_editor.hpp>
#include <fieldedit/screen/screen.hpp>

namespace fieldedit {
namespace {

// The field table and the window being prepared, program-wide as a caller of
// the library would keep them.
Int fieldCount = 0;
// Fields are numbered from 1; SetUpFields leaves element 0 of each table at its default.
Table<Text> item;
Table<Int> fieldLen, escLock, fieldRow, fieldCol, fieldKind;
// The current window's inclusive bounds. Justified reads the left and right ones, so SetWindow has
// to run before any line is justified.
Int winTop = 0, winBottom = 0, winLeft = 0, winRight = 0;
Table<Text> winText;

struct Placed {
  int row, col;
  std::string_view text;
};

constexpr std::string_view kTitle = "`Velmorac Zo Stuff' Input Editor for Marrowtine & Dunmar";

constexpr std::array<Placed, 7> kDescriptions = {{
    {3, 5, "This field accepts 0 to 9 & space only"},
    {5, 5, "This field accepts all alphanumeric entries"},
    {7, 5, "This field accepts `0' to `9',`-', `.' and `space' only"},
    {9, 5, "The Esc key is disabled in this field"},
    {11, 5, "Edit pre-existing data"},
    {13, 5, "Field length of 1"},
    {15, 5, "Field length of 45"},
}};
// Stands to the right of its field, which fills columns 5 to 24 of the same row.
constexpr Placed kLastDescription = {17, 27, "Fields can be placed anywhere on screen"};

constexpr std::array<Placed, 4> kHelpLines = {{
    {20, 5, "Use arrow keys, Home, End, PgUp, PgDn, Del, Bksp, Ins to edit"},
    {21, 5, "Ctrl F3 to delete input; Ctrl F4 to copy text; Ctrl F5 to paste"},
    {22, 5, "Ctrl End & Ctrl Home to move to ends of field; Ctrl F10 to quit editing"},
    {23, 5, "Ctrl F6 to centre text"},
}};

// As the descriptions on the same rows tell, kind 1 takes digits and space, 2 also "-" and ".",
// and 0 any entry; lock 1 disables Esc.
struct FieldSetup {
  Int row, col, len, kind, lock;
  std::string_view text;
};

// The rows repeat those of the descriptions, and the columns clear their text: the first
// description covers columns 5 to 42 and its field starts at 44. Change both together.
constexpr std::array<FieldSetup, 8> kFields = {{
    {3, 44, 5, 1, 0, " "},
    {5, 50, 25, 0, 0, " "},
    {7, 64, 10, 2, 0, " "},
    {9, 45, 6, 0, 1, " "},
    {11, 30, 40, 0, 0, "Dorv Ostrowinder, Velmorac Software"},
    {13, 25, 1, 0, 0, " "},
    {15, 24, 45, 0, 0, " "},
    {17, 5, 20, 0, 0, " "},
}};

void WriteAt(const Placed& placed) {
  ActiveConsole().Locate(placed.row, placed.col);
  ActiveConsole().Write(Text(placed.text));
}

void PaintInstructionScreen() {
  Console& console = ActiveConsole();
  console.Locate(1, 1);
  console.SetColours(screenFg, screenBg);
  console.ClearScreen();
  console.SetColours(editFg, editBg);
  console.Locate(1, 12);
  console.WriteLine(Text(kTitle));
  console.SetColours(screenFg, screenBg);
  for (const Placed& description : kDescriptions) WriteAt(description);
  console.Locate(kLastDescription.row, kLastDescription.col);
  console.WriteLine(Text(kLastDescription.text));
  console.Locate(19, 1);
  // Starting from column 1, 80 stars fill the row between the fields and the help lines.
  console.Write(RepeatChar(80, '*'));
  for (const Placed& help : kHelpLines) WriteAt(help);
}

void SetUpFields() {
  // Set before the tables are created, as it is their upper bound: 8 fields give elements 0 to 8.
  fieldCount = static_cast<Int>(kFields.size());
  // Creating the tables anew drops any texts left by an earlier run.
  item.Create(0, fieldCount);
  fieldLen.Create(0, fieldCount);
  escLock.Create(0, fieldCount);
  fieldRow.Create(0, fieldCount);
  fieldCol.Create(0, fieldCount);
  fieldKind.Create(0, fieldCount);
  for (int k = 1; k <= fieldCount; ++k) {
    // The tables count fields from 1 and the array from 0, so field 1 comes from kFields[0].
    const FieldSetup& field = kFields[static_cast<std::size_t>(k - 1)];
    fieldRow(k) = field.row;
    fieldCol(k) = field.col;
    fieldLen(k) = field.len;
    fieldKind(k) = field.kind;
    escLock(k) = field.lock;
    item(k) = Text(field.text);
  }
}

void ShadeScreen() {
  Console& console = ActiveConsole();
  console.ClearScreen();
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      // Placing the cursor for every cell keeps the fill independent of where a write leaves it.
      console.Locate(row, col);
      console.SetColours(screenFg, screenBg);
      console.Write(CharOf(177));
    }
  }
}

void SetWindow(Int top, Int bottom, Int left, Int right) {
  winTop = top;
  winBottom = bottom;
  winLeft = left;
  winRight = right;
  winText.Create(0, winBottom - winTop + 1);
}

// JustifyText replaces its argument, so every line goes through a working copy.
Text Justified(const Text& text, Int mode) {
  Text work = text;
  const Int workMode = mode;
  return JustifyText(work, workMode, winLeft, winRight);
}

// Reads the field table as it stands, so it shows the returned texts only after FieldEditor has
// run.
Text ItemLine(int k) { return "item$(" + std::to_string(k) + ") = " + item(k); }

void ShowResultsWindow() {
  SetWindow(8, 21, 10, 70);
  winText(2) = Justified("Results returned by Velmorac Zo Stuff Input Editor", 2);
  // The 8 has to agree with the size of kFields: with fewer fields item(k) would be out of range,
  // and further ones would not be listed.
  for (int k = 1; k <= 8; ++k) {
    const Text line = ItemLine(k);
    winText(3 + k) = k == 5 ? Justified(line, 1) : (k == 6 || k == 8) ? Justified(line, 0) : line;
  }
  winText(12) = "";
  winText(13) = Justified("Press any key to continue...", 2);
  PopUpWindow(winTop, winBottom, winLeft, winRight, 15, 4, winText, 1);
}

void ShowRightJustifiedSample() {
  SetWindow(10, 22, 10, 40);
  for (int k = 2; k <= 6; ++k) winText(k) = Justified("Right Justified", 3);
  PopUpWindow(winTop, winBottom, winLeft, winRight, 15, 3, winText, 0);
}

void ShowCentredSample() {
  SetWindow(6, 11, 4, 40);
  // Rows 6 to 11 give 6 lines, so 6 is the last index this window allows.
  for (int k = 2; k <= 6; ++k) winText(k) = Justified("Centered Text", 2);
  PopUpWindow(winTop, winBottom, winLeft, winRight, 15, 6, winText, 1);
}

// The maker's address and contacts are made up, and say so.
constexpr std::array<std::string_view, 8> kCredits = {
    "VELMORAC MARROWTINE STUFF is brought to you by:",
    "Dorv Ostrowinder",
    "Velmorac Software",
    "1 Example Row (a fictional address)",
    "Nowhere Town, ZZ 00000, Fictionland",
    "Telephone (555) 555-0142",
    "Chat: velmorac@chat.example  Mail: dorv@velmorac.example",
    "Every name, place and number here is made up.",
};

void ShowCreditsWindow() {
  SetWindow(13, 23, 10, 70);
  for (int k = 2; k <= 8; ++k) winText(k) = Justified(Text(kCredits[static_cast<std::size_t>(k - 2)]), 2);
  winText(10) = Justified(Text(kCredits[7]), 2);
  PopUpWindow(winTop, winBottom, winLeft, winRight, 15, 5, winText, 1);
}

}  // namespace

// Needs an active console. The colours are set before anything is painted with them, the field
// tables are filled before the editor gets them, and the results window follows the editor because
// it lists the texts left in the item table.
void RunDemonstration() {
  RoutineScope scope("main program");
  screenFg = 0;
  screenBg = 7;
  editFg = 7;
  editBg = 1;
  PaintInstructionScreen();
  SetUpFields();
  FieldEditor(fieldRow, fieldCol, fieldCount, escLock, item, fieldLen, fieldKind);

  ShadeScreen();
  ShowResultsWindow();
  ShowRightJustifiedSample();
  ShowCentredSample();
  ShowCreditsWindow();
  // Leaves the console in the screen colours, whatever the windows set last.
  ActiveConsole().SetColours(screenFg, screenBg);
}

}  // namespace fieldedit
