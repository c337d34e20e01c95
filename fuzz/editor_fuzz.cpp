// SPDX-License-Identifier: MIT
// The editor on random valid descriptions and random key reports, by its
// first byte either
// - FieldEditor on a field table: after every key every text is exactly as
//   long as its field, the cursor is inside the current field and the field
//   cells show their texts in the edit colours; or
// - RunForm on fields of every kind (choices, patterns, ranges, read-only,
//   disabled, hidden): after every key the cursor is on a cell of a field it
//   may enter that takes input, each choice field shows one of its choices,
//   each pattern its literals; at the end each choice comes back as one of
//   its choices.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/editor/field_editor.hpp>
#include <fieldedit/editor/form.hpp>

using namespace fieldedit;

namespace {

using Next = std::function<int()>;

const std::vector<std::string> kChoices = {"Post", "Courier", "Express", "Pick-up"};
const std::vector<std::string> kPatterns = {"99.99.9999", "(999) 999-9999", "AA-XX", "99:99"};

std::size_t At(int i) { return static_cast<std::size_t>(i); }

std::string CellsOf(const ScreenState& s, const Field& field) {
  std::string cells;
  for (int c = 0; c < field.length; ++c) cells += static_cast<char>(s.At(field.row, field.col + c).code);
  return cells;
}

// One field of a random kind on the row; the first field is always editable.
Field RandomField(const Next& next, int row, bool first) {
  Field field;
  field.row = row;
  const int kind = next() % 5;
  field.length = 1 + next() % 30;
  if (kind == 1) {
    field.choices = kChoices;
    field.length = std::max(field.length, 7);
    field.text = kChoices[At(next() % 4)];
  } else if (kind == 2) {
    field.pattern = kPatterns[At(next() % 4)];
    field.length = static_cast<int>(field.pattern.size());
    field.literalsInText = next() % 2 == 0;
  } else if (kind == 3) {
    field.range = NumberRange{next() % 3, -50.0, 500.0};
  }
  if (field.choices.empty() && kind != 2) field.text = std::string(At(next() % 40), static_cast<char>(32 + next() % 95));
  field.col = 1 + next() % (81 - field.length);
  if (!first) field.access = static_cast<Access>(next() % 5);
  field.escLocked = next() % 4 != 0;
  if (next() % 3 == 0)
    field.validate = [](const std::string& text) -> std::optional<std::string> {
      if (text.find('!') == std::string::npos) return std::nullopt;
      return "no !";
    };
  return field;
}

bool CursorTakesInput(const Form& form, const ScreenState& s) {
  for (const Field& field : form.fields) {
    if (field.access != Access::Editable && field.access != Access::ReadOnly) continue;
    if (s.cursorRow != field.row || s.cursorCol < field.col || s.cursorCol >= field.col + field.length) continue;
    const int cell = s.cursorCol - field.col;
    return field.pattern.empty() || field.pattern[At(cell)] == '9' || field.pattern[At(cell)] == 'A' ||
           field.pattern[At(cell)] == 'X';
  }
  return false;
}

bool ShowsItsKind(const Field& field, const ScreenState& s) {
  if (field.access == Access::Hidden) return true;
  const std::string cells = CellsOf(s, field);
  if (!field.choices.empty())
    return std::any_of(kChoices.begin(), kChoices.end(), [&](const std::string& choice) {
      return cells == (choice + std::string(At(field.length), ' ')).substr(0, At(field.length));
    });
  for (std::size_t i = 0; i < field.pattern.size(); ++i) {
    const char p = field.pattern[i];
    if (p != '9' && p != 'A' && p != 'X' && cells[i] != p) return false;
  }
  return true;
}

void FuzzForm(const Next& next, MemoryConsole& mem, const std::function<bool()>& moreKeys) {
  Form form;
  form.messageRow = 25;
  form.validateGoingBack = next() % 2 == 0;
  const int count = 1 + next() % 12;
  for (int i = 0; i < count; ++i) form.fields.push_back(RandomField(next, 2 * i + 1, i == 0));
  // Validators may refuse for ever: once the script has run out, the key
  // action ends the form.
  form.keyAction = [&mem](const Key& key, FormControl& control) -> std::optional<Key> {
    if (mem.PendingKeys() == 0) control.EndForm(1);
    return key;
  };
  mem.SetKeyWaitHook([&] {
    const ScreenState& s = mem.GetConsole().Screen();
    if (!s.cursorVisible || !CursorTakesInput(form, s)) std::abort();
    for (const Field& field : form.fields)
      if (!ShowsItsKind(field, s)) std::abort();
  });
  while (moreKeys()) {
    const int a = next(), b = next();
    mem.PushKey(a % 3 == 0 ? ExtendedKey(b) : CharKey(b));
  }
  const FormResult result = RunForm(mem.GetConsole(), form);
  for (int i = 0; i < count; ++i) {
    const Field& field = form.fields[At(i)];
    if (!field.choices.empty() && std::find(kChoices.begin(), kChoices.end(), result.texts[At(i)]) == kChoices.end())
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t at = 0;
  auto next = [&] { return at < size ? data[at++] : 0; };
  MemoryConsole mem;
  if (next() % 2 == 1) {
    FuzzForm(next, mem, [&] { return at < size; });
    return 0;
  }
  ConsoleBinding binding(mem.GetConsole());
  editFg = 7;
  editBg = 1;
  // One field per row keeps fields apart, so each cell belongs to one field.
  const int count = 1 + next() % 12;
  Table<Int> row(0, count), col(0, count), len(0, count), kind(0, count), esc(0, count);
  Table<Text> item(0, count);
  for (int i = 1; i <= count; ++i) {
    row(i) = static_cast<Int>(2 * i);
    len(i) = static_cast<Int>(1 + next() % 80);
    col(i) = static_cast<Int>(1 + next() % (81 - len(i)));
    kind(i) = static_cast<Int>(next() % 4);
    esc(i) = static_cast<Int>(next() % 4 == 0 ? 0 : 1);
    item(i) = Text(next() % 90, static_cast<char>(32 + next() % 95));
  }
  mem.SetKeyWaitHook([&] {
    const ScreenState& s = mem.GetConsole().Screen();
    bool inField = false;
    for (int i = 1; i <= count; ++i) {
      if (static_cast<int>(item(i).size()) != len(i)) std::abort();
      for (int c = 0; c < len(i); ++c) {
        const Cell cell = s.At(row(i), col(i) + c);
        if (cell.code != static_cast<unsigned char>(item(i)[static_cast<std::size_t>(c)]) || cell.attr != 0x17)
          std::abort();
      }
      inField |= s.cursorRow == row(i) && s.cursorCol >= col(i) && s.cursorCol < col(i) + len(i);
    }
    if (!inField || !s.cursorVisible) std::abort();
  });
  while (at < size) {
    const int a = next(), b = next();
    mem.PushKey(a % 3 == 0 ? ExtendedKey(b) : CharKey(b));
  }
  FieldEditor(row, col, static_cast<Int>(count), esc, item, len, kind);
  return 0;
}
