// SPDX-License-Identifier: MIT
#include <fieldedit/console/console.hpp>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>

namespace fieldedit {
namespace {

Console* activeConsole = nullptr;

void RefuseUnless(bool ok, const char* operation) {
  if (!ok) Refuse(ErrorKind::IllegalFunctionCall, operation);
}

bool IsControlCode(std::uint8_t code) { return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31); }

bool Within(ScreenSize size, ScreenSize smallest, ScreenSize largest) {
  return size.cols >= smallest.cols && size.rows >= smallest.rows && size.cols <= largest.cols &&
         size.rows <= largest.rows;
}

ScreenSize Clamped(ScreenSize size, ScreenSize smallest, ScreenSize largest) {
  return {std::clamp(size.cols, smallest.cols, largest.cols), std::clamp(size.rows, smallest.rows, largest.rows)};
}

ScreenSize Larger(ScreenSize a, ScreenSize b) { return {std::max(a.cols, b.cols), std::max(a.rows, b.rows)}; }

std::atomic<std::uint32_t> consolesMade{0};

}  // namespace

Cell CellOfCharacter(std::string_view character, std::uint8_t attr) {
  const CharacterId id = IdOfCharacter(character);
  if (id < kFirstClusterId)
    if (const int code = Cp437CodeOf(static_cast<char32_t>(id)); code >= 0)
      return Cell{static_cast<std::uint8_t>(code), attr};
  const CellPart part = CharacterWidth(character) == 2 ? CellPart::WideLeft : CellPart::Whole;
  return Cell{0, attr, part, id};
}

void AppendCellText(const Cell& cell, std::string& out) {
  if (cell.part == CellPart::WideRight) return;
  if (cell.character == 0)
    out += Cp437Utf8(cell.code);
  else
    AppendCharacter(cell.character, out);
}

void ScreenState::Resize(ScreenSize size) {
  std::vector<Cell> resized(static_cast<std::size_t>(size.cols * size.rows), Cell{' ', attr});
  for (int row = 1; row <= std::min(height_, size.rows); ++row)
    std::copy_n(&At(row, 1), std::min(width_, size.cols), &resized[static_cast<std::size_t>((row - 1) * size.cols)]);
  cells = std::move(resized);
  width_ = size.cols;
  height_ = size.rows;
  // A wide character the new right edge cuts in half is gone.
  for (int row = 1; row <= height_; ++row)
    if (At(row, width_).part == CellPart::WideLeft) At(row, width_) = Cell{' ', At(row, width_).attr};
  cursorRow = std::min(cursorRow, height_);
  cursorCol = std::min(cursorCol, width_);
  rowWrites.resize(static_cast<std::size_t>(height_));
  EveryRowWritten();
}

Console::Console(ConsoleBackend& backend, ConsoleSize size) : backend_(backend), sizing_(size) {
  screen_.consoleId = ++consolesMade;
  const ScreenSize checked = size.followsView ? size.minimum : size.size;
  if (!Within(checked, kSmallestScreen, kLargestScreen))
    throw std::invalid_argument("fieldedit: a console's size must be within 20 x 5 .. 1000 x 500");
  screen_.Resize(sizing_.followsView ? Clamped(sizing_.size, kSmallestScreen, kLargestScreen) : sizing_.size);
  if (sizing_.followsView) screen_.Resize(FollowedSize());
}

void Console::RemoveLayer(ScreenLayer& layer) {
  layers_.erase(std::remove(layers_.begin(), layers_.end(), &layer), layers_.end());
}

// The view's size, or the size so far when it is unknown, kept within the
// limits and never below what the program and its open layers need.
ScreenSize Console::FollowedSize() {
  ScreenSize needed = sizing_.minimum;
  for (const ScreenLayer* layer : layers_) needed = Larger(needed, layer->Needs());
  const ScreenSize view = backend_.ViewSize().value_or(Size());
  return Clamped(Larger(view, needed), kSmallestScreen, kLargestScreen);
}

// Open layers come off top first, the program draws its screen on the new
// size, and the layers go back on bottom first.
void Console::FollowView() {
  for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) (*layer)->Lift();
  screen_.Resize(FollowedSize());
  if (resizeHandler_) resizeHandler_(Size());
  for (ScreenLayer* layer : layers_) layer->Place();
}

// A resize report from the backend: a console that follows its view takes
// the new size and hands the report on; a fixed one drops it.
bool Console::TakeResize(const KeyReport& report) {
  if (!IsResizeReport(report)) return false;
  if (!sizing_.followsView) return true;
  FollowView();
  return false;
}

void Console::Locate(int row, int col) {
  RefuseUnless(row >= 1 && row <= Height() && col >= 1 && col <= Width(), "Locate");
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
  std::fill(screen_.cells.begin(), screen_.cells.end(), Cell{' ', screen_.attr});
  screen_.EveryRowWritten();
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
  if (col > 1 && static_cast<int>(text.size()) > Width() + 1 - col) LineEnd();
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

void Console::PutGlyph(std::uint8_t code) { Place(Cell{code, screen_.attr}); }

void Console::WriteCharacters(std::string_view utf8) {
  const int col = screen_.cursorCol;
  if (col > 1 && TextWidth(utf8) > Width() + 1 - col) LineEnd();
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t next = NextCharacter(utf8, at);
    WriteCharacter(utf8.substr(at, next - at));
    at = next;
  }
}

void Console::WriteCharacter(std::string_view character) {
  // ASCII, most of any text, is its own code.
  if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
    PutGlyph(static_cast<std::uint8_t>(character[0]));
    return;
  }
  const Cell cell = CellOfCharacter(character, screen_.attr);
  if (cell.part != CellPart::WideLeft) {
    Place(cell);
    return;
  }
  // Both halves go on one row: in the last column the character starts the next.
  if (screen_.cursorCol >= Width()) LineEnd();
  Place(cell);
  Place(Cell{0, screen_.attr, CellPart::WideRight, 0});
}

// After the last column the cursor waits past the row's end: only the next
// character makes the line end, so writing the last cell never scrolls.
void Console::Place(const Cell& cell) {
  if (screen_.cursorCol == Width() + 1) LineEnd();
  KeepWhole(screen_.cursorRow, screen_.cursorCol);
  screen_.At(screen_.cursorRow, screen_.cursorCol) = cell;
  screen_.RowWritten(screen_.cursorRow);
  ++screen_.cursorCol;
}

// A cell about to be written over that holds half of a wide character takes
// the other half with it, as a terminal does.
void Console::KeepWhole(int row, int col) {
  const Cell& old = screen_.At(row, col);
  if (old.part == CellPart::Whole) return;
  const int other = old.part == CellPart::WideLeft ? col + 1 : col - 1;
  if (other >= 1 && other <= Width()) screen_.At(row, other) = Cell{' ', old.attr};
}

Cell Console::CellAt(int row, int col) const {
  RefuseUnless(row >= 1 && row <= Height() && col >= 1 && col <= Width(), "CellAt");
  return screen_.At(row, col);
}

void Console::PutCellCharacter(const Cell& cell) {
  if (screen_.cursorCol == Width() + 1) LineEnd();
  Cell placed = cell;
  placed.attr = screen_.attr;
  screen_.At(screen_.cursorRow, screen_.cursorCol) = placed;
  screen_.RowWritten(screen_.cursorRow);
  ++screen_.cursorCol;
}

std::pair<int, int> Console::WholeCharacters(int row, int first, int last) const {
  RefuseUnless(row >= 1 && row <= Height() && first >= 1 && last <= Width(), "WholeCharacters");
  if (first > 1 && screen_.At(row, first).part == CellPart::WideRight) --first;
  if (last < Width() && screen_.At(row, last).part == CellPart::WideLeft) ++last;
  return {first, last};
}

void Console::Tab() {
  do {
    PutGlyph(' ');
  } while (screen_.cursorCol <= Width() && (screen_.cursorCol - 1) % 8 != 0);
}

void Console::MoveBy(int rows, int cols) {
  screen_.cursorRow = std::clamp(screen_.cursorRow + rows, 1, Height());
  screen_.cursorCol = std::clamp(std::min(screen_.cursorCol, Width()) + cols, 1, Width());
}

void Console::LineEnd() {
  // The last row never scrolls: a line end from either of the last two rows
  // scrolls the rows above the last and leaves the cursor on the one before it.
  const int rows = Height();
  screen_.cursorCol = 1;
  if (screen_.cursorRow < rows - 1) {
    ++screen_.cursorRow;
    return;
  }
  auto rowStart = [&](int row) { return screen_.cells.begin() + (row - 1) * Width(); };
  std::copy(rowStart(2), rowStart(rows), rowStart(1));
  std::fill(rowStart(rows - 1), rowStart(rows), Cell{' ', screen_.attr});
  screen_.EveryRowWritten(rows - 1);
  screen_.cursorRow = rows - 1;
}

int Console::CellChar(int row, int col) const {
  RefuseUnless(row >= 1 && row <= Height() && col >= 1 && col <= Width(), "CellChar");
  const int code = screen_.At(row, col).code;
  return code == 0 ? ' ' : code;
}

int Console::CellAttr(int row, int col) const {
  RefuseUnless(row >= 1 && row <= Height() && col >= 1 && col <= Width(), "CellAttr");
  return screen_.At(row, col).attr;
}

KeyReport Console::InKey() {
  backend_.PresentBeforeKeyWait(screen_);
  KeyReport report = backend_.ReadKey(false);
  return TakeResize(report) ? KeyReport() : report;
}

KeyReport Console::NextKeyReport() {
  for (;;) {
    backend_.PresentBeforeKeyWait(screen_);
    KeyReport report = backend_.ReadKey(true);
    if (!TakeResize(report)) return report;
  }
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
