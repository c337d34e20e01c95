// SPDX-License-Identifier: MIT
// Misuse of the value interface is a clear error that names what is wrong:
// descriptions no key or screen can serve are refused before anything is
// drawn, and what a program's own code throws says where it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/table.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/window.hpp>
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

// The message quotes the number as it was passed. Cut down to a byte first, 300 would become 44,
// the comma, and -1 would become 255, both codes in range, so the mistake would go unseen.
TEST(KeyValue, RefusesCodesOutsideAByteInsteadOfWrapping) {
  EXPECT_EQ(DescriptionRefusal([] { Key::Char(300); }), "key: character code 300 outside 0..255");
  EXPECT_EQ(DescriptionRefusal([] { Key::Char(-1); }), "key: character code -1 outside 0..255");
  EXPECT_EQ(DescriptionRefusal([] { Key::Extended(256); }), "key: scan code 256 outside 0..255");
  EXPECT_EQ(Key::Char(255).Code(), 255);
  EXPECT_NE(Key::Char(','), Key::Char(255));
}

// The key stands second in the list AskWindow gets, so the refusal has to name choice 1, counting
// from 0.
struct UnreachableChoice {
  const char* name;
  Key key;
};

class AskWindowChoices : public ::testing::TestWithParam<UnreachableChoice> {};

TEST_P(AskWindowChoices, NoKeyCanProduceRefusedBeforeDrawing) {
  MemoryConsole mem;
  Window window;
  window.top = 5;
  window.bottom = 7;
  window.left = 10;
  window.right = 30;
  // The first choice, 'y', is a good one: one usable key does not excuse the bad one after it. No
  // key is queued, so the refusal cannot depend on an answer.
  EXPECT_EQ(DescriptionRefusal([&] { AskWindow(mem.GetConsole(), window, {Key::Char('y'), GetParam().key}); }),
            "window: choice 1 is a key no keyboard reports");
  EXPECT_EQ(mem.PresentCount(), 0);
}

// Scan codes 250 and 0 lie within 0..255, so Key::Extended builds them and it is left to AskWindow
// to refuse them. The prefix makes this suite Keys/AskWindowChoices, which lets the plain TEST
// below share the name with another fixture.
INSTANTIATE_TEST_SUITE_P(Keys, AskWindowChoices,
                         ::testing::Values(UnreachableChoice{"none", Key()},
                                           UnreachableChoice{"scan code 250", Key::Extended(250)},
                                           UnreachableChoice{"scan code 0", Key::Extended(0)}),
                         CaseTestName());

TEST(AskWindowChoices, EveryKeyAKeyboardReportsIsAccepted) {
  for (const int scanCode : {scan::kF1, scan::kCtrlF10, scan::kAltZ, scan::kAlt0, scan::kShiftTab, scan::kCtrlAt,
                             scan::kAltDel, scan::kAltEnter, scan::kAltBackspace, scan::kCtrlF12}) {
    // A new console for each scan code, so that a key left unread in one pass cannot answer the
    // next.
    MemoryConsole mem;
    mem.PushKey(ExtendedKey(scanCode));
    Window window;
    EXPECT_EQ(AskWindow(mem.GetConsole(), window, {Key::Extended(scanCode)}), Key::Extended(scanCode)) << scanCode;
  }
}

// The form's field rules are checked in a type wide enough for any int: a
// length near INT_MAX is a field past column 80, not an overflow.
TEST(FormLimits, HugeLengthsAreFieldsPastColumn80) {
  // With column 80 added, the first two lengths pass INT_MAX. The third, 1073741825, does so when
  // doubled: 2147483650 is 3 too many.
  for (const int length : {INT_MAX, INT_MAX - 5, INT_MAX / 2 + 2}) {
    MemoryConsole mem;
    Form form;
    form.fields.resize(2);
    // A field that starts in column 80 has room for one character. fields[0] keeps its defaults
    // and has to pass, since the refusal names fields[1].
    form.fields[1].col = 80;
    form.fields[1].length = length;
    EXPECT_EQ(DescriptionRefusal([&] { RunForm(mem.GetConsole(), form); }), "fields[1]: field runs past column 80")
        << length;
  }
}

TEST(FormValidator, ThatThrowsIsNamedWithItsField) {
  MemoryConsole mem;
  Form form;
  form.fields.resize(2);
  form.fields[1].row = 3;
  form.fields[1].validate = [](const std::string&) -> std::optional<std::string> {
    throw std::out_of_range("no such customer");
  };
  // Two Enters for two fields: the validator sits on the second and has to be reached by them.
  mem.PushKeys({CharKey(13), CharKey(13)});
  try {
    RunForm(mem.GetConsole(), form);
    // Reached when RunForm returns normally. An out_of_range that came through unwrapped would
    // miss the catch below, being a logic_error and not a runtime_error, and would fail the test
    // as well.
    FAIL() << "the validator's exception was lost";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "fields[1]: the validator threw: no such customer");
    // rethrow_if_nested does nothing when no exception is nested, so losing the original fails
    // here too.
    EXPECT_THROW(std::rethrow_if_nested(error), std::out_of_range);  // the program's own exception, kept
  }
}

struct Stop {
  const char* name;
  std::function<void()> thrower;
  const char* why;
};

class StoppedMessage : public ::testing::TestWithParam<Stop> {};

TEST_P(StoppedMessage, SaysWhoseMistakeItIs) {
  try {
    GetParam().thrower();
  } catch (const std::exception& error) {
    // Caught by reference, the exception keeps its own type, so a DescriptionError can still be
    // told from another std::exception.
    EXPECT_EQ(WhyStopped(error), GetParam().why);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, StoppedMessage,
    ::testing::Values(Stop{"description",
                           [] {
                             MemoryConsole mem;
                             RunForm(mem.GetConsole(), Form());
                           },
                           "the program's description was refused (DescriptionError): form: no fields"},
                      Stop{"something else", [] { throw std::logic_error("broken"); },
                           "stopped by an internal error: broken"}),
    CaseTestName());

// With no routine running, a refusal names the operation that refused.
TEST(RefusalOutsideRoutines, NamesTheOperation) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  EXPECT_TRUE(Refused([&] { console.Locate(0, 0); }, ErrorKind::IllegalFunctionCall, "Locate"));
  EXPECT_TRUE(Refused([&] { console.SetColours(32, 0); }, ErrorKind::IllegalFunctionCall, "SetColours"));
  EXPECT_TRUE(Refused([] { Spaces(-1); }, ErrorKind::IllegalFunctionCall, "Spaces"));
  EXPECT_TRUE(Refused([] { Table<Int>(2, 1); }, ErrorKind::SubscriptOutOfRange, "Table"));
  // The scope has to be a named local to live until the last check: the same Locate(0, 0) that was
  // reported as Locate is now reported as FieldEditor.
  RoutineScope scope("FieldEditor");
  EXPECT_TRUE(Refused([&] { console.Locate(0, 0); }, ErrorKind::IllegalFunctionCall, "FieldEditor"));
}

// The box AskYesNo shows for lines of text: framed, one space either side,
// centred, as 25 rows of glyphs.
std::string QuestionScreen(const std::vector<std::string>& lines) {
  std::size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  // The frame and one space on both sides add 4 columns, the frame's top and bottom 2 rows. Lines
  // of 15 and 21 characters give a box 25 wide and 4 high.
  const int width = static_cast<int>(widest) + 4, height = static_cast<int>(lines.size()) + 2;
  // Rows and columns count from 1. On 25 by 80 the 25 by 4 box gets top 11 and left 28, and the
  // halves round down.
  const int top = (kRows - height) / 2 + 1, left = (kCols - width) / 2 + 1;
  MemoryConsole expected;
  Console& console = expected.GetConsole();
  console.SetColours(15, 4);
  for (int row = top + 1; row < top + height - 1; ++row) {
    console.Locate(row, left + 1);
    console.Write(FitText(" " + lines[static_cast<std::size_t>(row - top - 1)], width - 2));
  }
  DrawFrame(console, top, top + height - 1, left, left + width - 1, {15, 4});
  return expected.ScreenText();
}

TEST(AskYesNoQuestion, ALineEndStartsANewLineOfTheBox) {
  MemoryConsole mem;
  std::string shown;
  // The screen is copied while AskYesNo waits for its key, when the box is certain to be up.
  mem.SetKeyWaitHook([&] { shown = mem.ScreenText(); });
  mem.PushKey(CharKey('y'));
  EXPECT_TRUE(AskYesNo(mem.GetConsole(), "Save the order?\r\nIt has 3 lines."));
  EXPECT_EQ(shown, QuestionScreen({"Save the order?", "It has 3 lines. (Y/N)"}));
}

TEST(AskYesNoQuestion, WiderThanTheScreenIsWrappedAndKeepsTheAnswerKeys) {
  std::string question;
  // Words of 8 characters, "word0xyz" and so on. The running digit shows up a word lost or moved
  // at a line break.
  for (int i = 0; i < 30; ++i) question += (i ? " word" : "word") + std::to_string(i % 10) + "xyz";
  MemoryConsole mem;
  std::string shown;
  mem.SetKeyWaitHook([&] { shown = mem.ScreenText(); });
  mem.PushKey(CharKey('n'));
  EXPECT_FALSE(AskYesNo(mem.GetConsole(), question));
  // Eight words of nine characters fit in 76 columns, a ninth does not.
  std::vector<std::string> lines;
  for (int line = 0; line < 4; ++line) {
    std::string text;
    // The 30 words fall into lines of 8, 8, 8 and 6; min stops the last line at word 29. Eight
    // words take 71 columns with their spaces, nine would take 80.
    for (int i = line * 8; i < std::min(30, line * 8 + 8); ++i)
      text += (text.empty() ? "word" : " word") + std::to_string(i % 10) + "xyz";
    lines.push_back(text);
  }
  lines.back() += " (Y/N)";
  EXPECT_EQ(shown, QuestionScreen(lines));
}

TEST(AskYesNoQuestion, MoreLinesThanTheScreenHoldsIsRefused) {
  MemoryConsole mem;
  std::string question;
  // The last line end opens a 24th line, and with two rows of frame that makes 26, one more than
  // the screen has.
  for (int i = 0; i < 23; ++i) question += "line\n";
  EXPECT_EQ(DescriptionRefusal([&] { AskYesNo(mem.GetConsole(), question); }),
            "question: more lines than the screen holds");
  EXPECT_EQ(mem.PresentCount(), 0);
}

}  // namespace
}  // namespace fieldedit::testing
