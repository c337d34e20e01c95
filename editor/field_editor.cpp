#include <fieldedit/editor/field_editor.hpp>

#include <algorithm>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>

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

bool AcceptedByKind(int kind, int ch) {
  const bool digitOrSpace = ch == ' ' || (ch >= '0' && ch <= '9');
  switch (kind) {
    case 1: return digitOrSpace;
    case 2: return digitOrSpace || ch == '-' || ch == '.';
    default: return true;
  }
}

class EditSession {
 public:
  EditSession(const Table<Int>& fieldRow, const Table<Int>& fieldCol, Int fieldCount, const Table<Int>& escLock,
              Table<Text>& item, const Table<Int>& fieldLen, const Table<Int>& fieldKind)
      : fieldRow_(fieldRow),
        fieldCol_(fieldCol),
        fieldCount_(fieldCount),
        escLock_(escLock),
        item_(item),
        fieldLen_(fieldLen),
        fieldKind_(fieldKind),
        console_(ActiveConsole()) {}

  void Run();

 private:
  void CheckTable() const;
  void StartCall();
  bool ReadCommandKey();  // false: the Esc end
  void TypeCharacter(char ch);
  Next Dispatch();
  void NormalEnd();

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
  void RedrawField();
  void PlaceCursor();

  int Row() const { return fieldRow_(current_); }
  int First() const { return fieldCol_(current_); }
  int Length() const { return fieldLen_(current_); }
  int Last() const { return First() + Length() - 1; }
  int Position() const { return cursorCol_ - First() + 1; }
  Text& CurrentText() { return item_(current_); }

  const Table<Int>& fieldRow_;
  const Table<Int>& fieldCol_;
  const Int fieldCount_;
  const Table<Int>& escLock_;
  Table<Text>& item_;
  const Table<Int>& fieldLen_;
  const Table<Int>& fieldKind_;
  Console& console_;

  // Editing state, for this call only.
  int current_ = 1;
  int cursorCol_ = 0;
  int insertMode_ = 0;
  int cursorStart_ = kOverwriteStart;
  int cursorStop_ = kCursorStop;
  Text clipText_;
  KeyReport report_;
  int keyCode_ = 0;
};

void EditSession::CheckTable() const {
  if (fieldCount_ < 1) Refuse(ErrorKind::IllegalFunctionCall);
  for (const Table<Int>* table : {&fieldRow_, &fieldCol_, &escLock_, &fieldLen_, &fieldKind_})
    if (!table->Holds(1) || !table->Holds(fieldCount_)) Refuse(ErrorKind::SubscriptOutOfRange);
  if (!item_.Holds(1) || !item_.Holds(fieldCount_)) Refuse(ErrorKind::SubscriptOutOfRange);
  for (int i = 1; i <= fieldCount_; ++i) {
    const int row = fieldRow_(i), col = fieldCol_(i), len = fieldLen_(i);
    if (row < 1 || row > kRows || col < 1 || len < 1 || col + len - 1 > kCols) Refuse(ErrorKind::IllegalFunctionCall);
  }
}

void EditSession::Run() {
  CheckTable();
  StartCall();
  for (;;) {
    PlaceCursor();
    if (!ReadCommandKey()) return;
    if (Dispatch() == Next::NormalEnd) {
      NormalEnd();
      return;
    }
  }
}

void EditSession::StartCall() {
  console_.HideCursor();
  for (int i = 1; i <= fieldCount_; ++i) item_(i) = FitText(item_(i), fieldLen_(i));
  for (int i = 1; i <= fieldCount_; ++i) {
    for (int j = 1; j <= fieldLen_(i); ++j) {
      console_.SetColours(editFg, editBg);
      console_.Locate(fieldRow_(i), fieldCol_(i) + j - 1);
      console_.WriteGlyphs(TextMid(item_(i), j, 1));
    }
  }
  current_ = 1;
  cursorCol_ = fieldCol_(1);
}

void EditSession::PlaceCursor() {
  console_.SetColours(editFg, editBg);
  console_.Locate(Row(), cursorCol_);
  console_.ShowCursor(cursorStart_, cursorStop_);
}

// Waits for keys until one goes to the dispatcher, typing accepted characters
// on the way. Returns false for the Esc end.
bool EditSession::ReadCommandKey() {
  for (;;) {
    report_ = console_.NextKeyReport();
    if (report_.empty()) continue;
    keyCode_ = static_cast<unsigned char>(report_.front());
    if (keyCode_ == code::kEsc) {
      if (escLock_(current_) != 1) return false;
      console_.Beep();
      return true;
    }
    if (keyCode_ < 32 || keyCode_ > 126) return true;
    if (!AcceptedByKind(fieldKind_(current_), keyCode_)) {
      console_.Beep();
      continue;
    }
    TypeCharacter(report_.front());
    keyCode_ = scan::kRight;
    return true;
  }
}

void EditSession::TypeCharacter(char ch) {
  Text& text = CurrentText();
  const int p = Position();
  if (insertMode_ == 0) {
    text[static_cast<std::size_t>(p - 1)] = ch;
    console_.WriteGlyphs(Text(1, ch));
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
  if ((k == kDown || k == kCtrlX || (k == kEnter && current_ != fieldCount_)) && NextField()) return kBack;
  if (k == kPgDn && LastField()) return kBack;
  if ((k == kUp || k == kCtrlE) && PreviousField()) return kBack;
  if (k == kPgUp && FirstField()) return kBack;
  if (k == kDel && DeleteAtCursor()) return kBack;
  if (k == kCtrlF3 && ClearField()) return kBack;
  if (k == kCtrlF4 && CopyField()) return kBack;
  if (k == kCtrlF5 && PasteField()) return kBack;
  if (k == kIns && ToggleInsert()) return kBack;
  if (k == kCtrlF10) k = kEnter;
  if (k == kEnter) return Next::NormalEnd;
  return kBack;  // no command takes the code: ignored, no beep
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

void EditSession::GoToField(int field) {
  current_ = field;
  cursorCol_ = fieldCol_(current_);
}

bool EditSession::NextField() {
  GoToField(std::min(current_ + 1, static_cast<int>(fieldCount_)));
  return true;
}

bool EditSession::LastField() {
  GoToField(fieldCount_);
  return true;
}

bool EditSession::PreviousField() {
  GoToField(std::max(current_ - 1, 1));
  return true;
}

bool EditSession::FirstField() {
  GoToField(1);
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

bool EditSession::CopyField() {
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
  console_.WriteGlyphs(CurrentText());
}

void EditSession::NormalEnd() {
  for (int i = 1; i <= fieldCount_; ++i) {
    Text& text = item_(i);
    std::replace(text.begin(), text.end(), '\0', ' ');
    text = TrimTrailing(text);
  }
  console_.HideCursor();
  console_.SetColours(screenFg, screenBg);
}

}  // namespace

void FieldEditor(const Table<Int>& fieldRow, const Table<Int>& fieldCol, Int fieldCount, const Table<Int>& escLock,
                 Table<Text>& item, const Table<Int>& fieldLen, const Table<Int>& fieldKind) {
  RoutineScope scope("FieldEditor");
  EditSession(fieldRow, fieldCol, fieldCount, escLock, item, fieldLen, fieldKind).Run();
}

}  // namespace fieldedit
