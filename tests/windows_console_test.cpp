// SPDX-License-Identifier: MIT
// The Windows console backend on a real console: key events written into the
// console's own input with WriteConsoleInputW come back as PC key reports, and
// the cells the demonstration draws are read back with ReadConsoleOutputW.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/windows/windows_console.hpp>
#include <fieldedit/windows/windows_session.hpp>

#include "demonstration.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

// These names reach the console itself even when the standard streams are redirected. Read and
// write access are both asked for, since the helpers below read and change either side, and
// sharing lets other handles to the same console stay open. Failure gives INVALID_HANDLE_VALUE,
// not null.
HANDLE Open(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

// The console as a user at the keyboard and in front of the window meets it,
// through handles of its own.
class ConsoleUser {
 public:
  ConsoleUser() : input_(Open(L"CONIN$")), output_(Open(L"CONOUT$")) {}
  ~ConsoleUser() {
    CloseHandle(input_);
    CloseHandle(output_);
  }
  // A copy would close the same two handles a second time.
  ConsoleUser(const ConsoleUser&) = delete;
  ConsoleUser& operator=(const ConsoleUser&) = delete;

  // The constructor does not throw when a handle cannot be opened, so this has to be asked before
  // the other methods are used.
  bool Usable() const { return input_ != INVALID_HANDLE_VALUE && output_ != INVALID_HANDLE_VALUE; }

  // One key event as the console would queue it.
  void Send(const KEY_EVENT_RECORD& key) {
    // The record is a union behind a type tag: EventType tells the console which member to read.
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent = key;
    DWORD written = 0;
    WriteConsoleInputW(input_, &record, 1, &written);
  }
  // The key pressed and released.
  void Press(KEY_EVENT_RECORD key) {
    // The key is a copy, so the same record can be turned into its own release, with the same
    // codes, character and repeat count.
    Send(key);
    key.bKeyDown = FALSE;
    Send(key);
  }
  // The events carry a character and neither a virtual key nor a scan code, so the keyboard layout
  // plays no part.
  void Type(const std::wstring& text) {
    for (const wchar_t ch : text) Press(Key(0, 0, ch, 0));
  }

  // Makes the key-down record; a test that needs a release clears bKeyDown afterwards. A repeat
  // above 1 stands for a held key that the console has packed into one event.
  static KEY_EVENT_RECORD Key(WORD virtualKey, WORD scanCode, wchar_t character, DWORD state, WORD repeat = 1) {
    KEY_EVENT_RECORD key{};
    key.bKeyDown = TRUE;
    key.wRepeatCount = repeat;
    key.wVirtualKeyCode = virtualKey;
    key.wVirtualScanCode = scanCode;
    key.uChar.UnicodeChar = character;
    key.dwControlKeyState = state;
    return key;
  }

  void DropInput() { FlushConsoleInputBuffer(input_); }
  // Counts events of every type, not only keys, and gives 0 if the console cannot be asked.
  DWORD PendingInput() {
    DWORD count = 0;
    GetNumberOfConsoleInputEvents(input_, &count);
    return count;
  }

  // Something else writes into the buffer, as another program on the same
  // console may.
  void Scribble(int row, int col, wchar_t character) {
    // The attribute differs from the 0x07 of a cleared screen, so a later check can tell whether
    // colours were restored as well as characters.
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = character;
    cell.Attributes = 0x4F;
    // Rows and columns count from 1 as in the model, buffer coordinates from 0. With the origin at
    // 0,0, row 5 and column 6 become Y 4 and X 5.
    const COORD at{static_cast<SHORT>(origin_.X + col - 1), static_cast<SHORT>(origin_.Y + row - 1)};
    SMALL_RECT area{at.X, at.Y, at.X, at.Y};
    WriteConsoleOutputW(output_, &cell, COORD{1, 1}, COORD{0, 0}, &area);
  }
  // One more row in the buffer: the console reports the new size as an event.
  void GrowBuffer() {
    // Only the height of the buffer changes, not the window. Nothing takes the row away again, so
    // the buffer stays taller for the tests that follow.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output_, &info);
    SetConsoleScreenBufferSize(output_, COORD{info.dwSize.X, static_cast<SHORT>(info.dwSize.Y + 1)});
  }

  // The model's screen is where the window showed the buffer when the
  // backend started; it does not move during these tests.
  std::vector<CHAR_INFO> Row(int row) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output_, &info);
    std::vector<CHAR_INFO> cells(kCols);
    const auto y = static_cast<SHORT>(origin_.Y + row - 1);
    // The rectangle includes both its edges, hence the - 1 for the right one. In the result, index
    // 0 is column 1.
    SMALL_RECT area{origin_.X, y, static_cast<SHORT>(origin_.X + kCols - 1), y};
    ReadConsoleOutputW(output_, cells.data(), COORD{kCols, 1}, COORD{0, 0}, &area);
    return cells;
  }
  // Each cell adds exactly one wchar_t, so a position in the string is the column minus 1:
  // substr(4, 3) is columns 5 to 7.
  std::wstring RowText(int row) {
    std::wstring text;
    for (const CHAR_INFO& cell : Row(row)) text += cell.Char.UnicodeChar;
    return text;
  }
  // The newline between rows keeps a search from matching text that runs from the end of one row
  // into the next.
  std::wstring ScreenText() {
    std::wstring text;
    for (int row = 1; row <= kRows; ++row) text += RowText(row) + L"\n";
    return text;
  }
  WORD Attribute(int row, int col) { return Row(row)[static_cast<std::size_t>(col - 1)].Attributes; }
  CONSOLE_CURSOR_INFO Cursor() {
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(output_, &cursor);
    return cursor;
  }
  // The reverse of the sum in Scribble: a buffer position becomes a row and column counted from 1.
  COORD CursorAt() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output_, &info);
    return COORD{static_cast<SHORT>(info.dwCursorPosition.X - origin_.X + 1),
                 static_cast<SHORT>(info.dwCursorPosition.Y - origin_.Y + 1)};
  }
  DWORD InputMode() {
    DWORD mode = 0;
    GetConsoleMode(input_, &mode);
    return mode;
  }
  ScreenSize WindowSize() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output_, &info);
    // The window rectangle includes its edges too, so each size is the difference plus 1.
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
  }
  // Needed before any method that uses origin_. If the window has scrolled down the buffer, Top is
  // not 0, and reading from row 0 would find old output instead of the screen.
  void NoteOrigin() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output_, &info);
    origin_ = COORD{info.srWindow.Left, info.srWindow.Top};
  }

  // Waits for the screen to show what the check looks for: the program runs
  // on another thread and draws when it next waits for a key.
  ::testing::AssertionResult WaitFor(const std::function<bool()>& shown, const char* what) {
    // 1500 tries with 20 ms between them give up after 30 seconds at the earliest. The check comes
    // before the sleep, so a screen that is already right costs no time.
    for (int tries = 0; tries < 1500; ++tries) {
      if (shown()) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string screen;
    // The failure message is a narrow string, so characters outside ASCII show as question marks.
    for (const wchar_t ch : ScreenText()) screen += ch < 128 ? static_cast<char>(ch) : '?';
    return ::testing::AssertionFailure() << "never shown: " << what << "\n" << screen;
  }
  ::testing::AssertionResult WaitForText(int row, const std::wstring& text) {
    // The row is read afresh on each try, and the text may start in any column.
    return WaitFor([&] { return RowText(row).find(text) != std::wstring::npos; }, "a text on a row");
  }

 private:
  HANDLE input_;
  HANDLE output_;
  COORD origin_{0, 0};
};

class WindowsConsoleTest : public ::testing::Test {
 protected:
  // Without a console the test is skipped and its body does not run. The origin is noted before a
  // test creates its backend, and input left by an earlier test is dropped so that it cannot be
  // read as this one's.
  void SetUp() override {
    if (!user_.Usable()) GTEST_SKIP() << "no console";
    user_.NoteOrigin();
    user_.DropInput();
  }
  ConsoleUser user_;
};

struct KeyCase {
  const char* name;
  KEY_EVENT_RECORD key;
  std::vector<KeyReport> reports;  // what reading the keyboard gives, in order
};

using testing::PrintTo;

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture's.
class KeyEvents : public WindowsConsoleTest, public ::testing::WithParamInterface<KeyCase> {};

// Press sends a release as well, so the empty report at the end also shows that letting go of a
// key reports nothing. For a case with no reports, that last check is the whole test.
TEST_P(KeyEvents, ComeBackAsPcKeyReports) {
  WindowsConsole backend;
  Console console(backend);
  user_.Press(GetParam().key);
  for (const KeyReport& wanted : GetParam().reports) EXPECT_EQ(console.InKey(), wanted);
  EXPECT_EQ(console.InKey(), KeyReport{}) << "nothing more";
}

using K = ConsoleUser;
// ENHANCED_KEY marks the separate cursor and editing keys, as opposed to those on the keypad,
// which share their scan codes.
constexpr DWORD kLeftCtrl = LEFT_CTRL_PRESSED, kLeftAlt = LEFT_ALT_PRESSED, kGrey = ENHANCED_KEY;

// Several cases differ in one detail that decides the result. Keypad 7 and Home share scan code
// 0x47 and are told apart by virtual key and character. AltGr arrives as right Alt with left Ctrl
// and types its character, while right Alt alone makes an Alt key. Characters of code page 437
// come back as one byte, é as 130, and others as UTF-8, the euro sign as three bytes. One event
// with a repeat of 3 gives three reports.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEvents,
    ::testing::Values(
        KeyCase{"ctrl F3", K::Key(VK_F3, 0x3D, 0, kLeftCtrl), {ExtendedKey(scan::kCtrlF3)}},
        KeyCase{"ctrl F10", K::Key(VK_F10, 0x44, 0, kLeftCtrl), {ExtendedKey(scan::kCtrlF10)}},
        KeyCase{"F3", K::Key(VK_F3, 0x3D, 0, 0), {ExtendedKey(scan::kF3)}},
        KeyCase{"shift F12", K::Key(VK_F12, 0x58, 0, SHIFT_PRESSED), {ExtendedKey(scan::kShiftF12)}},
        KeyCase{"alt R", K::Key('R', 0x13, L'r', kLeftAlt), {ExtendedKey(scan::kAltR)}},
        KeyCase{"alt R with no character", K::Key('R', 0x13, 0, RIGHT_ALT_PRESSED), {ExtendedKey(scan::kAltR)}},
        KeyCase{"alt 5", K::Key('5', 0x06, 0, kLeftAlt), {ExtendedKey(scan::kAlt5)}},
        KeyCase{"ins", K::Key(VK_INSERT, 0x52, 0, kGrey), {ExtendedKey(scan::kIns)}},
        KeyCase{"esc", K::Key(VK_ESCAPE, 0x01, 27, 0), {CharKey(27)}},
        KeyCase{"esc without a character, as from Wine in a terminal", K::Key(VK_ESCAPE, 0x01, 0, 0), {CharKey(27)}},
        KeyCase{"up", K::Key(VK_UP, 0x48, 0, kGrey), {ExtendedKey(scan::kUp)}},
        KeyCase{"down", K::Key(VK_DOWN, 0x50, 0, kGrey), {ExtendedKey(scan::kDown)}},
        KeyCase{"left", K::Key(VK_LEFT, 0x4B, 0, kGrey), {ExtendedKey(scan::kLeft)}},
        KeyCase{"right", K::Key(VK_RIGHT, 0x4D, 0, kGrey), {ExtendedKey(scan::kRight)}},
        KeyCase{"ctrl right", K::Key(VK_RIGHT, 0x4D, 0, kGrey | RIGHT_CTRL_PRESSED), {ExtendedKey(scan::kCtrlRight)}},
        KeyCase{"keypad home without num lock", K::Key(VK_HOME, 0x47, 0, 0), {ExtendedKey(scan::kHome)}},
        KeyCase{"keypad 7 with num lock", K::Key(VK_NUMPAD7, 0x47, L'7', NUMLOCK_ON), {CharKey('7')}},
        KeyCase{"shift tab", K::Key(VK_TAB, 0x0F, 9, SHIFT_PRESSED), {ExtendedKey(scan::kShiftTab)}},
        KeyCase{"tab", K::Key(VK_TAB, 0x0F, 9, 0), {CharKey(9)}},
        KeyCase{"alt enter", K::Key(VK_RETURN, 0x1C, 13, kLeftAlt), {ExtendedKey(scan::kAltEnter)}},
        KeyCase{"ctrl A", K::Key('A', 0x1E, 1, kLeftCtrl), {CharKey(1)}},
        KeyCase{"ctrl space", K::Key(VK_SPACE, 0x39, L' ', kLeftCtrl), {ExtendedKey(scan::kCtrlAt)}},
        KeyCase{"shift A", K::Key('A', 0x1E, L'A', SHIFT_PRESSED), {CharKey('A')}},
        KeyCase{"altgr Q types @", K::Key('Q', 0x10, L'@', RIGHT_ALT_PRESSED | kLeftCtrl), {CharKey('@')}},
        KeyCase{"e acute in code page 437", K::Key(0, 0, L'\u00e9', 0), {CharKey(130)}},
        KeyCase{"a character code page 437 lacks", K::Key(0, 0, L'\u20ac', 0), {"\xe2\x82\xac"}},
        KeyCase{"a lone second half of a character past U+FFFF", K::Key(0, 0, L'\xdc00', 0), {}},
        KeyCase{"shift alone", K::Key(VK_SHIFT, 0x2A, 0, SHIFT_PRESSED), {}},
        KeyCase{"a held key repeats", K::Key('X', 0x2D, L'x', 0, 3), {CharKey('x'), CharKey('x'), CharKey('x')}}),
    CaseTestName());

TEST_F(WindowsConsoleTest, AltAndKeypadDigitsTypeTheirCharacterWhenAltIsReleased) {
  WindowsConsole backend;
  Console console(backend);
  user_.Send(K::Key(VK_MENU, 0x38, 0, kLeftAlt));
  // Here the release carries the character. It is the exception to key-up events being silent, so
  // a backend that skipped them all would lose é.
  KEY_EVENT_RECORD release = K::Key(VK_MENU, 0x38, L'\u00e9', 0);
  release.bKeyDown = FALSE;
  user_.Send(release);
  EXPECT_EQ(console.InKey(), CharKey(130));
}

// A character past U+FFFF comes as two UTF-16 halves, one event each: one key.
TEST_F(WindowsConsoleTest, ACharacterPastUffffInTwoHalvesIsOneKey) {
  WindowsConsole backend;
  Console console(backend);
  // 0xD83D and 0xDE00 combine to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The plain character
  // sent after them shows that no half is left over to spoil the next key.
  user_.Send(K::Key(0, 0, L'\xd83d', 0));
  user_.Send(K::Key(0, 0, L'\xde00', 0));
  user_.Send(K::Key(0, 0, L'\u5c71', 0));
  EXPECT_EQ(console.NextKeyReport(), "\xf0\x9f\x98\x80");  // U+1F600
  EXPECT_EQ(console.NextKeyReport(), "\xe5\xb1\xb1");      // 山
}

// Wine's console in a terminal raises a Ctrl C event for the terminal's Ctrl
// C whatever the input mode: while the program holds the console it is the
// key, and the program goes on.
TEST_F(WindowsConsoleTest, ACtrlCEventIsTheKeyCtrlC) {
  // The backend has to exist before the event is raised, since the default answer to Ctrl C is to
  // end the process.
  WindowsConsole backend;
  Console console(backend);
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  // Windows runs control handlers on a thread of their own, so the key may not be in the input yet
  // when the call above returns.
  ASSERT_TRUE(user_.WaitFor([&] { return user_.PendingInput() > 0; }, "the key in the console's input"));
  EXPECT_EQ(console.InKey(), CharKey(3));
  EXPECT_EQ(console.InKey(), KeyReport{}) << "nothing more";
}

TEST_F(WindowsConsoleTest, TypeAheadIsDiscarded) {
  WindowsConsole backend;
  Console console(backend);
  user_.Press(K::Key('A', 0x1E, L'a', 0, 3));  // the two repeats left are typed ahead too
  user_.Type(L"bc");
  EXPECT_EQ(console.InKey(), CharKey('a'));
  // After the first a, two repeats are still due from an event already read, while b and c wait in
  // the console's input. Both places have to be emptied.
  console.DiscardTypeAhead();
  EXPECT_EQ(console.InKey(), KeyReport{});
}

// The model's cells, cursor shape and visibility as the console shows them.
TEST_F(WindowsConsoleTest, CellsTakeTheAttributeByteAndTheGlyphs) {
  WindowsConsole backend;
  Console console(backend);
  // Colour 14 is yellow and the added 16 asks for blinking. In the attribute byte that is 0x0E for
  // the foreground, 0x10 for background 1 and 0x80 for the blink bit, together 0x9E.
  console.SetColours(14 + 16, 1);
  console.ClearScreen();
  // Two glyphs from column 79 fill the last two cells of the last row, where writing could make a
  // console scroll.
  console.Locate(25, 79);
  console.WriteGlyphs(Text{static_cast<char>(201), static_cast<char>(3)});
  console.ShowCursor(4, 7);
  console.Locate(2, 3);
  // The drawing calls change the model; the flush brings the cells and the cursor to the console,
  // where they can be read back.
  console.Flush();
  const std::vector<CHAR_INFO> last = user_.Row(25);
  EXPECT_EQ(last[78].Char.UnicodeChar, static_cast<wchar_t>(Cp437ToUnicode(201)));
  EXPECT_EQ(last[79].Char.UnicodeChar, static_cast<wchar_t>(Cp437ToUnicode(3)));
  EXPECT_EQ(last[79].Attributes, 0x9E) << "blink, blue background, yellow";
  EXPECT_EQ(user_.Attribute(1, 1), 0x9E);
  EXPECT_EQ(user_.Cursor().bVisible, TRUE);
  // Windows gives the cursor height as a percentage of the cell: four scan lines of eight are 50.
  EXPECT_EQ(user_.Cursor().dwSize, 50u) << "scan lines 4..7 of 8";
  EXPECT_EQ(user_.CursorAt().X, 3);
  EXPECT_EQ(user_.CursorAt().Y, 2);
  console.HideCursor();
  console.Flush();
  EXPECT_EQ(user_.Cursor().bVisible, FALSE);
}

TEST_F(WindowsConsoleTest, ANewBufferSizeShowsTheWholeScreenAgain) {
  WindowsConsole backend;
  Console console(backend);
  console.ClearScreen();
  console.Locate(5, 5);
  console.Write("abc");
  console.Flush();
  // This overwrites the b of abc, and the next line a blank cell far from any text, so redrawing
  // only what the program wrote would not be enough.
  user_.Scribble(5, 6, L'X');
  user_.Scribble(20, 1, L'Y');
  user_.GrowBuffer();
  // The size event is not a key, so the report is empty, but reading it is what makes the backend
  // draw everything again.
  EXPECT_EQ(console.InKey(), KeyReport{});
  EXPECT_EQ(user_.RowText(5).substr(4, 3), L"abc");
  EXPECT_EQ(user_.RowText(20)[0], L' ');
  EXPECT_EQ(user_.Attribute(20, 1), 0x07);
}

// A console that follows the window has its size, and hears of a new buffer
// size as a resize, which a fixed one (above) does not.
TEST_F(WindowsConsoleTest, AFollowingConsoleHasTheWindowsSizeAndHearsOfANewBuffer) {
  WindowsConsole backend;
  Console console(backend, ConsoleSize::FollowView());
  EXPECT_EQ(console.Size(), user_.WindowSize());
  console.ClearScreen();
  console.Flush();
  user_.GrowBuffer();
  // The window keeps its size, yet the new buffer size is reported, and exactly once, as the empty
  // report below shows.
  EXPECT_EQ(console.InKey(), ExtendedKey(scan::kResize));
  EXPECT_EQ(console.Size(), user_.WindowSize());
  EXPECT_EQ(console.InKey(), KeyReport{});
}

TEST_F(WindowsConsoleTest, GivesTheConsoleBackWithTheCursorShownAfterAnInternalError) {
  const DWORD before = user_.InputMode();
  // The exception does not leave RunOnWindowsConsole: it becomes status 1. The cursor is hidden
  // and flushed first, so that finding it visible afterwards proves it was put back.
  const int status = RunOnWindowsConsole("windows-console-test", [this, before](Console& console) -> int {
    console.HideCursor();
    console.Flush();
    EXPECT_NE(user_.InputMode(), before) << "the console is set up while the program runs";
    throw std::runtime_error("planted");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(user_.InputMode(), before);
  EXPECT_EQ(user_.Cursor().bVisible, TRUE);
}

TEST_F(WindowsConsoleTest, TheErrorReportWaitsForAKeyAndGivesTheConsoleBack) {
  const DWORD before = user_.InputMode();
  int status = -1;
  // The program needs its own thread because it stops to wait for a key that this one sends.
  std::thread program([&status] {
    status = RunOnWindowsConsole("windows-console-test", [](Console& console) {
      console.ClearScreen();
      // Row 26 is one past the screen's 25 rows; this raises the error whose report the test waits
      // for.
      console.Locate(26, 1);
      return 0;
    });
  });
  ASSERT_TRUE(
      user_.WaitFor([&] { return user_.ScreenText().find(L"Press any key to return to system") != std::wstring::npos; },
                    "the error report"));
  EXPECT_NE(user_.ScreenText().find(L"Illegal function call"), std::wstring::npos);
  // Typed only once the report is on the screen, so the key answers the report.
  user_.Type(L"q");
  // The other thread writes status, so it may be read only after the join.
  program.join();
  EXPECT_EQ(status, 255);
  EXPECT_EQ(user_.InputMode(), before);
  EXPECT_EQ(user_.Cursor().bVisible, TRUE);
}

// Every other way out gives the console back too: the program dies in a child
// process (a death test) on the same console, with its cursor hidden. (Wine
// delivers no Ctrl Break from GenerateConsoleCtrlEvent, so the control
// handler is left to a real console.)
struct WayOut {
  const char* name;
  void (*end)();
  int status;
};

class WaysOut : public WindowsConsoleTest, public ::testing::WithParamInterface<WayOut> {};

// Runs in the child process. The flush makes the hidden cursor real on the shared console before
// end is called. If end returns, an ending under way on another thread has ten seconds, and after
// that status 99 tells the failure apart from the expected codes.
[[noreturn]] void DieWithConsoleTaken(void (*end)()) {
  WindowsConsole backend;
  Console console(backend);
  console.HideCursor();
  console.Flush();
  end();
  Sleep(10000);
  std::_Exit(99);
}

TEST_P(WaysOut, GiveTheConsoleBack) {
  // In this style the child starts the test program afresh instead of going on from the parent's
  // state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Mode and cursor belong to the console, not to a process, so the parent can see here what the
  // child left behind.
  const DWORD before = user_.InputMode();
  EXPECT_EXIT(DieWithConsoleTaken(GetParam().end), ::testing::ExitedWithCode(GetParam().status), "");
  EXPECT_EQ(user_.InputMode(), before);
  EXPECT_EQ(user_.Cursor().bVisible, TRUE);
}

// None of these endings unwinds the stack, so the destructor of the local backend does not run and
// the console has to be given back by other means. In the Microsoft runtime std::terminate ends in
// abort, with status 3. An unhandled exception leaves its own code as the status, which is
// negative as an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaysOut,
    ::testing::Values(WayOut{"std exit", [] { std::exit(5); }, 5}, WayOut{"std terminate", [] { std::terminate(); }, 3},
                      WayOut{"unhandled exception",
                             [] { RaiseException(0xE0000001, EXCEPTION_NONCONTINUABLE, 0, nullptr); },
                             static_cast<int>(0xE0000001)}),
    CaseTestName());

// The demonstration's screens, driven by keys written into the console's
// input while it runs on its own thread.
TEST_F(WindowsConsoleTest, DemonstrationScreensReadBackFromTheConsole) {
  const DWORD before = user_.InputMode();
  int status = -1;
  std::thread program([&status] {
    status = RunOnWindowsConsole("windows-console-test", [](Console&) {
      RunDemonstration();
      return 0;
    });
  });
  const std::wstring title = L"`Velmorac Zo Stuff' Input Editor";
  ASSERT_TRUE(user_.WaitForText(1, title));
  EXPECT_EQ(user_.Attribute(1, 12), 0x17) << "the title in the edit colours";
  EXPECT_EQ(user_.Attribute(3, 44), 0x17) << "the first field";
  EXPECT_EQ(user_.Attribute(3, 5), 0x70) << "the screen colours";
  // 25 percent is two scan lines of eight; insert mode, checked below, shows four, which is 50.
  EXPECT_TRUE(
      user_.WaitFor([&] { return user_.Cursor().bVisible && user_.Cursor().dwSize == 25; }, "overwrite cursor"));

  // The first field ends as 397. 12 is cleared, 7 is typed, and after Ins and Left the 3 goes in
  // before it, giving 37. After the trip to the second field and back, Right puts the cursor
  // between the two digits, where 9 is inserted.
  user_.Type(L"12");
  user_.Press(K::Key(VK_F3, 0x3D, 0, kLeftCtrl));  // clears the field
  user_.Press(K::Key('R', 0x13, L'r', kLeftAlt));  // no command: refused
  user_.Type(L"7");
  user_.Press(K::Key(VK_INSERT, 0x52, 0, kGrey));
  EXPECT_TRUE(user_.WaitFor([&] { return user_.Cursor().dwSize == 50; }, "insert cursor"));
  user_.Press(K::Key(VK_LEFT, 0x4B, 0, kGrey));
  user_.Type(L"3");
  user_.Press(K::Key(VK_DOWN, 0x50, 0, kGrey));
  user_.Type(L"xy");
  user_.Press(K::Key(VK_UP, 0x48, 0, kGrey));
  user_.Press(K::Key(VK_RIGHT, 0x4D, 0, kGrey));
  user_.Type(L"9");
  // The spaces after 397 rule out a longer number. Both fields are seen before Ctrl F10 is sent,
  // because the results window could otherwise cover them between two looks at the screen.
  ASSERT_TRUE(user_.WaitForText(3, L"397  "));
  ASSERT_TRUE(user_.WaitForText(5, L"xy"));

  user_.Press(K::Key(VK_F10, 0x44, 0, kLeftCtrl));
  ASSERT_TRUE(user_.WaitFor([&] { return user_.ScreenText().find(L"item$(1) = 397") != std::wstring::npos; },
                            "the results window"));
  EXPECT_NE(user_.ScreenText().find(L"item$(2) = xy"), std::wstring::npos);
  EXPECT_EQ(user_.Row(1)[0].Char.UnicodeChar, static_cast<wchar_t>(Cp437ToUnicode(177))) << "the shading";

  // The keys are queued all at once and the program takes them as its windows come up. With too
  // few of them the join below would not return.
  for (int window = 0; window < 4; ++window) user_.Press(K::Key(VK_ESCAPE, 0x01, 27, 0));
  program.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(user_.InputMode(), before);
  EXPECT_EQ(user_.Cursor().bVisible, TRUE);
}

}  // namespace
}  // namespace fieldedit::testing
