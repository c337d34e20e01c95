// SPDX-License-Identifier: MIT
#include <fieldedit/console/console.hpp>

#include <algorithm>
#include <atomic>

#include <fieldedit/console/error.hpp>

namespace fieldedit {
namespace {

Console* activeConsole = nullptr;

void RefuseUnless(bool ok, const char* operation) {
  if (!ok) Refuse(ErrorKind::IllegalFunctionCall, operation);
}

constexpr int kPastRowEnd = kCols + 1;

bool IsControlCode(std::uint8_t code) { return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31); }

std::atomic<std::uint32_t> consolesMade{0};

}  // namespace

Console::Console(ConsoleBackend& backend) : backend_(backend) { screen_.consoleId = ++consolesMade; }

void Console::Locate(int row, int col) {
  RefuseUnless(row >= 1 && row <= kRows && col >= 1 && col <= kCols, "Locate");
  screen_.cursorRow = row;
  screen_.cursorCol = col;
}

void Console::HideCursor() { screen_.cursorVisible = false; }

void Console::ShowCursor(int first, int last) {
  RefuseUnless(first >= 0 && first <= 31 && last >= 0 && last <= 31, "ShowCursor");
  screen_.cursorFirst = first;
  screen_.cursorLast = last;
  screen_.cursorVisible = true;
}

void Console::SetColours(int fg, int bg) {
  RefuseUnless(fg >= 0 && fg <= 31 && bg >= 0 && bg <= 15, "SetColours");
  screen_.attr = static_cast<std::uint8_t>((bg % 8) * 16 + fg % 16 + (fg >= 16 ? 128 : 0));
}

void Console::ClearScreen() {
  screen_.cells.fill(Cell{' ', screen_.attr});
  for (auto& writes : screen_.rowWrites) ++writes;
  screen_.cursorRow = 1;
  screen_.cursorCol = 1;
  ++screen_.clearCount;
}

void Console::Write(const Text& text) { WriteText(text, Controls::Act); }

void Console::WriteLine(const Text& text) {
  WriteText(text, Controls::Act);
  LineEnd();
}

void Console::WriteGlyphs(const Text& text) { WriteText(text, Controls::Show); }

void Console::WriteText(const Text& text, Controls controls) {
  // A text that does not fit in the rest of the row starts on the next one.
  const int col = screen_.cursorCol;
  if (col > 1 && static_cast<int>(text.size()) > kPastRowEnd - col) LineEnd();
  for (const char ch : text) PutChar(static_cast<std::uint8_t>(ch), controls);
}

void Console::PutChar(std::uint8_t code, Controls controls) {
  if (controls == Controls::Show || !IsControlCode(code)) {
    PutGlyph(code);
    return;
  }
  switch (code) {
    case 7: Beep(); break;
    case 9: Tab(); break;
    case 10:
    case 13: LineEnd(); break;
    case 11:
      screen_.cursorRow = 1;
      screen_.cursorCol = 1;
      break;
    case 12: ClearScreen(); break;
    case 28: MoveBy(0, 1); break;
    case 29: MoveBy(0, -1); break;
    case 30: MoveBy(-1, 0); break;
    case 31: MoveBy(1, 0); break;
    default: break;
  }
}

void Console::PutGlyph(std::uint8_t code) {
  // After column 80 the cursor waits past the row's end: only the next
  // character makes the line end, so writing row 25, column 80 never scrolls.
  if (screen_.cursorCol == kPastRowEnd) LineEnd();
  screen_.At(screen_.cursorRow, screen_.cursorCol) = Cell{code, screen_.attr};
  ++screen_.rowWrites[static_cast<std::size_t>(screen_.cursorRow - 1)];
  ++screen_.cursorCol;
}

void Console::Tab() {
  do {
    PutGlyph(' ');
  } while (screen_.cursorCol <= kCols && (screen_.cursorCol - 1) % 8 != 0);
}

void Console::MoveBy(int rows, int cols) {
  screen_.cursorRow = std::clamp(screen_.cursorRow + rows, 1, kRows);
  screen_.cursorCol = std::clamp(std::min(screen_.cursorCol, kCols) + cols, 1, kCols);
}

void Console::LineEnd() {
  // Row 25 never scrolls: a line end from row 24 or 25 scrolls rows 1..24 and
  // leaves the cursor on row 24.
  screen_.cursorCol = 1;
  if (screen_.cursorRow < kRows - 1) {
    ++screen_.cursorRow;
    return;
  }
  auto rowStart = [&](int row) { return screen_.cells.begin() + (row - 1) * kCols; };
  std::copy(rowStart(2), rowStart(kRows), rowStart(1));
  std::fill(rowStart(kRows - 1), rowStart(kRows), Cell{' ', screen_.attr});
  for (int row = 1; row < kRows; ++row) ++screen_.rowWrites[static_cast<std::size_t>(row - 1)];
  screen_.cursorRow = kRows - 1;
}

int Console::CellChar(int row, int col) const {
  RefuseUnless(row >= 1 && row <= kRows && col >= 1 && col <= kCols, "CellChar");
  const int code = screen_.At(row, col).code;
  return code == 0 ? ' ' : code;
}

int Console::CellAttr(int row, int col) const {
  RefuseUnless(row >= 1 && row <= kRows && col >= 1 && col <= kCols, "CellAttr");
  return screen_.At(row, col).attr;
}

KeyReport Console::InKey() {
  backend_.PresentBeforeKeyWait(screen_);
  return backend_.ReadKey(false);
}

KeyReport Console::NextKeyReport() {
  backend_.PresentBeforeKeyWait(screen_);
  return backend_.ReadKey(true);
}

Text Console::WaitKey() { return NextKeyReport().substr(0, 1); }

void Console::Beep() {
  Flush();
  backend_.Bell();
}

void Console::DiscardTypeAhead() { backend_.DiscardTypeAhead(); }

void Console::Flush() { backend_.Present(screen_); }

Console& ActiveConsole() {
  if (!activeConsole) throw std::logic_error("fieldedit: no console is bound; create a ConsoleBinding first");
  return *activeConsole;
}

ConsoleBinding::ConsoleBinding(Console& console) : previous_(activeConsole) { activeConsole = &console; }
ConsoleBinding::~ConsoleBinding() { activeConsole = previous_; }

}  // namespace fieldedit
