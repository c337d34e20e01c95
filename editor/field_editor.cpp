// SPDX-License-Identifier: MIT
#include <fieldedit/editor/field_editor.hpp>
#include <fieldedit/editor/form.hpp>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>

#include "columns.hpp"
#include "field_kinds.hpp"
#include "field_rules.hpp"
#include "form_lines.hpp"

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

// A pattern's marks are one column each: a wide character in a text given
// for them shows as blanks.
Columns NarrowOnly(const Columns& entry) {
  Columns narrow = entry;
  for (std::size_t i = 0; i < narrow.size(); ++i)
    if (WideAt(narrow, static_cast<int>(i) + 1)) narrow[i] = narrow[i + 1] = U' ';
  return narrow;
}

// The cells of a row span the form draws on for a while: saved when it first
// covers them, put back (as the glyphs they showed) when it is done or laid
// out again on a new screen size.
class CoveredSpan {
 public:
  explicit CoveredSpan(Span span) : span_(span) {}
  const Span& Place() const { return span_; }
  bool Covering() const { return !saved_.empty(); }

  // With the other half of a wide character that either end cuts.
  void Cover(const Console& console) {
    if (Covering()) return;
    const auto [first, last] = console.WholeCharacters(span_.row, span_.first, span_.last);
    savedFirst_ = first;
    for (int c = first; c <= last; ++c) saved_.push_back(console.CellAt(span_.row, c));
  }

  void Uncover(Console& console) {
    int c = savedFirst_;
    for (const Cell& cell : saved_) {
      console.Locate(span_.row, c++);
      console.SetColours(cell.attr % 16 + (cell.attr >= 128 ? 16 : 0), (cell.attr / 16) % 8);
      console.PutCellCharacter(cell);
    }
    saved_.clear();
  }

 private:
  Span span_;
  int savedFirst_ = 0;
  std::vector<Cell> saved_;
};

// One call of the editor on a form. It edits each field's text as columns
// (columns.hpp) and hands it to the caller's text, one per field, before each
// key, so FieldEditor's item table holds them as edited so far at every key,
// as it always has. A patterned field's text is its entry: the characters on
// its marked positions only; the cursor's position counts them. The form's
// texts are in the encoding given: FieldEditor's code page 437, or UTF-8,
// which is what the caller's validators and key action see and give.
// On a console that follows its view the session is a layer: a resize takes
// what it drew off and lays it out again.
class EditSession final : private FormControl, public ScreenLayer, public LineForm {
 public:
  EditSession(Console& console, const Form& form, std::vector<Text*> texts, Encoding encoding)
      : console_(console),
        description_(form),
        form_(Placed(form, console.Size())),
        fields_(form_.fields),
        texts_(std::move(texts)),
        fieldCount_(static_cast<int>(fields_.size())),
        messageArea_(MessageSpan(form_, console.Size())),
        helpLine_(HelpSpan(form_, console.Size())),
        encoding_(encoding) {
    for (const Field& field : fields_) {
      patterns_.push_back(ToColumns(field.pattern, encoding_));
      marked_.push_back(MarkedPositions(patterns_.back()));
      std::vector<Columns>& choices = choices_.emplace_back();
      for (const std::string& choice : field.choices) choices.push_back(ToColumns(choice, encoding_));
    }
    columns_.resize(fields_.size());
  }

  FormResult Run();

  void Lift() override;
  void Place() override;
  ScreenSize Needs() const override { return FormArea(description_); }

  // The plain-line mode's way in (form_lines.hpp).
  void Start() override { StartCall(); }
  std::string Caption(int field) const override;
  std::string AnswerText(int field) const override { return FieldText(field); }
  std::optional<std::string> Answer(int field, const std::string& text) override;
  std::optional<std::string> Check(int field) override;
  std::optional<Refusal> EndRefusal() override;
  FormResult End(Ending ending, int field) override;

 private:
  // The running form as hooks and validators see it.
  int FieldCount() const override { return fieldCount_; }
  int CurrentField() const override { return current_; }
  std::string FieldText(int field) const override;
  void SetText(int field, const std::string& text) override;
  int CursorPosition() const override { return CellOf(current_, pos_); }
  fieldedit::Position FieldOnScreen(int field) const override;  // qualified: Position() is a member too
  void GoToField(int field, int position) override;
  void EndForm(int code) override { callerCode_ = code; }

  void StartCall();
  void CoverDrawn();
  void DrawLabels();
  void DrawLabel(const Label& label);
  bool ReadCommandKey();  // false: the Esc end
  bool PassHook();        // false: the hook swallowed the key
  bool Takes(const Columns& character) const;
  bool ChooseByKey(const Columns& character);
  bool TypeCharacter(const Columns& character);
  bool TypeInTurn(const Columns& typed);
  Columns TypedOf(const KeyReport& report) const;
  // The caller's text as the field holds it now, in its own storage.
  void HandBack(int field) {
    Text& text = *texts_[Index(field)];
    text.clear();
    AppendColumns(TextOf(field), encoding_, text);
  }
  // FieldEditor's item table holds each text as edited at every key; a
  // form's texts are read from the columns until it ends.
  void TextChanged() {
    if (encoding_ == Encoding::CodePage) HandBack(current_);
    RedrawField();
  }
  void WriteText(const std::string& text, int width = -1);
  Next Dispatch();
  Next TryNormalEnd();
  bool FormAccepts();
  void NormalEnd();
  void EscEnd();
  void UncoverAreas();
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

  void Travel(int field);
  void MoveTo(int field);
  int Enterable(int from, int step) const;
  bool Accepts(int field);
  std::optional<Text> RefusalOf(int field);
  std::optional<std::string> ValidatorsRefusal(int field, const std::string& text);
  bool RefusedAsFixed();
  // A form's typing rules hold for its texts at the end too, however they
  // came (a starting text, a paste); FieldEditor's kinds are a filter on
  // typing only, and its texts come back as its caller gave them. A field
  // nobody types in (read-only) shows the program's text as it is.
  bool TypingRulesAtEnd() const { return encoding_ == Encoding::Utf8; }
  bool HasTypingRules(const Field& field) const {
    return TypingRulesAtEnd() && field.access == Access::Editable &&
           (!field.pattern.empty() || field.charClass != CharClass::Any || field.accepts);
  }
  void ShowMessage(const std::string& message);
  void ShowHelp();
  void DrawField(int field, Colours colours);
  void RedrawField();
  void PlaceCursor();
  void CheckFieldNumber(int field) const;
  Columns EntryOf(int field, const Columns& text) const;
  Columns Handed(int field, const Columns& entry, bool trimmed) const;
  Columns Masked(int field, const Columns& text) const;
  Columns Shown(int field, const Columns& entry) const;
  // The position itself, or the wide character's start when it is a right half.
  int OnCharacter(int position) const {
    return position > 1 && CurrentText()[Index(position - 1)] == kRightHalf ? position - 1 : position;
  }
  Colours NormalColours(int field) const {
    const Field& place = fields_[Index(field)];
    return place.access == Access::Disabled ? form_.disabledColours : place.colours.value_or(form_.fieldColours);
  }
  Colours EditColours(int field) const { return fields_[Index(field)].editColours.value_or(form_.editColours); }

  static std::size_t Index(int field) { return static_cast<std::size_t>(field); }
  const Field& Current() const { return fields_[Index(current_)]; }
  bool TextFixed() const { return Current().access == Access::ReadOnly || !Current().choices.empty(); }
  int Row() const { return Current().row; }
  // The length of the field's text: its cells, or a pattern's marked ones.
  int Length() const { return LengthOf(current_); }
  int LengthOf(int field) const {
    const std::vector<int>& marked = marked_[Index(field)];
    return marked.empty() ? fields_[Index(field)].length : static_cast<int>(marked.size());
  }
  // The cell (1..length of the field) of a text position.
  int CellOf(int field, int position) const {
    const std::vector<int>& marked = marked_[Index(field)];
    return marked.empty() ? position : marked[Index(position - 1)];
  }
  int Column() const { return Current().col + CellOf(current_, pos_) - 1; }
  int Position() const { return pos_; }
  Columns& TextOf(int field) { return columns_[Index(field)]; }
  const Columns& TextOf(int field) const { return columns_[Index(field)]; }
  Columns& CurrentText() { return TextOf(current_); }
  const Columns& CurrentText() const { return TextOf(current_); }

  Console& console_;
  const Form& description_;
  Form form_;  // the description placed on the current screen
  const std::vector<Field>& fields_;
  const std::vector<Text*> texts_;
  const int fieldCount_;
  std::vector<Columns> columns_;               // per field: the text as edited
  std::vector<Columns> patterns_;              // per field: its pattern
  std::vector<std::vector<int>> marked_;       // per field: a pattern's marked cells
  std::vector<std::vector<Columns>> choices_;  // per field: its choices
  CoveredSpan messageArea_;
  CoveredSpan helpLine_;
  // What the fields, labels and title covered, given back on a resize; kept
  // only on a console that follows its view.
  std::vector<CoveredSpan> drawnOver_;
  std::string message_;  // the message shown, shown again after a resize
  const Encoding encoding_;
  // A starting text that does not go into its pattern's marks whole (more
  // characters than the marks, a wide one) shows what fits: that entry, left
  // as it is, is refused as the text would be.
  std::vector<std::optional<Columns>> unfitStarts_;

  // Editing state, for this call only. Fields count from 0.
  int current_ = 0;
  int pos_ = 1;  // the text position under the cursor
  int insertMode_ = 0;
  int cursorStart_ = kOverwriteStart;
  int cursorStop_ = kCursorStop;
  Columns clipText_;
  KeyReport report_;
  int keyCode_ = 0;
  std::vector<int> choice_;  // per field: the choice shown
  std::optional<int> callerCode_;
};

FormResult EditSession::Run() {
  std::optional<LayerScope> layer;
  if (console_.FollowsView()) {
    layer.emplace(console_, *this);
    CoverDrawn();
  }
  StartCall();
  for (;;) {
    PlaceCursor();
    if (!ReadCommandKey()) {
      EscEnd();
      return Result(Ending::Escape);
    }
    if (callerCode_) {
      NormalEnd();
      return Result(Ending::Caller);
    }
    if (Dispatch() == Next::NormalEnd) {
      NormalEnd();
      return Result(Ending::Normal);
    }
  }
}

void EditSession::StartCall() {
  console_.HideCursor();
  for (int i = 0; i < fieldCount_; ++i) {
    const Field& field = fields_[Index(i)];
    const Columns text = ToColumns(field.text, encoding_);
    choice_.push_back(field.choices.empty() ? 0 : ChoiceOf(choices_[Index(i)], text).value_or(0));
    TextOf(i) = EntryOf(i, text);
    const Columns& pattern = patterns_[Index(i)];
    const std::optional<Columns> marks = pattern.empty() ? std::nullopt : MarksOfText(pattern, text, encoding_);
    const bool unfit = !pattern.empty() && (!marks || NarrowOnly(*marks) != *marks);
    unfitStarts_.push_back(unfit ? std::optional(TextOf(i)) : std::nullopt);
    HandBack(i);
  }
  DrawLabels();
  current_ = form_.startField;
  for (int i = 0; i < fieldCount_; ++i) {
    const Field& field = fields_[Index(i)];
    if (field.access == Access::Hidden) continue;
    const Colours colours = i == current_ ? EditColours(i) : NormalColours(i);
    const Columns shown = Shown(i, TextOf(i));
    for (int j = 1; j <= field.length; ++j) {
      if (shown[Index(j - 1)] == kRightHalf) continue;  // its left half drew it
      console_.SetColours(colours.fg, colours.bg);
      console_.Locate(field.row, field.col + j - 1);
      WriteColumns(console_, shown.substr(Index(j - 1), WideAt(shown, j) ? 2 : 1), encoding_);
    }
  }
  ShowHelp();
  pos_ = 1;
}

void EditSession::DrawLabels() {
  if (!form_.title.empty()) {
    const Span title = TitleSpan(description_, console_.Size());
    DrawLabel({title.row, title.first, form_.title, form_.titleColours});
  }
  for (const Label& label : form_.labels) DrawLabel(label);
}

// Saves what the fields, the labels and the title are drawn over.
void EditSession::CoverDrawn() {
  drawnOver_.clear();
  auto cover = [this](Span span) {
    drawnOver_.emplace_back(span);
    drawnOver_.back().Cover(console_);
  };
  for (const Field& field : fields_)
    if (field.access != Access::Hidden) cover({field.row, field.col, field.col + field.length - 1});
  for (const Label& label : form_.labels) cover({label.row, label.col, label.col + TextWidth(label.text) - 1});
  if (!form_.title.empty()) cover(TitleSpan(description_, console_.Size()));
}

// Everything the form drew comes off, the areas first, so the screen under
// it is as the program left it.
void EditSession::Lift() {
  UncoverAreas();
  for (auto span = drawnOver_.rbegin(); span != drawnOver_.rend(); ++span) span->Uncover(console_);
  drawnOver_.clear();
}

// The form where the placement puts it now, with its texts, its message and
// the cursor at the same place in the same field.
void EditSession::Place() {
  form_ = Placed(description_, console_.Size());
  messageArea_ = CoveredSpan(MessageSpan(form_, console_.Size()));
  helpLine_ = CoveredSpan(HelpSpan(form_, console_.Size()));
  CoverDrawn();
  DrawLabels();
  for (int i = 0; i < fieldCount_; ++i) DrawField(i, i == current_ ? EditColours(i) : NormalColours(i));
  ShowHelp();
  if (!message_.empty()) ShowMessage(message_);
}

void EditSession::DrawLabel(const Label& label) {
  const Colours colours = label.colours.value_or(form_.colours);
  console_.SetColours(colours.fg, colours.bg);
  console_.Locate(label.row, label.col);
  WriteText(label.text);
}

// A text of the form, in its encoding, cut or padded to width columns when given.
void EditSession::WriteText(const std::string& text, int width) {
  const Columns columns = ToColumns(text, encoding_);
  WriteColumns(console_, width < 0 ? columns : FitColumns(columns, width), encoding_);
}

void EditSession::PlaceCursor() {
  const Colours colours = EditColours(current_);
  console_.SetColours(colours.fg, colours.bg);
  console_.Locate(Row(), Column());
  console_.ShowCursor(cursorStart_, cursorStop_);
}

// Waits for keys until one goes to the dispatcher, typing accepted characters
// on the way. Returns false for the Esc end.
bool EditSession::ReadCommandKey() {
  for (;;) {
    report_ = console_.NextKeyReport();
    if (report_.empty()) continue;
    if (!PassHook() || callerCode_) {
      keyCode_ = kNoCommand;
      return true;
    }
    if (report_ == ExtendedKey(scan::kLacksGlyph)) {
      if (encoding_ == Encoding::Utf8) console_.Beep();
      continue;
    }
    keyCode_ = static_cast<unsigned char>(report_.front());
    if (keyCode_ == code::kEsc) {
      if (!Current().escLocked) return false;
      console_.Beep();
      return true;
    }
    if (keyCode_ < 32 || keyCode_ == 127 || (encoding_ == Encoding::CodePage && keyCode_ > 126)) return true;
    const Columns typed = TypedOf(report_);
    if (typed.size() > 2 || (typed.size() == 2 && typed[1] != kRightHalf)) {
      keyCode_ = kNoCommand;
      return TypeInTurn(typed);
    }
    if (!Current().choices.empty() && ChooseByKey(typed)) {
      keyCode_ = kNoCommand;
      return true;
    }
    if (!Current().choices.empty() || !Takes(typed) || !TypeCharacter(typed)) {
      console_.Beep();
      continue;
    }
    keyCode_ = scan::kRight;
    return true;
  }
}

// The characters a key report types, a unit a column: a byte is a code page
// code (a form's is the character of its glyph); a longer report is UTF-8,
// one character or several (a paste, an input method's commit).
Columns EditSession::TypedOf(const KeyReport& report) const {
  if (report.size() > 1) return ToColumns(report, Encoding::Utf8);
  const auto code = static_cast<std::uint8_t>(report.front());
  if (encoding_ == Encoding::CodePage || code < 0x80) return Columns(1, code);
  return Columns(1, Cp437ToUnicode(code));
}

// Several characters at once are typed one by one, as if each were a key;
// a choice field takes none of them, and each one refused beeps.
bool EditSession::TypeInTurn(const Columns& typed) {
  for (std::size_t at = 0; at < typed.size();) {
    const std::size_t width = at + 1 < typed.size() && typed[at + 1] == kRightHalf ? 2 : 1;
    const Columns character = typed.substr(at, width);
    at += width;
    if (!Current().choices.empty() || !Takes(character) || !TypeCharacter(character)) {
      console_.Beep();
      continue;
    }
    CursorRight();
    PlaceCursor();
  }
  return true;
}

// The key action may draw and move the cursor: the cursor goes back to its
// place before the key is acted on.
bool EditSession::PassHook() {
  std::optional<Key> key;
  if (form_.keyAction) {
    key = form_.keyAction(Key::FromReport(report_), *this);
    PlaceCursor();
  } else if (form_.keyHook) {
    key = form_.keyHook(Key::FromReport(report_), current_);
  } else {
    return true;
  }
  if (!key || key->IsNone()) return false;
  report_ = key->Report();
  return true;
}

// A wide character goes only where a field takes one: not into a pattern.
bool EditSession::Takes(const Columns& character) const {
  const Field& field = Current();
  if (field.access == Access::ReadOnly) return false;
  const char32_t unit = character.front();
  if (!field.pattern.empty() &&
      (character.size() > 1 ||
       !FitsMark(patterns_[Index(current_)][Index(CellOf(current_, pos_) - 1)], UnitText(unit, encoding_))))
    return false;
  if (field.accepts) return AcceptsTakes(field, unit, encoding_);
  if (field.range) return unit < 0x80 && RangeTakes(*field.range, static_cast<char>(unit));
  return ClassTakes(field.charClass, unit, encoding_);
}

bool EditSession::ChooseByKey(const Columns& character) {
  const Field& field = Current();
  const std::vector<Columns>& choices = choices_[Index(current_)];
  const std::optional<int> next =
      ChoiceAfterKey(choices, choice_[Index(current_)], UnitText(character.front(), encoding_), encoding_);
  if (!next || field.access == Access::ReadOnly) return false;
  choice_[Index(current_)] = *next;
  CurrentText() = EntryOf(current_, choices[Index(*next)]);
  TextChanged();
  return true;
}

// Overwriting takes the characters under the new one away whole; inserting
// pushes the rest along, dropping what passes the field's end. A wide
// character that does not fit in what is left of the field is refused.
bool EditSession::TypeCharacter(const Columns& character) {
  Columns& text = CurrentText();
  const int p = Position();
  const int width = static_cast<int>(character.size());
  if (p + width - 1 > Length()) return false;
  // Where the typed character covers whole characters only, it alone is
  // written (on every key): a wide one too, where no pattern's literal can
  // split it.
  const bool coversWholeCharacters = text[Index(p - 1)] != kRightHalf && !WideAt(text, p + width - 1) &&
                                     (width == 1 || (encoding_ != Encoding::CodePage && patterns_[Index(current_)].empty()));
  if (insertMode_ == 0 && coversWholeCharacters) {
    std::copy(character.begin(), character.end(), text.begin() + static_cast<std::ptrdiff_t>(p - 1));
    if (encoding_ == Encoding::CodePage) (*texts_[Index(current_)])[Index(p - 1)] = static_cast<char>(character.front());
    WriteColumns(console_, Masked(current_, character), encoding_);
    return true;
  }
  if (insertMode_ == 0) {
    Columns after = ColumnsFrom(text, p + width);
    if (!after.empty() && after.front() == kRightHalf) after.front() = U' ';
    text = LeftColumns(text, p - 1) + character + after;
  } else {
    text = LeftColumns(LeftColumns(text, p - 1) + character + ColumnsFrom(text, p), Length());
  }
  TextChanged();
  return true;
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
  const bool onLastField = current_ == Enterable(fieldCount_, -1);
  if (k == kBackspace && BackspaceMove()) k = kDel;
  if (k == kExtended) k = static_cast<unsigned char>(report_.back());
  if ((k == kRight || k == kCtrlD) && CursorRight()) return kBack;
  if ((k == kLeft || k == kCtrlS) && CursorLeft()) return kBack;
  if (k == kEnd && EndRule()) return kBack;
  if (k == kCtrlF6 && Centre()) k = kDown;
  if (k == kCtrlEnd && CursorToLast()) return kBack;
  if (k == kHome && HomeRule()) return kBack;
  if (k == kCtrlHome && CursorToFirst()) return kBack;
  if ((k == kDown || k == kCtrlX || (k == kEnter && !onLastField)) && NextField()) return kBack;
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

// Every field's validator must accept, the current field's first, then the
// form's; the cursor goes to the first one that refuses, its message shown.
Next EditSession::TryNormalEnd() {
  if (!Accepts(current_)) return Next::KeyLoop;
  for (int i = 0; i < fieldCount_; ++i) {
    if (i != current_ && CursorMayEnter(fields_[Index(i)]) && !Accepts(i)) {
      MoveTo(i);
      return Next::KeyLoop;
    }
  }
  return FormAccepts() ? Next::NormalEnd : Next::KeyLoop;
}

bool EditSession::FormAccepts() {
  if (!form_.validate) return true;
  const std::optional<fieldedit::Refusal> refusal = form_.validate(Texts());
  if (refusal) CheckUtf8(refusal->message, "form", -1, "the validator's message");
  ShowMessage(refusal ? refusal->message : std::string());
  if (!refusal) return true;
  console_.Beep();
  CheckFieldNumber(refusal->field);
  if (CursorMayEnter(fields_[Index(refusal->field)])) MoveTo(refusal->field);
  return false;
}

bool EditSession::Accepts(int field) {
  const Field& place = fields_[Index(field)];
  if (!place.validate && !place.validateInForm && !place.range && !HasTypingRules(place)) return true;
  const std::optional<Text> refusal = RefusalOf(field);
  ShowMessage(refusal.value_or(std::string()));
  if (!refusal) return true;
  console_.Beep();
  return false;
}

// The typing rules first (a starting text or a paste gets round them), the
// range, then the field's validators in turn.
std::optional<Text> EditSession::RefusalOf(int field) {
  const Field& place = fields_[Index(field)];
  if (HasTypingRules(place)) {
    if (unfitStarts_[Index(field)] == TextOf(field)) return PatternRefusal(place);
    if (std::optional<Text> refusal = KindRefusal(place, patterns_[Index(field)], TextOf(field), encoding_))
      return refusal;
  }
  const std::string text = FieldText(field);
  if (place.range)
    if (std::optional<Text> refusal = RangeRefusal(*place.range, TrimBoth(text))) return refusal;
  const std::optional<std::string> message = ValidatorsRefusal(field, text);
  if (!message) return std::nullopt;
  CheckUtf8(*message, "fields", field, "the validator's message");
  return message;
}

// A validator is the program's own code: what it throws goes on, nested in an
// error that names the field it was checking.
std::optional<std::string> EditSession::ValidatorsRefusal(int field, const std::string& text) {
  const Field& place = fields_[Index(field)];
  try {
    std::optional<std::string> refusal;
    if (place.validate) refusal = place.validate(text);
    if (!refusal && place.validateInForm) refusal = place.validateInForm(text, *this);
    return refusal;
  } catch (const DescriptionError&) {
    throw;
  } catch (const std::exception& thrown) {
    std::throw_with_nested(
        std::runtime_error("fields[" + std::to_string(field) + "]: the validator threw: " + thrown.what()));
  }
}

// The message area shows the last refusal until a validator accepts, then
// gives back what it covered.
void EditSession::ShowMessage(const std::string& message) {
  if (form_.messageRow == 0) return;
  message_ = message;
  if (message.empty() && !messageArea_.Covering()) return;
  if (message.empty()) {
    messageArea_.Uncover(console_);
    return;
  }
  messageArea_.Cover(console_);
  const Span& place = messageArea_.Place();
  console_.SetColours(form_.colours.fg, form_.colours.bg);
  console_.Locate(place.row, place.first);
  WriteText(message, place.Width());
}

void EditSession::ShowHelp() {
  if (form_.helpRow == 0) return;
  helpLine_.Cover(console_);
  const Span& place = helpLine_.Place();
  console_.SetColours(form_.colours.fg, form_.colours.bg);
  console_.Locate(place.row, place.first);
  WriteText(Current().help, place.Width());
}

bool EditSession::RefusedAsFixed() {
  if (!TextFixed()) return false;
  console_.Beep();
  return true;
}

// The cursor stands on whole characters: on a wide one's left half.
bool EditSession::BackspaceMove() {
  if (pos_ <= 1 || RefusedAsFixed()) return false;
  pos_ = OnCharacter(pos_ - 1);
  console_.Locate(Row(), Column());
  return true;
}

bool EditSession::CursorRight() {
  const int step = WideAt(CurrentText(), pos_) ? 2 : 1;
  if (pos_ + step > Length()) return false;
  pos_ += step;
  return true;
}

bool EditSession::CursorLeft() {
  if (pos_ <= 1) return false;
  pos_ = OnCharacter(pos_ - 1);
  return true;
}

// End: just after the last non-blank character, at most the last position;
// the last position in a blank field.
bool EditSession::EndRule() {
  const int r = static_cast<int>(TrimmedTrailing(CurrentText()).size());
  pos_ = OnCharacter(r == 0 ? Length() : std::min(r + 1, Length()));
  return true;
}

// A text no key may change is not centred; the cursor moves on all the same.
bool EditSession::Centre() {
  if (TextFixed()) return true;
  const Columns t = TrimmedLeading(TrimmedTrailing(CurrentText()));
  CurrentText() = FitColumns(Blanks((Length() - static_cast<int>(t.size())) / 2) + t, Length());
  TextChanged();
  return true;
}

bool EditSession::CursorToLast() {
  pos_ = OnCharacter(Length());
  return true;
}

// Home: the first non-blank character; the first position in a blank field.
bool EditSession::HomeRule() {
  const Columns& text = CurrentText();
  if (TrimmedTrailing(text).empty()) {
    pos_ = 1;
  } else {
    pos_ = std::max(1, 1 + Length() - static_cast<int>(TrimmedLeading(text).size()));
  }
  return true;
}

bool EditSession::CursorToFirst() {
  pos_ = 1;
  return true;
}

// Leaving a field runs its validator, which may keep the cursor where it is;
// going back to an earlier field does so only when the form asks for it.
void EditSession::Travel(int field) {
  if (field == current_) {
    pos_ = 1;
    return;
  }
  const bool validates = field > current_ || form_.validateGoingBack;
  if (validates && !Accepts(current_)) return;
  MoveTo(field);
}

// A field whose colours change while edited is redrawn on the way out and in.
void EditSession::MoveTo(int field) {
  if (field != current_) {
    if (NormalColours(current_) != EditColours(current_)) DrawField(current_, NormalColours(current_));
    if (NormalColours(field) != EditColours(field)) DrawField(field, EditColours(field));
  }
  const bool helpChanges = field != current_;
  current_ = field;
  pos_ = 1;
  if (helpChanges) ShowHelp();
}

// The first field from `from` + step on, in the direction of step, that the
// cursor may enter; `from` itself when there is none (or, from the end of the
// list, the last such field).
int EditSession::Enterable(int from, int step) const {
  for (int i = from + step; i >= 0 && i < fieldCount_; i += step)
    if (CursorMayEnter(fields_[Index(i)])) return i;
  return from;
}

bool EditSession::NextField() {
  Travel(Enterable(current_, 1));
  return true;
}

bool EditSession::LastField() {
  Travel(Enterable(fieldCount_, -1));
  return true;
}

bool EditSession::PreviousField() {
  Travel(Enterable(current_, -1));
  return true;
}

bool EditSession::FirstField() {
  Travel(Enterable(-1, 1));
  return true;
}

// Del takes the whole character under the cursor, a wide one's two columns.
bool EditSession::DeleteAtCursor() {
  if (RefusedAsFixed()) return true;
  const Columns& text = CurrentText();
  const int p = Position();
  const int width = WideAt(text, p) ? 2 : 1;
  CurrentText() = LeftColumns(text, p - 1) + ColumnsFrom(text, p + width) + Blanks(width);
  TextChanged();
  return true;
}

bool EditSession::ClearField() {
  if (RefusedAsFixed()) return true;
  CurrentText() = Blanks(Length());
  pos_ = 1;
  TextChanged();
  return true;
}

// A masked field's text stays out of the clipboard, so pasting cannot show it.
bool EditSession::CopyField() {
  if (Current().mask) return false;
  clipText_ = CurrentText();
  return true;
}

// A pattern takes a paste that fits its marks, and refuses any other with
// its rule's message, the field kept.
bool EditSession::PasteField() {
  if (RefusedAsFixed()) return true;
  const Columns& pattern = patterns_[Index(current_)];
  const std::optional<Columns> entry =
      pattern.empty() ? std::optional(clipText_) : FittedEntry(pattern, clipText_, encoding_);
  if (!entry) {
    console_.Beep();
    ShowMessage(PatternRefusal(Current()));
    return true;
  }
  CurrentText() = FitColumns(*entry, Length());
  TextChanged();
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
  console_.Locate(Row(), Current().col);
  console_.ShowCursor(cursorStart_, cursorStop_);
  WriteColumns(console_, Shown(current_, CurrentText()), encoding_);
}

void EditSession::DrawField(int field, Colours colours) {
  const Field& place = fields_[Index(field)];
  if (place.access == Access::Hidden) return;
  console_.SetColours(colours.fg, colours.bg);
  console_.Locate(place.row, place.col);
  WriteColumns(console_, Shown(field, TextOf(field)), encoding_);
}

// A masked field shows its mask for every non-blank column.
Columns EditSession::Masked(int field, const Columns& text) const {
  const std::optional<char> mask = fields_[Index(field)].mask;
  if (!mask) return text;
  Columns shown = text;
  for (char32_t& unit : shown)
    if (unit != ' ') unit = static_cast<unsigned char>(*mask);
  return shown;
}

Columns EditSession::Shown(int field, const Columns& entry) const {
  const Columns& pattern = patterns_[Index(field)];
  return pattern.empty() ? Masked(field, entry) : WithLiterals(pattern, Masked(field, entry));
}

// A text as the field holds it: a choice, a pattern's entry, fitted.
Columns EditSession::EntryOf(int field, const Columns& text) const {
  const Field& place = fields_[Index(field)];
  const std::vector<Columns>& choices = choices_[Index(field)];
  if (!choices.empty()) return FitColumns(choices[Index(ChoiceOf(choices, text).value_or(0))], place.length);
  if (!place.pattern.empty()) {
    const Columns& pattern = patterns_[Index(field)];
    return FitColumns(NarrowOnly(MarksOfText(pattern, text, encoding_).value_or(text)), LengthOf(field));
  }
  return FitColumns(text, place.length);
}

// A field's text as the caller is given it: a choice; a pattern's with or
// without its literals; trimmed (a blank one empty, a pattern's cut after its
// last non-blank entry) or as long as the field.
Columns EditSession::Handed(int field, const Columns& entry, bool trimmed) const {
  const Field& place = fields_[Index(field)];
  const std::vector<Columns>& choices = choices_[Index(field)];
  if (!choices.empty()) return choices[Index(choice_[Index(field)])];
  const Columns kept = trimmed ? TrimmedTrailing(entry) : entry;
  if (place.pattern.empty() || !place.literalsInText || kept.empty()) return kept;
  const Columns shown = WithLiterals(patterns_[Index(field)], entry);
  return LeftColumns(shown, trimmed ? CellOf(field, static_cast<int>(kept.size())) : place.length);
}

std::string EditSession::FieldText(int field) const {
  CheckFieldNumber(field);
  return FromColumns(Handed(field, TextOf(field), true), encoding_);
}

void EditSession::CheckFieldNumber(int field) const {
  if (field < 0 || field >= fieldCount_) throw DescriptionError("form", -1, "no field " + std::to_string(field));
}

fieldedit::Position EditSession::FieldOnScreen(int field) const {
  CheckFieldNumber(field);
  const Field& place = fields_[Index(field)];
  return {place.row, place.col};
}

void EditSession::SetText(int field, const std::string& text) {
  CheckFieldNumber(field);
  CheckUtf8(text, "fields", field, "SetText: text");
  const Columns columns = ToColumns(text, encoding_);
  const std::vector<Columns>& choices = choices_[Index(field)];
  if (!choices.empty()) {
    const std::optional<int> choice = ChoiceOf(choices, columns);
    if (!choice || text.empty()) throw DescriptionError("fields", field, "SetText: not one of the choices");
    choice_[Index(field)] = *choice;
  }
  TextOf(field) = EntryOf(field, columns);
  HandBack(field);
  DrawField(field, field == current_ ? EditColours(field) : NormalColours(field));
  if (field == current_) pos_ = OnCharacter(pos_);
}

void EditSession::GoToField(int field, int position) {
  CheckFieldNumber(field);
  const Field& place = fields_[Index(field)];
  if (!CursorMayEnter(place)) throw DescriptionError("fields", field, "GoToField: the cursor passes over it");
  if (position < 1 || position > place.length)
    throw DescriptionError("fields", field, "GoToField: position outside 1.." + std::to_string(place.length));
  Travel(field);
  if (current_ != field) return;
  while (pos_ < Length() && CellOf(field, pos_) < position) ++pos_;
  pos_ = OnCharacter(pos_);
}

void EditSession::UncoverAreas() {
  if (messageArea_.Covering()) messageArea_.Uncover(console_);
  if (helpLine_.Covering()) helpLine_.Uncover(console_);
}

// The field is drawn in its normal colours while its text is still as long
// as the field.
void EditSession::NormalEnd() {
  if (NormalColours(current_) != EditColours(current_)) DrawField(current_, NormalColours(current_));
  for (int i = 0; i < fieldCount_; ++i) {
    Columns& text = TextOf(i);
    std::replace(text.begin(), text.end(), U'\0', U' ');
    text = Handed(i, text, true);
    HandBack(i);
  }
  UncoverAreas();
  console_.HideCursor();
  console_.SetColours(form_.colours.fg, form_.colours.bg);
}

// The cursor stays shown in the field, also when an area was given back.
void EditSession::EscEnd() {
  const bool areasCovered = messageArea_.Covering() || helpLine_.Covering();
  UncoverAreas();
  if (areasCovered) PlaceCursor();
  for (int i = 0; i < fieldCount_; ++i) {
    TextOf(i) = Handed(i, TextOf(i), false);
    HandBack(i);
  }
}

FormResult EditSession::Result(Ending ending) const {
  FormResult result{ending, current_, {}, callerCode_.value_or(0)};
  for (const Text* text : texts_) result.texts.push_back(*text);
  return result;
}

// The answer goes in as typing would put it: each character where the
// field takes it, the text no wider than the field.
std::optional<std::string> EditSession::Answer(int field, const std::string& text) {
  current_ = field;
  try {
    CheckUtf8(text, "fields", field, "the answer");
  } catch (const DescriptionError&) {
    return "The answer is not UTF-8 text.";
  }
  if (!Current().choices.empty()) {
    try {
      SetText(field, text);
    } catch (const DescriptionError&) {
      return "Not one of the choices.";
    }
    return Check(field);
  }
  const Columns typed = ToColumns(text, encoding_);
  // A pattern's marked characters, typed with or without its literals.
  const std::optional<Columns> marks =
      Current().pattern.empty() ? std::optional(typed) : MarksOfText(patterns_[Index(field)], typed, encoding_);
  if (!marks || std::cmp_greater(marks->size(), Length()))
    return "At most " + std::to_string(Length()) + " characters.";
  const Columns& entry = *marks;
  for (pos_ = 1; std::cmp_less_equal(pos_, entry.size()); ++pos_) {
    const char32_t unit = entry[Index(pos_ - 1)];
    if (unit == U' ' || unit == kRightHalf) continue;
    Columns character(1, unit);
    if (WideAt(entry, pos_)) character += kRightHalf;
    if (!Takes(character)) return "The field does not take \"" + UnitText(unit, encoding_) + "\" there.";
  }
  pos_ = 1;
  SetText(field, text);
  return Check(field);
}

std::string EditSession::Caption(int field) const {
  const Field& place = fields_[Index(field)];
  // The text nearest the field: a frame's lines and shades (code page
  // 437's 176..223) part it from what lies beyond them.
  const auto shown = [this](int row, int first, int last) {
    std::string cells;
    for (int col = std::max(first, 1); col <= std::min(last, console_.Width()); ++col) {
      const Cell cell = console_.CellAt(row, col);
      if (cell.part == CellPart::WideRight) continue;
      if (cell.character != 0)
        AppendShownCharacter(cell.character, cells);
      else if (cell.code >= 176 && cell.code <= 223)
        cells.clear();
      else
        cells += FromCp437(Text(1, static_cast<char>(cell.code == 0 ? ' ' : cell.code)));
    }
    const std::size_t start = cells.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : cells.substr(start, cells.find_last_not_of(' ') - start + 1);
  };
  int first = 1;
  for (const Field& other : fields_)
    if (other.row == place.row && other.col < place.col) first = std::max(first, other.col + other.length);
  const std::string before = shown(place.row, first, place.col - 1);
  if (!before.empty() || place.row == 1) return before;
  // A label over the field may be wider than it: up to a gap of two spaces.
  const std::string over = shown(place.row - 1, place.col, console_.Width());
  return over.substr(0, over.find("  "));
}

std::optional<std::string> EditSession::Check(int field) {
  current_ = field;
  return RefusalOf(field);
}

std::optional<Refusal> EditSession::EndRefusal() {
  for (int i = 0; i < fieldCount_; ++i)
    if (CursorMayEnter(fields_[Index(i)]))
      if (const std::optional<Text> refusal = RefusalOf(i)) return Refusal{i, *refusal};
  if (!form_.validate) return std::nullopt;
  std::optional<Refusal> refusal = form_.validate(Texts());
  if (refusal) CheckFieldNumber(refusal->field);
  return refusal;
}

FormResult EditSession::End(Ending ending, int field) {
  current_ = field;
  if (ending == Ending::Normal)
    NormalEnd();
  else
    EscEnd();
  return Result(ending);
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
  EditSession(ActiveConsole(), form, std::move(texts), Encoding::CodePage).Run();
}

std::vector<std::string> FormView::Texts() const {
  std::vector<std::string> texts;
  for (int i = 0; i < FieldCount(); ++i) texts.push_back(FieldText(i));
  return texts;
}

// The session runs on its own copy, so a hook may change the caller's form.
FormResult RunForm(Console& console, const Form& form) {
  CheckForm(form, console.Size());
  const Form copy = ThemedForm(form, console.CurrentTheme());
  std::vector<Text> texts(form.fields.size());
  std::vector<Text*> places;
  for (Text& text : texts) places.push_back(&text);
  EditSession session(console, copy, std::move(places), Encoding::Utf8);
  return console.Lines() ? RunFormOnLines(*console.Lines(), form, session) : session.Run();
}

}  // namespace fieldedit
