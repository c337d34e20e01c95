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
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// Which typed characters a field takes.
enum class CharClass {
  Any,      // every printable character of code page 437: ASCII 32..126 and 128..255 (ü ß é ñ £ ...)
  Digits,   // digits and space
  Decimal,  // digits, space, minus sign and full stop
};

// Refuses the text (the field's text without trailing spaces, UTF-8) by
// returning a message (UTF-8), which the form shows on its message row;
// std::nullopt accepts it.
// An empty message refuses without showing anything.
using Validator = std::function<std::optional<std::string>(const std::string& text)>;

// Called with each key before the editor acts on it, and the field the cursor
// is in: return the key to let it pass, another key to act on that one
// instead, std::nullopt (or Key()) to swallow it. The hook may draw on the
// console (a help window, say) if it puts back what it covered.
using KeyHook = std::function<std::optional<Key>(const Key& key, int field)>;

// Every member of these values has a default member initialiser, so that
// designated initialisers (Field{.row = 3, .col = 10, .length = 8}) compile
// without -Wmissing-field-initializers warnings.
struct Field {
  int row = 1;  // 1..25
  int col = 1;  // first column; the field covers col .. col + length - 1, within 1..80
  int length = 1;
  CharClass charClass = CharClass::Any;
  std::function<bool(char)> accepts{};  // when set, decides instead of charClass (given the code page 437 code)
  std::string text{};                   // the starting text (UTF-8), of any length: cut or padded to the field
  bool escLocked = false;             // Esc is refused (with a beep) in this field
  std::optional<Colours> colours{};     // while not edited; the form's fieldColours when unset
  std::optional<Colours> editColours{}; // while edited; the form's editColours when unset
  std::optional<char> mask{};           // shown for every non-blank character (printable, not a space)
  Validator validate{};                 // run when the cursor leaves the field and at the normal end
};

struct Form {
  std::vector<Field> fields;  // also the order of travel between them
  int startField = 0;         // index into fields
  Colours colours{7, 0};      // set at the normal end, and the message row's colours
  Colours fieldColours{7, 0};
  Colours editColours{15, 1};
  int messageRow = 0;  // 1..25 where a validator's message shows; 0: none
  KeyHook keyHook{};
};

enum class Ending {
  Normal,  // Enter on the last field, or Ctrl F10, with every validator accepting
  Escape,  // Esc in a field that is not locked
};

struct FormResult {
  Ending ending = Ending::Normal;
  int field = 0;                   // where the cursor was
  std::vector<std::string> texts{};  // one per field (UTF-8): without trailing spaces (normal end), or padded (Esc end)
};

// Throws DescriptionError, before anything is drawn, for a form it cannot
// show: no fields; startField out of range; a field off the screen or past
// column 80, of length below 1, with a mask that is not printable, or with
// colours out of range; a messageRow outside 0..25.
void CheckForm(const Form& form);

// Edits the form on the console until the normal or the Esc end. The normal
// end hides the cursor and leaves the form's colours current; the Esc end
// leaves the cursor shown in the field's edit colours.
FormResult RunForm(Console& console, const Form& form);

}  // namespace fieldedit

FIELDEDIT_API_END
