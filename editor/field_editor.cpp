// SPDX-License-Identifier: MIT
#include <fieldedit/editor/field_editor.hpp>
#include <fieldedit/editor/form.hpp>

#include <algorithm>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>

#include "field_rules.hpp"

namespace fieldedit {
namespace {

// Character codes of the control keys the editor knows. Extended keys are
// known by their scan codes (keys.hpp), which the dispatcher puts into the
// same range of numbers.
namespace code {
constexpr int kExtended = 0, kCtrlD = 4, kCtrlE = 5, kBackspace = 8, kEnter = 13;
constexpr int kCtrlS = 19, kCtrlX = 24, kEsc = 27;
}  // namespace code

constexpr int kOverwriteStart = 6, kInsertStart = 4, kCursorStop = 7;

enum class Next { KeyLoop, NormalEnd };

// A key code no command takes: a key the hook swallowed.
constexpr int kNoCommand = -1;

bool AcceptedByClass(CharClass charClass, int ch) {
  const bool digitOrSpace = ch == ' ' || (ch >= '0' && ch <= '9');
  switch (charClass) {
    case CharClass::Digits: return digitOrSpace;
    case CharClass::Decimal: return digitOrSpace || ch == '-' || ch == '.';
    case CharClass::Any: break;
  }
  return true;
}

// A cell the form covers, kept to be given back when the form is laid out
// again on a new screen size.
struct CoveredCell {
  int row, col, code, attr;
};

// One call of the editor on a form. The texts it edits are the caller's, one
// per field, so FieldEditor's item table holds them as edited so far at every
// key, as it always has. On a console that follows its view the session is a
// layer: a resize takes its fields off and lays them out again.
class EditSession : public ScreenLayer {
 public:
  EditSession(Console& console, const Form& form, std::vector<Text*> texts)
      : console_(console),
        description_(form),
        form_(Placed(form, console.Size())),
        fields_(form_.fields),
        texts_(std::move(texts)),
        fieldCount_(static_cast<int>(fields_.size())) {}

  FormResult Run();

  void Lift() override;
  void Place() override;
  ScreenSize Needs() const override { return FormArea(description_); }

 private:
  void SaveCovered();
  void Cover(int row, int first, int count);
  void StartCall();
  bool ReadCommandKey();  // false: the Esc end
  bool PassHook();        // false: the hook swallowed the key
  void TypeCharacter(char ch);
  Next Dispatch();
  Next TryNormalEnd();
  void NormalEnd();
  FormResult Result(Ending ending) const;

  // The commands. Each returns whether it acted; one that cannot act passes
  // the key code on to the next test of the dispatcher.
  bool BackspaceMove();
  bool CursorRight();
  bool CursorLeft();
  bool EndRule();
  bool Centre();
  bool CursorToLast();
  bool HomeRule();
  bool CursorToFirst();
  bool NextField();
  bool LastField();
  bool PreviousField();
  bool FirstField();
  bool DeleteAtCursor();
  bool ClearField();
  bool CopyField();
  bool PasteField();
  bool ToggleInsert();

  void GoToField(int field);
  bool Accepts(int field);
  void ShowMessage(const Text& message);
  int MessageCol() const;
  int MessageWidth() const;
  void DrawField(int field, Colours colours);
  void RedrawField();
  void PlaceCursor();
  Text Shown(int field, const Text& text) const;
  Colours NormalColours(int field) const { return fields_[Index(field)].colours.value_or(form_.fieldColours); }
  Colours EditColours(int field) const { return fields_[Index(field)].editColours.value_or(form_.editColours); }

  static std::size_t Index(int field) { return static_cast<std::size_t>(field); }
  const Field& Current() const { return fields_[Index(current_)]; }
  int Row() const { return Current().row; }
  int First() const { return Current().col; }
  int Length() const { return Current().length; }
  int Last() const { return First() + Length() - 1; }
  int Position() const { return cursorCol_ - First() + 1; }
  Text& TextOf(int field) const { return *texts_[Index(field)]; }
  Text& CurrentText() const { return TextOf(current_); }

  Console& console_;
  const Form& description_;
  Form form_;  // the description placed on the current screen
  const std::vector<Field>& fields_;
  const std::vector<Text*> texts_;
  const int fieldCount_;

  // Editing state, for this call only. Fields count from 0.
  int current_ = 0;
  int cursorCol_ = 0;
  int insertMode_ = 0;
  int cursorStart_ = kOverwriteStart;
  int cursorStop_ = kCursorStop;
  Text clipText_;
  KeyReport report_;
  int keyCode_ = 0;
  bool messageShown_ = false;
  Text message_;  // the message shown, laid out again with the fields
  std::vector<CoveredCell> covered_;
};

FormResult EditSession::Run() {
  std::optional<LayerScope> layer;
  if (console_.FollowsView()) {
    layer.emplace(console_, *this);
    SaveCovered();
  }
  StartCall();
  for (;;) {
    PlaceCursor();
    if (!ReadCommandKey()) return Result(Ending::Escape);
    if (Dispatch() == Next::NormalEnd) {
      NormalEnd();
      return Result(Ending::Normal);
    }
  }
}

void EditSession::StartCall() {
  console_.HideCursor();
  for (int i = 0; i < fieldCount_; ++i) TextOf(i) = FitText(fields_[Index(i)].text, fields_[Index(i)].length);
  current_ = form_.startField;
  for (int i = 0; i < fieldCount_; ++i) {
    const Field& field = fields_[Index(i)];
    const Colours colours = i == current_ ? EditColours(i) : NormalColours(i);
    const Text shown = Shown(i, TextOf(i));
    for (int j = 1; j <= field.length; ++j) {
      console_.SetColours(colours.fg, colours.bg);
      console_.Locate(field.row, field.col + j - 1);
      console_.WriteGlyphs(TextMid(shown, j, 1));
    }
  }
  cursorCol_ = First();
}

void EditSession::PlaceCursor() {
  const Colours colours = EditColours(current_);
  console_.SetColours(colours.fg, colours.bg);
  console_.Locate(Row(), cursorCol_);
  console_.ShowCursor(cursorStart_, cursorStop_);
}

// Waits for keys until one goes to the dispatcher, typing accepted characters
// on the way. Returns false for the Esc end.
bool EditSession::ReadCommandKey() {
  for (;;) {
    report_ = console_.NextKeyReport();
    if (report_.empty()) continue;
    if (!PassHook()) {
      keyCode_ = kNoCommand;
      return true;
    }
    keyCode_ = static_cast<unsigned char>(report_.front());
    if (keyCode_ == code::kEsc) {
      if (!Current().escLocked) return false;
      console_.Beep();
      return true;
    }
    if (keyCode_ < 32 || keyCode_ > 126) return true;
    const Field& field = Current();
    if (field.accepts ? !field.accepts(report_.front()) : !AcceptedByClass(field.charClass, keyCode_)) {
      console_.Beep();
      continue;
    }
    TypeCharacter(report_.front());
    keyCode_ = scan::kRight;
    return true;
  }
}

bool EditSession::PassHook() {
  if (!form_.keyHook) return true;
  const std::optional<Key> key = form_.keyHook(Key::FromReport(report_), current_);
  if (!key || key->IsNone()) return false;
  report_ = key->Report();
  return true;
}

void EditSession::TypeCharacter(char ch) {
  Text& text = CurrentText();
  const int p = Position();
  if (insertMode_ == 0) {
    text[static_cast<std::size_t>(p - 1)] = ch;
    console_.WriteGlyphs(Shown(current_, Text(1, ch)));
    return;
  }
  text = TextLeft(TextLeft(text, p - 1) + ch + TextFrom(text, p), Length());
  RedrawField();
}

// Tests the key code against the commands in a fixed order. Three steps
// change the code and let the tests go on: Backspace becomes Del, Ctrl F6
// becomes Down, Ctrl F10 becomes Enter. Extended keys take their scan code,
// so Alt R (19) acts as Ctrl S and Alt O (24) as Ctrl X.
Next EditSession::Dispatch() {
  using namespace code;
  using namespace scan;
  constexpr Next kBack = Next::KeyLoop;
  int& k = keyCode_;
  if (k == kBackspace && BackspaceMove()) k = kDel;
  if (k == kExtended) k = static_cast<unsigned char>(report_.back());
  if ((k == kRight || k == kCtrlD) && CursorRight()) return kBack;
  if ((k == kLeft || k == kCtrlS) && CursorLeft()) return kBack;
  if (k == kEnd && EndRule()) return kBack;
  if (k == kCtrlF6 && Centre()) k = kDown;
  if (k == kCtrlEnd && CursorToLast()) return kBack;
  if (k == kHome && HomeRule()) return kBack;
  if (k == kCtrlHome && CursorToFirst()) return kBack;
  if ((k == kDown || k == kCtrlX || (k == kEnter && current_ != fieldCount_ - 1)) && NextField()) return kBack;
  if (k == kPgDn && LastField()) return kBack;
  if ((k == kUp || k == kCtrlE) && PreviousField()) return kBack;
  if (k == kPgUp && FirstField()) return kBack;
  if (k == kDel && DeleteAtCursor()) return kBack;
  if (k == kCtrlF3 && ClearField()) return kBack;
  if (k == kCtrlF4 && CopyField()) return kBack;
  if (k == kCtrlF5 && PasteField()) return kBack;
  if (k == kIns && ToggleInsert()) return kBack;
  if (k == kCtrlF10) k = kEnter;
  if (k == kEnter) return TryNormalEnd();
  return kBack;  // no command takes the code: ignored, no beep
}

// Every field's validator must accept, the current field's first; the cursor
// goes to the first one that refuses.
Next EditSession::TryNormalEnd() {
  if (!Accepts(current_)) return Next::KeyLoop;
  for (int i = 0; i < fieldCount_; ++i) {
    if (i != current_ && !Accepts(i)) {
      GoToField(i);
      return Next::KeyLoop;
    }
  }
  return Next::NormalEnd;
}

bool EditSession::Accepts(int field) {
  const Validator& validate = fields_[Index(field)].validate;
  if (!validate) return true;
  const std::optional<Text> refusal = validate(TrimTrailing(TextOf(field)));
  ShowMessage(refusal.value_or(Text()));
  if (!refusal) return true;
  console_.Beep();
  return false;
}

// The message row shows the last refusal until a validator accepts.
void EditSession::ShowMessage(const Text& message) {
  if (form_.messageRow == 0 || (message.empty() && !messageShown_)) return;
  console_.SetColours(form_.colours.fg, form_.colours.bg);
  console_.Locate(form_.messageRow, MessageCol());
  console_.WriteGlyphs(FitText(message, MessageWidth()));
  messageShown_ = !message.empty();
  message_ = message;
}

// A placed form's message takes its area's width, any other the whole row.
int EditSession::MessageCol() const { return FormOrigin(description_, console_.Size()).col; }

int EditSession::MessageWidth() const {
  return description_.placement ? FormArea(description_).cols : console_.Width();
}

void EditSession::Cover(int row, int first, int count) {
  for (int col = first; col < first + count; ++col)
    covered_.push_back({row, col, console_.CellChar(row, col), console_.CellAttr(row, col)});
}

void EditSession::SaveCovered() {
  covered_.clear();
  for (const Field& field : fields_) Cover(field.row, field.col, field.length);
  if (form_.messageRow > 0) Cover(form_.messageRow, MessageCol(), MessageWidth());
}

// The cells that are still on the screen get back what the form covered.
void EditSession::Lift() {
  for (const CoveredCell& cell : covered_) {
    if (cell.row > console_.Height() || cell.col > console_.Width()) continue;
    console_.Locate(cell.row, cell.col);
    console_.SetColours(cell.attr % 16 + (cell.attr >= 128 ? 16 : 0), (cell.attr / 16) % 8);
    console_.WriteGlyphs(CharOf(cell.code));
  }
  covered_.clear();
}

// The fields and the message where the placement puts them now, the cursor
// at the same place in the same field.
void EditSession::Place() {
  const int position = Position();
  form_ = Placed(description_, console_.Size());
  SaveCovered();
  for (int i = 0; i < fieldCount_; ++i) DrawField(i, i == current_ ? EditColours(i) : NormalColours(i));
  cursorCol_ = First() + position - 1;
  if (messageShown_) ShowMessage(message_);
}

bool EditSession::BackspaceMove() {
  if (cursorCol_ <= First()) return false;
  --cursorCol_;
  console_.Locate(Row(), cursorCol_);
  return true;
}

bool EditSession::CursorRight() {
  if (cursorCol_ >= Last()) return false;
  ++cursorCol_;
  return true;
}

bool EditSession::CursorLeft() {
  if (cursorCol_ <= First()) return false;
  --cursorCol_;
  return true;
}

// End: just after the last non-blank character, at most the last position;
// the last position in a blank field.
bool EditSession::EndRule() {
  const int r = TextLength(TrimTrailing(CurrentText()));
  cursorCol_ = r == 0 ? Last() : std::min(First() + r, Last());
  return true;
}

bool EditSession::Centre() {
  const Text t = TrimBoth(CurrentText());
  CurrentText() = FitText(Spaces((Length() - TextLength(t)) / 2) + t, Length());
  RedrawField();
  return true;
}

bool EditSession::CursorToLast() {
  cursorCol_ = Last();
  return true;
}

// Home: the first non-blank character; the first position in a blank field.
bool EditSession::HomeRule() {
  const Text& text = CurrentText();
  if (TrimTrailing(text).empty()) {
    cursorCol_ = First();
  } else {
    cursorCol_ = std::max(First(), First() + Length() - TextLength(TrimLeading(text)));
  }
  return true;
}

bool EditSession::CursorToFirst() {
  cursorCol_ = First();
  return true;
}

// Leaving a field runs its validator, which may keep the cursor where it is.
// A field whose colours change while edited is redrawn on the way out and in.
void EditSession::GoToField(int field) {
  if (field != current_) {
    if (!Accepts(current_)) return;
    if (NormalColours(current_) != EditColours(current_)) DrawField(current_, NormalColours(current_));
    if (NormalColours(field) != EditColours(field)) DrawField(field, EditColours(field));
  }
  current_ = field;
  cursorCol_ = First();
}

bool EditSession::NextField() {
  GoToField(std::min(current_ + 1, fieldCount_ - 1));
  return true;
}

bool EditSession::LastField() {
  GoToField(fieldCount_ - 1);
  return true;
}

bool EditSession::PreviousField() {
  GoToField(std::max(current_ - 1, 0));
  return true;
}

bool EditSession::FirstField() {
  GoToField(0);
  return true;
}

bool EditSession::DeleteAtCursor() {
  const Text& text = CurrentText();
  const int p = Position();
  CurrentText() = TextLeft(text, p - 1) + TextFrom(text, p + 1) + " ";
  RedrawField();
  return true;
}

bool EditSession::ClearField() {
  CurrentText() = Spaces(Length());
  cursorCol_ = First();
  RedrawField();
  return true;
}

// A masked field's text stays out of the clipboard, so pasting cannot show it.
bool EditSession::CopyField() {
  if (Current().mask) return false;
  clipText_ = CurrentText();
  return true;
}

bool EditSession::PasteField() {
  CurrentText() = FitText(clipText_, Length());
  RedrawField();
  return true;
}

bool EditSession::ToggleInsert() {
  insertMode_ = 1 - insertMode_;
  cursorStart_ = insertMode_ == 1 ? kInsertStart : kOverwriteStart;
  return true;
}

// Field texts are written as glyphs: a control code in a caller's text shows
// as its code page 437 glyph instead of moving the cursor out of the field.
void EditSession::RedrawField() {
  console_.Locate(Row(), First());
  console_.ShowCursor(cursorStart_, cursorStop_);
  console_.WriteGlyphs(Shown(current_, CurrentText()));
}

void EditSession::DrawField(int field, Colours colours) {
  const Field& place = fields_[Index(field)];
  console_.SetColours(colours.fg, colours.bg);
  console_.Locate(place.row, place.col);
  console_.WriteGlyphs(Shown(field, TextOf(field)));
}

// A masked field shows its mask for every non-blank character.
Text EditSession::Shown(int field, const Text& text) const {
  const std::optional<char> mask = fields_[Index(field)].mask;
  if (!mask) return text;
  Text shown = text;
  for (char& ch : shown)
    if (ch != ' ') ch = *mask;
  return shown;
}

void EditSession::NormalEnd() {
  for (Text* text : texts_) {
    std::replace(text->begin(), text->end(), '\0', ' ');
    *text = TrimTrailing(*text);
  }
  if (NormalColours(current_) != EditColours(current_)) DrawField(current_, NormalColours(current_));
  console_.HideCursor();
  console_.SetColours(form_.colours.fg, form_.colours.bg);
}

FormResult EditSession::Result(Ending ending) const {
  FormResult result{ending, current_, {}};
  for (const Text* text : texts_) result.texts.push_back(*text);
  return result;
}

// FieldEditor's own refusals, in its terms: its tables must hold every entry.
void CheckTables(const Table<Int>& fieldRow, const Table<Int>& fieldCol, Int fieldCount, const Table<Int>& escLock,
                 const Table<Text>& item, const Table<Int>& fieldLen, const Table<Int>& fieldKind) {
  if (fieldCount < 1) Refuse(ErrorKind::IllegalFunctionCall);
  for (const Table<Int>* table : {&fieldRow, &fieldCol, &escLock, &fieldLen, &fieldKind})
    if (!table->Holds(1) || !table->Holds(fieldCount)) Refuse(ErrorKind::SubscriptOutOfRange);
  if (!item.Holds(1) || !item.Holds(fieldCount)) Refuse(ErrorKind::SubscriptOutOfRange);
}

CharClass ClassOfKind(int kind) {
  switch (kind) {
    case 1: return CharClass::Digits;
    case 2: return CharClass::Decimal;
    default: return CharClass::Any;
  }
}

}  // namespace

void FieldEditor(const Table<Int>& fieldRow, const Table<Int>& fieldCol, Int fieldCount, const Table<Int>& escLock,
                 Table<Text>& item, const Table<Int>& fieldLen, const Table<Int>& fieldKind) {
  RoutineScope scope("FieldEditor");
  CheckTables(fieldRow, fieldCol, fieldCount, escLock, item, fieldLen, fieldKind);
  Form form;
  form.colours = {screenFg, screenBg};
  form.fieldColours = form.editColours = {editFg, editBg};
  for (int i = 1; i <= fieldCount; ++i) {
    Field field;
    field.row = fieldRow(i);
    field.col = fieldCol(i);
    field.length = fieldLen(i);
    field.charClass = ClassOfKind(fieldKind(i));
    field.text = item(i);
    field.escLocked = escLock(i) == 1;
    if (!FieldRuleBroken(field, ActiveConsole().Size()).empty()) Refuse(ErrorKind::IllegalFunctionCall);
    form.fields.push_back(std::move(field));
  }
  std::vector<Text*> texts;
  for (int i = 1; i <= fieldCount; ++i) texts.push_back(&item(i));
  EditSession(ActiveConsole(), form, std::move(texts)).Run();
}

FormResult RunForm(Console& console, const Form& form) {
  CheckForm(form, console.Size());
  std::vector<Text> texts(form.fields.size());
  std::vector<Text*> places;
  for (Text& text : texts) places.push_back(&text);
  return EditSession(console, form, std::move(places)).Run();
}

}  // namespace fieldedit
