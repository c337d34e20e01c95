// SPDX-License-Identifier: MIT
// FieldEditor on random valid field tables and random key reports: after
// every key every text is exactly as long as its field, the cursor is inside
// the current field and the field cells show their texts in the edit colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/editor/field_editor.hpp>

using namespace fieldedit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t at = 0;
  auto next = [&] { return at < size ? data[at++] : 0; };
  MemoryConsole mem;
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
