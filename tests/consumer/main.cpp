// SPDX-License-Identifier: MIT
// Uses the installed library headlessly: a form on the in-memory console, in
// the program's colours, and a refusal caught as the library's exception;
// then a form (written with designated initialisers) and a question as
// values on a second console of its own.
#include <cstdio>
#include <fieldedit/fieldedit.hpp>

int main() {
  using namespace fieldedit;
  MemoryConsole mem;
  ConsoleBinding binding(mem.GetConsole());
  editFg = 14;  // one copy of the shared settings, also with shared libraries
  editBg = 2;
  Table<Int> row(0, 1), col(0, 1), len(0, 1), kind(0, 1), esc(0, 1);
  Table<Text> item(0, 1);
  row(1) = 5;
  col(1) = 10;
  len(1) = 8;
  mem.PushText("hello");
  mem.PushKey(CharKey(13));
  FieldEditor(row, col, 1, esc, item, len, kind);
  const bool edited = item(1) == "hello" && mem.GetConsole().CellChar(5, 10) == 'h' &&
                      mem.GetConsole().CellAttr(5, 10) == 0x2e;
  Table<Text> lines(0, 3);
  lines(2) = item(1);
  mem.PushKey(CharKey(' '));
  PopUpWindow(4, 6, 8, 30, 15, 4, lines, 1);
  bool refused = false;
  try {
    mem.GetConsole().Locate(0, 1);
  } catch (const ConsoleError& error) {
    refused = error.Kind() == ErrorKind::IllegalFunctionCall;
  }
  MemoryConsole other;
  const Form form{.fields = {Field{.row = 3, .col = 4, .length = 6, .mask = '*'}}};
  other.PushText("pw");
  other.PushKeys({CharKey(13), CharKey('y')});
  const FormResult result = RunForm(other.GetConsole(), form);
  const bool masked = other.GetConsole().CellChar(3, 4) == '*' && result.texts[0] == "pw";
  const bool asked = AskYesNo(other.GetConsole(), "Keep it?");
  const bool ok = edited && !lines.Exists() && refused && masked && asked && result.ending == Ending::Normal;
  std::puts(ok ? "consumer: ok" : "consumer: wrong result");
  return ok ? 0 : 1;
}
