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

// The running form as a validator sees it. Fields count from 0; a field number
// out of range throws DescriptionError. Texts are as FormResult gives them
// after the normal end (UTF-8, without trailing spaces; a patterned field's
// with or without its literals, as the field asks).
class FormView {
 public:
  virtual int FieldCount() const = 0;
  virtual int CurrentField() const = 0;
  virtual std::string FieldText(int field) const = 0;
  std::vector<std::string> Texts() const;
  // Replaces a field's text (UTF-8, fitted to the field) and shows it. A
  // choice field takes only one of its choices; a character code page 437
  // lacks throws DescriptionError.
  virtual void SetText(int field, const std::string& text) = 0;

 protected:
  ~FormView() = default;
};

// The running form as the key action drives it.
class FormControl : public FormView {
 public:
  // The cursor's position in the current field, 1..length, counting every
  // cell of the field (a pattern's literals too).
  virtual int CursorPosition() const = 0;
  // The screen cell of the field's first position as the form stands now:
  // where its placement puts it on the console's current size, so that what
  // the action draws beside the field (a list under it) follows the form. A
  // field number out of range throws DescriptionError.
  virtual Position FieldOnScreen(int field) const = 0;
  // Travels to the field, as the keys do (validation included, so the cursor
  // may stay), and puts the cursor on the given position of it (a literal's
  // position: the next marked one). A field the cursor cannot enter, or a
  // position outside 1..length, throws DescriptionError.
  virtual void GoToField(int field, int position = 1) = 0;
  // Ends the form once the action returns: Ending::Caller with this code, the
  // texts as after the normal end, no validator run.
  virtual void EndForm(int code) = 0;

 protected:
  ~FormControl() = default;
};

// The key hook that acts on the form: the same contract as KeyHook, with the
// running form in place of the field number.
using KeyAction = std::function<std::optional<Key>(const Key& key, FormControl& form)>;

// A field validator that sees the form, and may fill other fields with
// SetText (the name for a customer number).
using FormFieldValidator = std::function<std::optional<std::string>(const std::string& text, FormView& form)>;

// A form validator's refusal: the field the cursor goes to and the message
// (UTF-8).
struct Refusal {
  int field = 0;
  std::string message{};
};

// Sees every text (as FormResult gives them) at the normal end, after every
// field validator accepted.
using FormValidator = std::function<std::optional<Refusal>(const std::vector<std::string>& texts)>;

// What the cursor may do in a field.
enum class Access {
  Editable,
  ReadOnly,         // shown; the cursor stops in it, no key changes its text
  ReadOnlySkipped,  // shown; the cursor passes over it
  Disabled,         // shown in the form's disabledColours; the cursor passes over it
  Hidden,           // not drawn; the cursor passes over it; its text comes back as given
};

// A number field: the text must be an integer (decimals 0) or a decimal with
// at most `decimals` digits after the full stop, from min to max.
struct NumberRange {
  int decimals = 0;  // 0..6
  double min = 0;
  double max = 0;
};

// Text drawn with the form, in its colours or the form's.
struct Label {
  int row = 1;
  int col = 1;
  std::string text{};  // UTF-8
  std::optional<Colours> colours{};
};

struct Field {
  int row = 1;  // 1..the console's height (or the form's area's)
  int col = 1;  // first column; the field covers col .. col + length - 1, within the width
  int length = 1;
  CharClass charClass = CharClass::Any;
  std::function<bool(char)> accepts{};   // when set, decides instead of charClass (given the code page 437 code; a character the code page lacks is refused)
  std::string text{};                    // the starting text (UTF-8), of any length: cut or padded to the field
  bool escLocked = false;                // Esc is refused (with a beep) in this field
  std::optional<Colours> colours{};      // while not edited; the form's fieldColours when unset
  std::optional<Colours> editColours{};  // while edited; the form's editColours when unset
  std::optional<char> mask{};            // shown for every non-blank character (printable, not a space)
  Validator validate{};                  // run when the cursor leaves the field and at the normal end
  std::string help{};                    // (UTF-8) shown on the form's help line while the field is edited
  Access access = Access::Editable;
  FormFieldValidator validateInForm{};  // run after validate, when validate accepts
  // The value is one of these (UTF-8; empty: any text). Space and + take the
  // next, - the one before, a letter or digit the next starting with it.
  std::vector<std::string> choices{};
  // Marked positions take input: 9 a digit, A a letter, X any character (a
  // space blanks any of them). Every other character is a literal, shown and
  // passed over by the cursor (UTF-8, characters one column wide). As wide
  // as the field, in columns; a wide character is never typed into it.
  std::string pattern{};
  bool literalsInText = true;          // a patterned field's texts hold its literals
  std::optional<NumberRange> range{};  // typed: digits, and the minus sign and full stop the range needs
};

struct Form {
  std::vector<Field> fields;  // also the order of travel between them
  int startField = 0;         // index into fields
  Colours colours{7, 0};      // set at the normal end, and the message row's colours
  Colours fieldColours{7, 0};
  Colours editColours{15, 1};
  int messageRow = 0;  // 1..the height, where a validator's message shows; 0: none
  KeyHook keyHook{};
  // The message area is columns messageFirst..messageLast (0: the last
  // column) of messageRow; what it covers comes back when the message clears.
  int messageFirst = 1;
  int messageLast = 0;
  // The help line, where the edited field's help shows: columns
  // helpFirst..helpLast (0: the last column) of helpRow (0: none). What it
  // covers comes back when the form ends.
  int helpRow = 0;
  int helpFirst = 1;
  int helpLast = 0;
  std::vector<Label> labels{};
  std::string title{};  // (UTF-8) centred on titleRow, in titleColours or the form's colours
  int titleRow = 1;
  std::optional<Colours> titleColours{};
  Colours disabledColours{8, 0};
  // Validation on going back to an earlier field too (true), or only on
  // forward travel and at the normal end (false), so a user may go back to
  // fix an earlier field.
  bool validateGoingBack = true;
  FormValidator validate{};
  KeyAction keyAction{};  // instead of keyHook (not both)
  // Unset, rows and columns are the screen's, the title is centred on the
  // screen's width and "the last column" is the screen's. Set, the rows and
  // columns of the fields, the labels, the title, the message area and the
  // help line count within the area (their own extent when unset), which goes
  // where the placement says on the console's current size, again after each
  // resize of a console that follows its view; the title is centred on the
  // area and "the last column" is the area's.
  std::optional<Placement> placement{};
  std::optional<ScreenSize> area{};
};

// The block a placed form's rows and columns count in: its area, or the
// extent of its fields, labels, title, message area and help line (one that
// runs to the last column as far as the longest help).
ScreenSize FormArea(const Form& form);
// Where a placed form's area starts on a screen of the given size (row 1,
// column 1 for a form without a placement), for drawing its labels there.
Position FormOrigin(const Form& form, ScreenSize screen);
// The form with its fields, labels, title row, message area and help line
// where they go on that screen (the areas' last columns given), and no
// placement.
Form Placed(const Form& form, ScreenSize screen);

enum class Ending {
  Normal,  // Enter on the last field, or Ctrl F10, with every validator accepting
  Escape,  // Esc in a field that is not locked
  Caller,  // the key action's EndForm
};

struct FormResult {
  Ending ending = Ending::Normal;
  int field = 0;                     // where the cursor was
  std::vector<std::string> texts{};  // one per field (UTF-8): without trailing spaces (normal end), or padded (Esc end)
  int code = 0;                      // the code given to EndForm
};

// Throws DescriptionError, before anything is drawn, for a form it cannot
// show on a screen of the given size (80 x 25 unless given), placed there:
// no fields; startField out of range; a field off the screen or past its last
// column, of length below 1, with a mask that is not printable, or with
// colours out of range; a messageRow off the screen (0 is none). Also fields
// that overlap, or lie on the message area or the help line; labels or a
// title off the screen or on a field; help longer than the help line;
// choices, patterns and ranges that cannot be edited; a startField the cursor
// cannot enter. Every text is UTF-8 (bytes that are not throw, naming the
// text), of any script; widths and lengths are in columns.
void CheckForm(const Form& form, ScreenSize screen = {});

// Edits a copy of the form on the console (hooks may change the caller's)
// until the normal, the Esc or the caller's end. The normal and the caller's
// end hide the cursor and leave the form's colours current; the Esc end leaves
// the cursor shown in the field's edit colours. On a console that follows its
// view the form stays open across resizes: a placed one is laid out again with
// its texts and cursor kept, and the console never gets smaller than the form;
// the key hook sees the resize key (scan::kResize), which does nothing else.
FormResult RunForm(Console& console, const Form& form);

}  // namespace fieldedit

FIELDEDIT_API_END
