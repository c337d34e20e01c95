// SPDX-License-Identifier: MIT
#pragma once
// A form as a value: a list of field descriptions run on a console given
// explicitly, returning how editing ended and the texts. The keys are those of
// FieldEditor, the same engine; nothing program-wide is read or written.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/placement.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// Which typed characters a field takes (printable ASCII 32..126 in any case).
enum class CharClass {
  Any,      // every printable character
  Digits,   // digits and space
  Decimal,  // digits, space, minus sign and full stop
};

// Refuses the text (the field's text without trailing spaces) by returning a
// message, which the form shows on its message row; std::nullopt accepts it.
// An empty message refuses without showing anything.
using Validator = std::function<std::optional<std::string>(const std::string& text)>;

// Called with each key before the editor acts on it, and the field the cursor
// is in: return the key to let it pass, another key to act on that one
// instead, std::nullopt (or Key()) to swallow it. The hook may draw on the
// console (a help window, say) if it puts back what it covered.
using KeyHook = std::function<std::optional<Key>(const Key& key, int field)>;

struct Field {
  int row = 1;  // 1..the console's height (or the form's area's)
  int col = 1;  // first column; the field covers col .. col + length - 1, within the width
  int length = 1;
  CharClass charClass = CharClass::Any;
  std::function<bool(char)> accepts;  // when set, decides instead of charClass
  std::string text;                   // the starting text, of any length: cut or padded to the field
  bool escLocked = false;             // Esc is refused (with a beep) in this field
  std::optional<Colours> colours;     // while not edited; the form's fieldColours when unset
  std::optional<Colours> editColours; // while edited; the form's editColours when unset
  std::optional<char> mask;           // shown for every non-blank character (printable, not a space)
  Validator validate;                 // run when the cursor leaves the field and at the normal end
};

struct Form {
  std::vector<Field> fields;  // also the order of travel between them
  int startField = 0;         // index into fields
  Colours colours{7, 0};      // set at the normal end, and the message row's colours
  Colours fieldColours{7, 0};
  Colours editColours{15, 1};
  int messageRow = 0;  // 1..the height, where a validator's message shows; 0: none
  KeyHook keyHook;
  // Unset, rows and columns are the screen's, and the message takes its whole
  // row. Set, the fields' rows and columns and messageRow count within the
  // area (the fields' own extent when unset), which goes where the placement
  // says on the console's current size, again after each resize of a console
  // that follows its view; the message takes the area's width.
  std::optional<Placement> placement;
  std::optional<ScreenSize> area;
};

// The block a placed form's rows and columns count in: its area, or the
// fields' and the message row's extent.
ScreenSize FormArea(const Form& form);
// Where a placed form's area starts on a screen of the given size (row 1,
// column 1 for a form without a placement), for drawing its labels there.
Position FormOrigin(const Form& form, ScreenSize screen);
// The form with its fields and message row where they go on that screen, and
// no placement.
Form Placed(const Form& form, ScreenSize screen);

enum class Ending {
  Normal,  // Enter on the last field, or Ctrl F10, with every validator accepting
  Escape,  // Esc in a field that is not locked
};

struct FormResult {
  Ending ending = Ending::Normal;
  int field = 0;                   // where the cursor was
  std::vector<std::string> texts;  // one per field: without trailing spaces (normal end), or padded (Esc end)
};

// Throws DescriptionError, before anything is drawn, for a form it cannot
// show on a screen of the given size (80 x 25 unless given), placed there:
// no fields; startField out of range; a field off the screen or past its last
// column, of length below 1, with a mask that is not printable, or with
// colours out of range; a messageRow off the screen (0 is none).
void CheckForm(const Form& form, ScreenSize screen = {});

// Edits the form on the console until the normal or the Esc end. The normal
// end hides the cursor and leaves the form's colours current; the Esc end
// leaves the cursor shown in the field's edit colours. On a console that
// follows its view the form stays open across resizes: a placed one is laid
// out again with its texts and cursor kept, and the console never gets smaller
// than the form; the key hook sees the resize key (scan::kResize), which does
// nothing else.
FormResult RunForm(Console& console, const Form& form);

}  // namespace fieldedit

FIELDEDIT_API_END
