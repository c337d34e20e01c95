// SPDX-License-Identifier: MIT
// RunForm on a fuzzed description (labels, title, help line, message area,
// masks, validators, a key hook or a key action that calls SetText and
// GoToField, a placement) with fuzzed keys and resizes, on an in-memory
// console that follows its view. A description CheckForm refuses is refused
// by RunForm before anything is drawn. While the form waits for a key: the
// console is at least as large as the form, the cursor is on a cell of a
// field it may enter that takes input, masked fields show only the mask,
// labels and the title show their texts and the help line the current
// field's help. SetText's text and GoToField's position are what the form
// then has. At the end: one text per field, none longer than its field, the
// help line and the message area given back, and after the normal end every
// validator accepts its field's text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form.hpp>

using namespace fieldedit;

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  int Next() { return at < size ? data[at++] : 0; }
  int Below(int n) { return Next() % n; }
  bool Done() const { return at >= size; }
};

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Characters of the code page, ASCII and beyond, and the one validators refuse.
const char* const kCharacters[] = {"a", "Z", "5", " ", " ", "-", ".", "!", "é", "£", "ß", "░", "─", "9", "X"};
const std::vector<std::string> kChoices = {"Post", "Courier", "Übersee", "Pick-up"};
const std::vector<std::string> kPatterns = {"99.99.9999", "(999) 999-9999", "AA-XX", "£ 999,99"};
const char kMasks[] = {'*', '#', 'x', '~'};
constexpr char kRefused = '!';

std::string RandomText(Reader& in, int longest) {
  std::string text;
  for (int n = in.Below(longest + 1); n > 0; --n) text += kCharacters[At(in.Below(std::size(kCharacters)))];
  return text;
}

std::string OnScreen(const std::string& utf8) { return ToCp437(utf8, "fuzz", -1, "text"); }

int Characters(const std::string& utf8) { return static_cast<int>(OnScreen(utf8).size()); }

std::string CellsAt(const ScreenState& s, int row, int col, int width) {
  std::string cells;
  for (int c = col; c < col + width && c <= s.Width(); ++c) cells += static_cast<char>(s.At(row, c).code);
  return cells;
}

bool RefusesOurCharacter(const std::string& text) { return text.find(kRefused) != std::string::npos; }

bool Plain(const Field& field) { return field.choices.empty() && field.pattern.empty() && !field.range; }

bool CursorMayEnter(const Field& field) {
  return field.access == Access::Editable || field.access == Access::ReadOnly;
}

// One field on row 2i+3 (fields never share a row); the first is editable.
Field RandomField(Reader& in, int index) {
  Field field;
  field.row = 2 * index + 3;
  field.length = 1 + in.Below(30);
  switch (in.Below(6)) {
    case 0:
      field.choices = kChoices;
      field.length = std::max(field.length, 7);
      field.text = kChoices[At(in.Below(4))];
      break;
    case 1:
      field.pattern = kPatterns[At(in.Below(4))];
      field.length = Characters(field.pattern);
      field.literalsInText = in.Below(2) == 0;
      break;
    case 2: field.range = NumberRange{in.Below(3), -50.0, 500.0}; break;
    case 3: field.mask = kMasks[in.Below(4)]; break;
    default: break;
  }
  if (Plain(field) || field.mask) field.text = RandomText(in, 40);
  field.charClass = static_cast<CharClass>(in.Below(3));
  field.col = 1 + in.Below(81 - field.length);
  if (index > 0) field.access = static_cast<Access>(in.Below(5));
  field.escLocked = in.Below(4) != 0;
  field.help = RandomText(in, 20);
  if (in.Below(3) == 0) field.validate = [](const std::string& text) -> std::optional<std::string> {
    if (!RefusesOurCharacter(text)) return std::nullopt;
    return "no ! here";
  };
  return field;
}

Form RandomForm(Reader& in) {
  Form form;
  form.validateGoingBack = in.Below(2) == 0;
  const int count = 1 + in.Below(8);
  for (int i = 0; i < count; ++i) form.fields.push_back(RandomField(in, i));
  // Labels between the fields' rows, so that a label is never on a field,
  // each on a row of its own, so that none is drawn over another.
  for (int row = 2; row <= 2 * count + 2; row += 2) {
    Label label{row, 1 + in.Below(60), RandomText(in, 20)};
    if (!label.text.empty()) form.labels.push_back(label);
  }
  form.title = RandomText(in, 30);
  if (in.Below(2)) {
    form.helpRow = 22;
    form.helpFirst = 1 + in.Below(40);
    form.helpLast = in.Below(2) ? 0 : form.helpFirst + 19 + in.Below(21);
  }
  if (in.Below(2)) {
    form.messageRow = 24;
    form.messageFirst = 1 + in.Below(40);
  }
  if (in.Below(2)) form.placement = Placement::Anchored(static_cast<Anchor>(in.Below(3)), static_cast<Anchor>(in.Below(3)));
  // Now and then a description that breaks a rule: RunForm must refuse it.
  if (in.Below(16) == 0) form.fields[At(in.Below(count))].col = 75;
  if (in.Below(16) == 0) form.startField = count;
  return form;
}

KeyReport RandomKey(Reader& in) {
  static constexpr int kScans[] = {scan::kLeft,   scan::kRight,   scan::kUp,      scan::kDown,   scan::kHome,
                                   scan::kEnd,    scan::kPgUp,    scan::kPgDn,    scan::kIns,    scan::kDel,
                                   scan::kCtrlF1, scan::kCtrlF3,  scan::kCtrlF4,  scan::kCtrlF5, scan::kCtrlF6,
                                   scan::kCtrlF10, scan::kShiftTab, scan::kCtrlHome, scan::kCtrlEnd};
  static constexpr int kControls[] = {8, 9, 13, 27, 4, 19, 5, 24, ' ', '+', '-', '!', '5', 'P', 'a'};
  switch (in.Below(4)) {
    case 0: return ExtendedKey(kScans[in.Below(std::size(kScans))]);
    case 1: return CharKey(kControls[in.Below(std::size(kControls))]);
    case 2: return CharKey(32 + in.Below(224));
    default: return in.Below(8) ? CharKey(kControls[in.Below(std::size(kControls))]) : ExtendedKey(in.Next());
  }
}

class FormCheck {
 public:
  FormCheck(const Form& form, MemoryConsole& mem) : form_(form), mem_(mem) {}

  // The form as it is on the console's current size.
  Form Laid() const { return Placed(form_, mem_.GetConsole().Size()); }

  void WhileWaiting() const {
    const ScreenState& s = mem_.GetConsole().Screen();
    const ScreenSize area = FormArea(form_);
    const ScreenSize size = mem_.GetConsole().Size();
    if (size.cols < area.cols || size.rows < area.rows) Fail("console smaller than the form");
    const Form laid = Laid();
    const std::optional<int> current = FieldUnderCursor(laid, s);
    if (!s.cursorVisible || !current) Fail("cursor not on an input cell of a field it may enter");
    for (const Field& field : laid.fields) {
      if (field.access == Access::Hidden || !field.mask) continue;
      for (const char cell : CellsAt(s, field.row, field.col, field.length))
        if (cell != *field.mask && cell != ' ') Fail("masked field shows its text");
    }
    for (const Label& label : laid.labels)
      if (CellsAt(s, label.row, label.col, Characters(label.text)) != OnScreen(label.text).substr(0, At(s.Width() - label.col + 1)))
        Fail("label not shown");
    if (!laid.title.empty() && CellsAt(s, laid.titleRow, 1, s.Width()).find(OnScreen(laid.title)) == std::string::npos)
      Fail("title not shown");
    if (laid.helpRow > 0) {
      const int last = laid.helpLast == 0 ? s.Width() : laid.helpLast;
      const std::string help = OnScreen(laid.fields[At(*current)].help);
      const std::string shown = CellsAt(s, laid.helpRow, laid.helpFirst, last - laid.helpFirst + 1);
      if (shown.substr(0, help.size()) != help || shown.find_first_not_of(' ', help.size()) != std::string::npos)
        Fail("help line not the field's help");
    }
  }

  void AtTheEnd(const FormResult& result) const {
    if (result.texts.size() != form_.fields.size()) Fail("text count");
    if (result.field < 0 || At(result.field) >= form_.fields.size()) Fail("result field out of range");
    for (std::size_t i = 0; i < form_.fields.size(); ++i) {
      const Field& field = form_.fields[i];
      const std::string& text = result.texts[i];
      // A text that is not UTF-8 of the code page throws here.
      if (Characters(text) > field.length) Fail("text longer than its field");
      if (result.ending == Ending::Escape) continue;
      if (!text.empty() && text.back() == ' ') Fail("trailing space after the normal end");
      if (!field.choices.empty() && std::find(kChoices.begin(), kChoices.end(), text) == kChoices.end()) Fail("not one of the choices");
      if (result.ending == Ending::Normal && field.validate && CursorMayEnter(field) && RefusesOurCharacter(text))
        Fail("a validator refuses the text the normal end handed back");
    }
    if (result.ending == Ending::Escape) return;
    const ScreenState& s = mem_.GetConsole().Screen();
    const Form laid = Laid();
    if (laid.helpRow > 0) Blank(s, laid.helpRow, laid.helpFirst, laid.helpLast);
    if (laid.messageRow > 0) Blank(s, laid.messageRow, laid.messageFirst, laid.messageLast);
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    const Form laid = Laid();
    std::fprintf(stderr, "%s; the screen (%dx%d):\n%s\nthe form there:\n", what, mem_.GetConsole().Width(),
                 mem_.GetConsole().Height(), mem_.ScreenText().c_str());
    for (const Field& field : laid.fields)
      std::fprintf(stderr, "field row %d col %d length %d access %d help \"%s\"\n", field.row, field.col, field.length,
                   static_cast<int>(field.access), field.help.c_str());
    std::fprintf(stderr, "help line row %d, %d..%d; message row %d, %d..%d\n", laid.helpRow, laid.helpFirst,
                 laid.helpLast, laid.messageRow, laid.messageFirst, laid.messageLast);
    std::abort();
  }

  // What the areas covered: the blank screen the form was opened on.
  void Blank(const ScreenState& s, int row, int first, int last) const {
    const std::string cells = CellsAt(s, row, first, (last == 0 ? s.Width() : last) - first + 1);
    if (cells.find_first_not_of(' ') != std::string::npos) Fail("area not given back");
  }

  static std::optional<int> FieldUnderCursor(const Form& laid, const ScreenState& s) {
    for (std::size_t i = 0; i < laid.fields.size(); ++i) {
      const Field& field = laid.fields[i];
      if (!CursorMayEnter(field) || s.cursorRow != field.row || s.cursorCol < field.col ||
          s.cursorCol >= field.col + field.length)
        continue;
      const std::string pattern = OnScreen(field.pattern);
      const char mark = pattern.empty() ? '9' : pattern[At(s.cursorCol - field.col)];
      if (mark != '9' && mark != 'A' && mark != 'X') return std::nullopt;
      return static_cast<int>(i);
    }
    return std::nullopt;
  }

  const Form& form_;
  MemoryConsole& mem_;
};

// The action: now and then SetText or GoToField with fuzzed arguments, each
// checked against what the form then holds; once the keys run out it ends
// the form, as validators may refuse for ever.
void AddKeyAction(Form& form, Reader& in, MemoryConsole& mem) {
  form.keyAction = [&in, &mem, fields = form.fields](const Key& key, FormControl& control) -> std::optional<Key> {
    if (mem.PendingKeys() == 0) control.EndForm(1);
    const int field = in.Below(static_cast<int>(fields.size()));
    const Field& place = fields[At(field)];
    switch (in.Below(8)) {
      case 0:
        if (Plain(place)) {
          const std::string text = RandomText(in, 40);
          control.SetText(field, text);
          std::string fitted = OnScreen(text).substr(0, At(place.length));
          fitted.erase(fitted.find_last_not_of(' ') + 1);
          if (OnScreen(control.FieldText(field)) != fitted) std::abort();
        }
        break;
      case 1:
        if (CursorMayEnter(place)) {
          const int before = control.CurrentField();
          const int position = 1 + in.Below(place.length);
          control.GoToField(field, position);
          const int now = control.CurrentField();
          if (now != before && now != field) std::abort();
          if (now == field && Plain(place) && control.CursorPosition() != position) std::abort();
        }
        break;
      case 2: return std::nullopt;
      default: break;
    }
    return key;
  };
}

// Thrown from the key wait to end a run whose form keeps waiting.
struct OutOfKeys {
  int waits;
};

void AddKeyHook(Form& form, Reader& in, MemoryConsole& mem) {
  form.keyHook = [&in, &mem, count = form.fields.size()](const Key& key, int field) -> std::optional<Key> {
    if (field < 0 || At(field) >= count) std::abort();
    if (mem.PendingKeys() == 0) return Key::Extended(scan::kCtrlF10);
    if (in.Below(8) == 0) return std::nullopt;
    return key;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  MemoryConsole mem(ConsoleSize::FollowView());
  Form form = RandomForm(in);
  // The hooks take their choices from a reader of their own, so that the
  // keys stay where the description ends.
  Reader choices{data, size, in.at};
  if (in.Below(2)) AddKeyAction(form, choices, mem);
  else if (in.Below(2)) AddKeyHook(form, choices, mem);
  std::vector<KeyReport> keys;
  std::vector<ScreenSize> sizes;
  while (!in.Done()) {
    if (in.Below(16) == 0) {
      keys.push_back(ExtendedKey(scan::kResize));
      sizes.push_back({20 + in.Below(120), 5 + in.Below(40)});
    } else {
      keys.push_back(RandomKey(in));
    }
  }
  mem.PushKeysAndResizes(keys, sizes);
  bool valid = true;
  try {
    CheckForm(form);
  } catch (const DescriptionError&) {
    valid = false;
  }
  FormCheck check(form, mem);
  if (!valid) {
    const std::string before = mem.ScreenText();
    try {
      RunForm(mem.GetConsole(), form);
    } catch (const DescriptionError&) {
      if (mem.ScreenText() != before || mem.PresentCount() != 0) std::abort();
      return 0;
    }
    std::abort();
  }
  // Without the action, a field the user has not made acceptable (a range,
  // a validator) keeps the form waiting once the keys run out, as it
  // should: a few of the console's fallback keys show that the form stays
  // sound, and the run ends there.
  int waitsWithoutKeys = 0;
  mem.SetKeyWaitHook([&] {
    check.WhileWaiting();
    if (mem.PendingKeys() == 0 && ++waitsWithoutKeys > 20 && !form.keyAction) throw OutOfKeys{waitsWithoutKeys};
  });
  try {
    check.AtTheEnd(RunForm(mem.GetConsole(), form));
  } catch (const OutOfKeys&) {
  }
  return 0;
}
