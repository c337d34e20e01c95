// SPDX-License-Identifier: MIT
#include <fieldedit/windows/windows_console.hpp>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/keys.hpp>

namespace fieldedit {
namespace {

// The code page byte-wise output would use, so that anything written around
// the model shows the same glyphs.
constexpr UINT kPcCodePage = 437;

// What the console was like before the backend took it, kept where the
// control handler, the exception filter and the exit hooks can reach it. They
// may run on another thread (the control handler always does), so the one
// that gives the console back first wins.
struct SavedConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
  SHORT lastRow = 0;  // buffer row of the model's last row
  std::atomic<bool> taken{false};
};

SavedConsole saved;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
std::terminate_handler previousTerminate = nullptr;

void GiveBack() {
  if (!saved.taken.exchange(false)) return;
  // The line under the screen, as a program that ends leaves its last line.
  SetConsoleCursorPosition(saved.output, COORD{0, saved.lastRow});
  DWORD written = 0;
  WriteConsoleW(saved.output, L"\r\n", 2, &written, nullptr);
  CONSOLE_CURSOR_INFO cursor = saved.cursor;
  cursor.bVisible = TRUE;
  SetConsoleCursorInfo(saved.output, &cursor);
  SetConsoleMode(saved.input, saved.inputMode);
  SetConsoleMode(saved.output, saved.outputMode);
  SetConsoleCP(saved.inputCodePage);
  SetConsoleOutputCP(saved.outputCodePage);
}

// The key Ctrl C, pressed and released, put into the console's input.
bool TypeCtrlC() {
  INPUT_RECORD press[2]{};
  for (INPUT_RECORD& record : press) {
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = 'C';
    record.Event.KeyEvent.wVirtualScanCode = 0x2E;
    record.Event.KeyEvent.uChar.UnicodeChar = 3;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  }
  press[0].Event.KeyEvent.bKeyDown = TRUE;
  DWORD written = 0;
  return WriteConsoleInputW(saved.input, press, 2, &written) && written == 2;
}

// Ctrl C while the program holds the console is the key, as the input mode it
// sets says; a console that raises the event for it all the same (Wine's in
// a terminal, where the terminal's Ctrl C is a signal) gets the key put into
// its input instead. Ctrl Break, closing the window, logging off, and Ctrl C
// once the console is given back: the console is given back, then the next
// handler (in the end the system's) ends the process.
BOOL WINAPI OnControl(DWORD event) {
  if (event == CTRL_C_EVENT && saved.taken && TypeCtrlC()) return TRUE;
  GiveBack();
  return FALSE;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  GiveBack();
  return previousFilter ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void OnTerminate() {
  GiveBack();
  if (previousTerminate) previousTerminate();
  std::abort();
}

void InstallExitHooks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(OnControl, TRUE);
  previousFilter = SetUnhandledExceptionFilter(OnUnhandledException);
  previousTerminate = std::set_terminate(OnTerminate);
  std::atexit(GiveBack);
}

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

HANDLE OpenConsole(const wchar_t* name) {
  const HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) Fail("no console to show the screen on");
  return handle;
}

int ModifiersOf(DWORD state) {
  int modifiers = 0;
  if (state & SHIFT_PRESSED) modifiers |= modifier::kShift;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) modifiers |= modifier::kCtrl;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) modifiers |= modifier::kAlt;
  // AltGr arrives as Right Alt with Left Ctrl; what it types is a character.
  if ((state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED)) modifiers &= ~(modifier::kCtrl | modifier::kAlt);
  return modifiers;
}

// The keys named by their PC scan code: the console reports the same codes,
// for the grey keys (flagged as enhanced) as for the keypad's.
NamedKey NamedKeyOfScan(WORD scanCode) {
  switch (scanCode) {
    case 0x47: return NamedKey::Home;
    case 0x48: return NamedKey::Up;
    case 0x49: return NamedKey::PgUp;
    case 0x4B: return NamedKey::Left;
    case 0x4D: return NamedKey::Right;
    case 0x4F: return NamedKey::End;
    case 0x50: return NamedKey::Down;
    case 0x51: return NamedKey::PgDn;
    case 0x52: return NamedKey::Ins;
    case 0x53: return NamedKey::Del;
    case 0x57: return NamedKey::F11;
    case 0x58: return NamedKey::F12;
    default: break;
  }
  if (scanCode >= 0x3B && scanCode <= 0x44)
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + scanCode - 0x3B);
  return NamedKey::None;
}

// The character a key stands for in Ctrl and Alt combinations, by its
// virtual key, since the console gives no character (or a control code) for
// them; 0 for any other key.
int CombinationCode(WORD virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 'a';
  if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
  switch (virtualKey) {
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PLUS: return '=';
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    default: return 0;
  }
}

// A character of the code page is its code; any other goes on as its UTF-8.
// One past U+FFFF comes as two UTF-16 halves in two events: the first is
// kept until the second completes it (a half alone is no key).
std::optional<KeyReport> CharacterOf(wchar_t character, char32_t& highHalf) {
  const char32_t unit = static_cast<char32_t>(character);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    highHalf = unit;
    return std::nullopt;
  }
  const char32_t high = std::exchange(highHalf, 0);
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (high == 0) return std::nullopt;
    return EncodeUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
  }
  if (character == 0) return std::nullopt;
  if (character < 128) return CharKey(character);
  if (const std::uint8_t code = UnicodeToCp437High(unit)) return CharKey(code);
  if (unit < 0xA0) return ExtendedKey(scan::kLacksGlyph);  // a C1 control
  return EncodeUtf8(unit);
}

// The report of one key event; none for a key release or a modifier alone.
// A character typed as Alt and keypad digits comes with the release of Alt.
std::optional<KeyReport> KeyReportOf(const KEY_EVENT_RECORD& key, char32_t& highHalf) {
  const wchar_t character = key.uChar.UnicodeChar;
  if (!key.bKeyDown) return key.wVirtualKeyCode == VK_MENU ? CharacterOf(character, highHalf) : std::nullopt;
  const int modifiers = ModifiersOf(key.dwControlKeyState);
  // A keypad key with Num Lock on types its digit; without, it is named.
  if (character == 0) {
    if (const auto named = NamedKeyReport(NamedKeyOfScan(key.wVirtualScanCode), modifiers)) return named;
  }
  const int code = CombinationCode(key.wVirtualKeyCode);
  const bool combination = (modifiers & (modifier::kCtrl | modifier::kAlt)) || (code == 9 && modifiers);
  // Wine's console in a terminal gives Esc no character: such a key goes by its virtual key.
  const bool withoutCharacter = character == 0 && code < ' ';
  if ((combination || withoutCharacter) && code != 0) {
    if (const auto report = CharacterKeyReport(code, modifiers)) return report;
  }
  return CharacterOf(character, highHalf);
}

// A cursor of first..last scan lines, as the part of an eight-line cell the
// console fills: 6..7 a line at the bottom, 4..7 half, 0..7 the whole cell.
DWORD CursorSize(int first, int last) {
  if (last < first) return 100;
  return static_cast<DWORD>(std::clamp((std::min(last, 7) - std::min(first, 7) + 1) * 100 / 8, 1, 100));
}

// A cell holds one UTF-16 unit: a character outside the code page shows as
// itself when it is one, else as U+FFFD; a wide one takes its two cells as the
// console's leading and trailing halves.
CHAR_INFO CharInfoOf(const Cell& cell) {
  CHAR_INFO info{};
  info.Attributes = cell.attr;
  if (cell.character == 0) {
    info.Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell.code));
    return info;
  }
  if (cell.part == CellPart::WideRight) {
    info.Attributes |= COMMON_LVB_TRAILING_BYTE;
    return info;
  }
  if (cell.part == CellPart::WideLeft) info.Attributes |= COMMON_LVB_LEADING_BYTE;
  info.Char.UnicodeChar = static_cast<WCHAR>(cell.character < 0x10000 ? cell.character : 0xFFFD);
  return info;
}

}  // namespace

WindowsConsole::WindowsConsole() : input_(OpenConsole(L"CONIN$")), output_(OpenConsole(L"CONOUT$")) {
  try {
    TakeOver();
  } catch (...) {
    GiveBack();
    CloseHandle(input_);
    CloseHandle(output_);
    throw;
  }
}

void WindowsConsole::TakeOver() {
  saved.input = input_;
  saved.output = output_;
  if (!GetConsoleMode(input_, &saved.inputMode) || !GetConsoleMode(output_, &saved.outputMode) ||
      !GetConsoleCursorInfo(output_, &saved.cursor))
    Fail("cannot read the console's settings");
  saved.inputCodePage = GetConsoleCP();
  saved.outputCodePage = GetConsoleOutputCP();
  FindOrigin();
  InstallExitHooks();
  saved.taken = true;
  // Ctrl C is a key like any other (Ctrl Break still reaches the handler);
  // no line editing or echo, and a window size change comes as an event.
  if (!SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS) ||
      !SetConsoleMode(output_, ENABLE_PROCESSED_OUTPUT) || !SetConsoleCP(kPcCodePage) ||
      !SetConsoleOutputCP(kPcCodePage))
    Fail("cannot set the console up");
}

WindowsConsole::~WindowsConsole() {
  Restore();
  CloseHandle(input_);
  CloseHandle(output_);
}

void WindowsConsole::Restore() { GiveBack(); }

// The model sits where the window shows the buffer; a buffer too small for
// the model there is made large enough. The window's size is the view's.
void WindowsConsole::FindOrigin() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) Fail("cannot read the console's screen buffer");
  originRow_ = info.srWindow.Top;
  originCol_ = info.srWindow.Left;
  view_ = {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
  const COORD needed{static_cast<SHORT>(std::max<int>(info.dwSize.X, originCol_ + size_.cols)),
                     static_cast<SHORT>(std::max<int>(info.dwSize.Y, originRow_ + size_.rows))};
  if ((needed.X != info.dwSize.X || needed.Y != info.dwSize.Y) && !SetConsoleScreenBufferSize(output_, needed))
    Fail("cannot make the console's screen buffer as large as the screen");
  saved.lastRow = static_cast<SHORT>(originRow_ + size_.rows - 1);
}

// A screen of another size than the one shown: the buffer is made large
// enough for it and every cell is shown again.
void WindowsConsole::TakeSize(const ScreenState& screen) {
  if (screen.Size() == size_) return;
  size_ = screen.Size();
  shown_.assign(screen.cells.size(), Cell{});
  FindOrigin();
  repaint_ = true;
}

// Before the first clear only the cells the program wrote are shown, so the
// screen keeps what it showed before the program started.
void WindowsConsole::Present(const ScreenState& screen) {
  lastScreen_ = &screen;
  TakeSize(screen);
  const bool everything = repaint_ && screen.clearCount > 0;
  for (int row = 1; row <= size_.rows; ++row) PresentRow(screen, row, everything);
  repaint_ = false;
  PresentCursor(screen);
}

// Writes the run of the row from its first to its last changed cell.
void WindowsConsole::PresentRow(const ScreenState& screen, int row, bool everything) {
  const auto rowStart = static_cast<std::size_t>((row - 1) * size_.cols);
  int first = size_.cols, last = -1;
  for (int col = 0; col < size_.cols; ++col) {
    if (everything ||
        screen.cells[rowStart + static_cast<std::size_t>(col)] != shown_[rowStart + static_cast<std::size_t>(col)]) {
      first = std::min(first, col);
      last = col;
    }
  }
  if (last < first) return;
  std::vector<CHAR_INFO> run;
  for (int col = first; col <= last; ++col) {
    const Cell& cell = screen.cells[rowStart + static_cast<std::size_t>(col)];
    run.push_back(CharInfoOf(cell));
    shown_[rowStart + static_cast<std::size_t>(col)] = cell;
  }
  const auto top = static_cast<SHORT>(originRow_ + row - 1);
  SMALL_RECT area{static_cast<SHORT>(originCol_ + first), top, static_cast<SHORT>(originCol_ + last), top};
  if (!WriteConsoleOutputW(output_, run.data(), COORD{static_cast<SHORT>(run.size()), 1}, COORD{0, 0}, &area))
    Fail("cannot write to the console");
}

void WindowsConsole::PresentCursor(const ScreenState& screen) {
  const COORD at{static_cast<SHORT>(originCol_ + std::min(screen.cursorCol, size_.cols) - 1),
                 static_cast<SHORT>(originRow_ + screen.cursorRow - 1)};
  CONSOLE_CURSOR_INFO cursor{CursorSize(screen.cursorFirst, screen.cursorLast), screen.cursorVisible ? TRUE : FALSE};
  if (!SetConsoleCursorPosition(output_, at) || !SetConsoleCursorInfo(output_, &cursor))
    Fail("cannot place the console's cursor");
}

void WindowsConsole::Bell() {
  DWORD written = 0;
  WriteConsoleW(output_, L"\a", 1, &written, nullptr);
}

KeyReport WindowsConsole::ReadKey(bool wait) {
  while (pending_.empty()) {
    if (!wait && PendingEvents() == 0) return {};
    TakeEvent();
  }
  KeyReport report = pending_.front();
  pending_.pop_front();
  return report;
}

unsigned long WindowsConsole::PendingEvents() {
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(input_, &count)) Fail("cannot read the console's keyboard");
  return count;
}

// Reads one input event: a key becomes as many reports as it repeated; a new
// buffer size moves the screen to where the window now is, shows it all and
// is reported as a resize (which a console that follows the window takes).
void WindowsConsole::TakeEvent() {
  INPUT_RECORD record{};
  DWORD read = 0;
  if (!ReadConsoleInputW(input_, &record, 1, &read)) Fail("cannot read the console's keyboard");
  if (read == 0) return;
  if (record.EventType == KEY_EVENT) {
    if (const auto report = KeyReportOf(record.Event.KeyEvent, highHalf_))
      pending_.insert(pending_.end(), std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1), *report);
  } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && lastScreen_) {
    FindOrigin();
    repaint_ = true;
    Present(*lastScreen_);
    pending_.push_back(ExtendedKey(scan::kResize));
  }
}

void WindowsConsole::DiscardTypeAhead() {
  FlushConsoleInputBuffer(input_);
  pending_.clear();
}

}  // namespace fieldedit
