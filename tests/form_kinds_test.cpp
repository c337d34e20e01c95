// SPDX-License-Identifier: MIT
// Forms that describe their whole screen (labels, a title, help and message
// areas), fields of several kinds, validators that see the form and a key
// action that drives it, each compared screen by screen with the screen it
// should show.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fieldedit/choice_list.hpp>
#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/window.hpp>

#include "form_values.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

// Enter, Esc and Backspace arrive as plain characters (13, 27 and 8), while arrows and function
// keys go through Ext with a scan code.
const KeyReport kEnter = CharKey(13);
const KeyReport kEsc = CharKey(27);
const KeyReport kBackspace = CharKey(8);
KeyReport Ext(int scanCode) { return ExtendedKey(scanCode); }

// Each pair is foreground, then background. The three pairs differ, so comparing a screen also
// tells which state a field was drawn in: kEdit gives the attribute byte 1 * 16 + 15 = 0x1f,
// kNormal gives 0x70 and kForm 0x0e.
constexpr Colours kForm{14, 0}, kNormal{0, 7}, kEdit{15, 1};

// Takes the fields by value and moves them in. Only the three colour pairs and the fields are set
// here. Whatever else a test depends on, such as a message row, it sets itself, and the rest keeps
// the defaults of Form.
Form FormOf(std::vector<Field> fields) {
  Form form;
  form.colours = kForm;
  form.fieldColours = kNormal;
  form.editColours = kEdit;
  form.fields = std::move(fields);
  return form;
}

// A piece of an expected screen: text (UTF-8) from (row, col) in the colours.
struct Paint {
  // Both count from 1, as ScreenState::At does, so column 80 is the last one.
  int row, col;
  std::string text;
  Colours colours;
};

// The screen a blank console shows after the paints, to compare whole.
ScreenState Painted(const std::vector<Paint>& paints,
                    const ScreenState& under = MemoryConsole().GetConsole().Screen()) {
  // Works on a copy, so the screen passed as under can be used again for a second expectation. It
  // also means the temporary blank console of the default argument may die once the call is over.
  ScreenState screen = under;
  // Paints are laid down in order and a later one wins where they overlap. The tests use this for
  // the help line: first 80 blanks in the form's colours, then the text over its start.
  for (const Paint& p : paints) {
    // The conversion to one byte a glyph must come before the loop, since i is used as a column
    // offset. Walking the UTF-8 bytes would spread one accented letter over two cells.
    const std::string glyphs = ToCp437(p.text, "paint", -1, "text");
    for (std::size_t i = 0; i < glyphs.size(); ++i)
      screen.At(p.row, p.col + static_cast<int>(i)) = {static_cast<std::uint8_t>(glyphs[i]),
                                                       static_cast<std::uint8_t>(p.colours.bg * 16 + p.colours.fg)};
  }
  // Only cells have been painted. The cursor and the current attribute are still those of under,
  // so tests that care about them check them separately.
  return screen;
}

// The cells a UTF-8 text covers.
int Cells(const std::string& utf8) { return static_cast<int>(ToCp437(utf8, "test", -1, "text").size()); }

// The row as UTF-8, for a readable failure.
std::string RowOf(const ScreenState& s, int r) {
  // The raw code page bytes are gathered first and converted once at the end, so the result is
  // valid UTF-8 for the test's output.
  std::string row;
  for (int c = 1; c <= kCols; ++c) row += static_cast<char>(s.At(r, c).code);
  return FromCp437(row);
}

// The rows that differ, characters and attributes, for a readable failure.
std::string Differences(const ScreenState& got, const ScreenState& want) {
  // Stays empty when the cells are equal. For a differing row it prints the text and the
  // foreground of both screens, one character for each column, so the lines can be compared by
  // eye.
  std::string out;
  // The remainder by 16 keeps the foreground alone, as one hex digit: 0x1f and 0x0f both print f.
  // A row that differs just in its background is still listed, because the comparison below is on
  // whole cells.
  const auto attrs = [](const ScreenState& s, int r) {
    std::string line;
    for (int c = 1; c <= kCols; ++c) line += "0123456789abcdef"[s.At(r, c).attr % 16];
    return line;
  };
  for (int r = 1; r <= kRows; ++r) {
    bool differs = false;
    for (int c = 1; c <= kCols; ++c) differs |= !(got.At(r, c) == want.At(r, c));
    if (differs)
      out += "\nrow " + std::to_string(r) + "\n got  [" + RowOf(got, r) + "]\n want [" + RowOf(want, r) +
             "]\n got fg  [" + attrs(got, r) + "]\n want fg [" + attrs(want, r) + "]";
  }
  return out;
}

// Compares characters and attributes but not the cursor or the current colours, which the expected
// screens made by Painted do not describe.
bool SameCells(const ScreenState& got, const ScreenState& want) { return got.cells == want.cells; }

// A macro rather than a function, so that a failure is reported at the test's own line. The want
// expression is evaluated again for the message, but only when the check fails.
#define EXPECT_SCREEN(mem, want) \
  EXPECT_TRUE(SameCells((mem).GetConsole().Screen(), want)) << Differences((mem).GetConsole().Screen(), want)

// Takes a snapshot of the screen at each key wait.
struct Snapshots {
  // The hook keeps the address of this object and of the console, so both must stay alive and in
  // place until RunForm has returned. Declare it after the console, in the same scope, and do not
  // copy it.
  explicit Snapshots(MemoryConsole& mem) {
    // The hook runs before the key is read, so screens[n] shows the effect of the first n keys.
    // The effect of the last key is in no snapshot and has to be checked on the console after
    // RunForm.
    mem.SetKeyWaitHook([this, &mem] { screens.push_back(mem.GetConsole().Screen()); });
  }
  std::vector<ScreenState> screens;
};

TEST(FormScreen, LabelsTitleAndTheEditedFieldsHelpAreDrawnWithTheFields) {
  MemoryConsole mem;
  Form form = FormOf({At(5, 20, 6, "Ada"), At(7, 20, 4)});
  form.title = "Customer";
  form.titleColours = Colours{15, 4};
  // A label without colours of its own is drawn in the form's colours, as "Name" is. "Number"
  // brings its own pair.
  form.labels = {{5, 5, "Name", std::nullopt}, {7, 5, "Number", Colours{10, 0}}};
  form.helpRow = 25;
  form.fields[0].help = "Who orders";
  form.fields[1].help = "Four digits";
  Snapshots seen(mem);
  // Two keys give two snapshots: the first field being edited before Down, and the second before
  // Enter, which ends the form there.
  mem.PushKeys({Ext(scan::kDown), kEnter});
  RunForm(mem.GetConsole(), form);
  // The title is centred on 80 columns: (80 - 8) / 2 = 36 columns come before "Customer", so it
  // starts in column 37.
  const std::vector<Paint> still = {{1, 37, "Customer", {15, 4}}, {5, 5, "Name", kForm}, {7, 5, "Number", {10, 0}}};
  std::vector<Paint> first = still;
  first.insert(first.end(), {{5, 20, "Ada   ", kEdit},
                             {7, 20, "    ", kNormal},
                             {25, 1, std::string(80, ' '), kForm},
                             {25, 1, "Who orders", kForm}});
  // Moving on swaps the colours of the two fields and replaces the help. The help row is painted
  // blank again first, so nothing of the former text may remain behind a shorter one.
  std::vector<Paint> second = still;
  second.insert(second.end(), {{5, 20, "Ada   ", kNormal},
                               {7, 20, "    ", kEdit},
                               {25, 1, std::string(80, ' '), kForm},
                               {25, 1, "Four digits", kForm}});
  // After the normal end no field is in the edit colours, and row 25 has no paint at all because
  // it must be as blank as before the form.
  std::vector<Paint> after = still;
  after.insert(after.end(), {{5, 20, "Ada   ", kNormal}, {7, 20, "    ", kNormal}});
  ASSERT_EQ(seen.screens.size(), 2u);
  EXPECT_TRUE(SameCells(seen.screens[0], Painted(first))) << Differences(seen.screens[0], Painted(first));
  EXPECT_TRUE(SameCells(seen.screens[1], Painted(second))) << Differences(seen.screens[1], Painted(second));
  EXPECT_SCREEN(mem, Painted(after));  // the help line gave back what it covered
}

TEST(FormScreen, EscEndGivesBackTheHelpLineAndLeavesTheCursorInTheField) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  console.Locate(25, 1);
  console.Write("status: under the help");
  // Taken after the status line is written but before the form runs, so it holds what the help has
  // to give back.
  const ScreenState under = console.Screen();
  Form form = FormOf({At(5, 20, 6)});
  form.helpRow = 25;
  form.fields[0].help = "Who orders";
  // The x moves the cursor from column 20 to 21, which is the position expected after Esc.
  mem.PushKeys({CharKey('x'), kEsc});
  RunForm(console, form);
  // Unlike the normal end, Esc leaves the field in its edit colours. The untouched status line in
  // row 25 comes from under.
  EXPECT_SCREEN(mem, Painted({{5, 20, "x     ", kEdit}}, under));
  EXPECT_TRUE(console.Screen().cursorVisible);
  EXPECT_EQ(console.Screen().cursorRow, 5);
  EXPECT_EQ(console.Screen().cursorCol, 21);
  EXPECT_EQ(console.Screen().attr, 0x1f);  // the edit colours
}

// A frame round rows 20..22 with the message area inside it: the message
// leaves the frame alone and, once accepted, the frame's inside comes back.
TEST(FormScreen, MessageAreaStaysInsideItsColumnsAndGivesBackWhatItCovered) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  // The frame covers columns 1 to 40, so its sides stand in columns 1 and 40 and the message area
  // below, 2 to 39, is exactly the inside.
  DrawFrame(console, 20, 22, 1, 40, {11, 1});
  console.SetColours(11 + 16, 1);  // blinking, and so given back
  console.Locate(21, 2);
  console.Write(std::string(38, '.'));
  // The base for both expectations. It contains the frame and the dots, so a message drawn one
  // column too wide or not taken away shows up as a difference.
  const ScreenState framed = console.Screen();
  Form form = FormOf({At(5, 20, 4)});
  form.messageRow = 21;
  form.messageFirst = 2;
  form.messageLast = 39;
  form.fields[0].validate = [](const std::string& text) -> std::optional<std::string> {
    if (text == "ok") return std::nullopt;
    return "Type ok.";
  };
  Snapshots seen(mem);
  // Enter on the still empty field is refused, so the second key wait is the first with the
  // message on the screen.
  mem.PushKeys({kEnter});
  mem.PushText("ok");
  mem.PushKeys({kEnter});
  RunForm(console, form);
  // "Type ok." has 8 characters and the area 38 columns, so 30 blanks follow it. The message
  // clears its whole area but neither side of the frame.
  const ScreenState refused =
      Painted({{5, 20, "    ", kEdit}, {21, 2, "Type ok." + std::string(30, ' '), kForm}}, framed);
  ASSERT_GE(seen.screens.size(), 2u);
  EXPECT_TRUE(SameCells(seen.screens[1], refused)) << Differences(seen.screens[1], refused);
  // The message has no paint here: once "ok" is accepted, the dots must be back with their
  // blinking attribute.
  EXPECT_SCREEN(mem, Painted({{5, 20, "ok  ", kNormal}}, framed));
}

// The form validator compares two dates (day.month.year, so compared as
// year, month, day) and sends the cursor to the delivery date.
TEST(FormValidation, FormValidatorSeesEveryTextAndNamesTheFieldToFix) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 10, "01.02.2026"), At(5, 10, 10, "31.01.2026"), At(7, 10, 3)});
  form.messageRow = 24;
  std::vector<std::vector<std::string>> seen;
  // A Refusal names the field by its index from 0 and carries the message. Returning nullopt
  // accepts the form. The lambda also records each call's texts to show what it was given and how
  // often it ran.
  form.validate = [&](const std::vector<std::string>& texts) -> std::optional<Refusal> {
    seen.push_back(texts);
    // Turns 31.01.2026 into 20260131, so that comparing strings compares dates. A text shorter
    // than six characters would make substr throw; here both dates start complete and are only
    // typed over.
    const auto key = [](const std::string& d) { return d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2); };
    if (key(texts[1]) >= key(texts[0])) return std::nullopt;
    return Refusal{1, "Delivery is before the order."};
  };
  std::vector<int> cursorRows;
  std::vector<std::string> messages;
  // Entry 0 is the state before any key and entry 1 the state right after the refused Ctrl F10,
  // which is the one checked below.
  mem.SetKeyWaitHook([&] {
    cursorRows.push_back(mem.GetConsole().Screen().cursorRow);
    // 29 is the length of the expected message. The rest of the row is left out.
    messages.push_back(mem.RowText(24).substr(0, 29));
  });
  mem.PushKeys({Ext(scan::kCtrlF10)});  // refused: the cursor goes to the delivery date
  // The refusal puts the cursor on position 1 of the delivery date. Four steps right lead to
  // position 5, the second digit of the month, so the typed 2 turns 31.01.2026 into 31.02.2026.
  mem.PushKeys({Ext(scan::kRight), Ext(scan::kRight), Ext(scan::kRight), Ext(scan::kRight)});
  mem.PushText("2");  // the month
  mem.PushKeys({Ext(scan::kCtrlF10)});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.ending, Ending::Normal);
  EXPECT_EQ(result.texts[1], "31.02.2026");
  // One call for each Ctrl F10: the first is refused (20260131 is less than 20260201), the second
  // accepted (20260231 is not). The keys in between do not run the form validator.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"01.02.2026", "31.01.2026", ""}));
  EXPECT_EQ(cursorRows.at(1), 5);
  EXPECT_EQ(messages.at(1), "Delivery is before the order.");
  // The message area has given back the blank row it covered.
  EXPECT_EQ(mem.RowText(24), std::string(80, ' '));
  EXPECT_EQ(mem.BeepCount(), 1);
}

TEST(FormValidation, FieldValidatorFillsAnotherFieldFromTheForm) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 4), At(3, 20, 12), At(5, 10, 3)});
  // The cursor never enters this field, so its text can only come from the validator of field 0.
  form.fields[1].access = Access::ReadOnlySkipped;
  // A validator of this kind gets the field's text and also a view through which it can change
  // other fields. It fills field 1 only on the way to accepting, so a refused number leaves the
  // name alone.
  form.fields[0].validateInForm = [](const std::string& number, FormView& view) -> std::optional<std::string> {
    if (number != "1001") return "No such customer.";
    view.SetText(1, "Ada Lovelace");
    return std::nullopt;
  };
  Snapshots seen(mem);
  mem.PushText("1001");
  // The first Enter leaves the number field and runs its validator, the second ends the form in
  // the last field. Filling all four cells of the number does not leave the field by itself, or
  // there would be fewer than six key waits.
  mem.PushKeys({kEnter, kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts, (std::vector<std::string>{"1001", "Ada Lovelace", ""}));
  const ScreenState filled =
      Painted({{3, 10, "1001", kNormal}, {3, 20, "Ada Lovelace", kNormal}, {5, 10, "   ", kEdit}});
  // Four characters and two Enters make six waits. The last one comes after the validator has run,
  // with the cursor in the third field.
  ASSERT_EQ(seen.screens.size(), 6u);
  EXPECT_TRUE(SameCells(seen.screens[5], filled)) << Differences(seen.screens[5], filled);
}

// Field 1 refuses its text; where the cursor may go from it.
struct TravelCase {
  const char* name;
  bool validateGoingBack;
  KeyReport key;
  int field;  // where the cursor ends up
  int beeps;
};

class TravelValidation : public ::testing::TestWithParam<TravelCase> {};

TEST_P(TravelValidation, GoingBackValidatesOnlyWhenTheFormAsks) {
  const TravelCase& c = GetParam();
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 4), At(5, 10, 4), At(7, 10, 4)});
  // Starts in the middle of three fields, so there is a field to go to in both directions.
  form.startField = 1;
  form.validateGoingBack = c.validateGoingBack;
  // Refuses whatever the text, so staying in field 1 with a beep proves that the validator was
  // asked, and reaching field 0 without one proves that it was not.
  form.fields[1].validate = [](const std::string&) -> std::optional<std::string> { return "never"; };
  // Esc ends the form without validation. It therefore adds no beep and leaves result.field at the
  // place the tested key led to.
  mem.PushKeys({c.key, kEsc});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.field, c.field);
  EXPECT_EQ(mem.BeepCount(), c.beeps);
}

// Character 5 is Ctrl E, here another way to go up. Down and Enter are checked although
// validateGoingBack is false, because the switch concerns backward travel only; the last case
// turns it on and Up is held back like Down.
INSTANTIATE_TEST_SUITE_P(Keys, TravelValidation,
                         ::testing::Values(TravelCase{"UpWithoutBackValidation", false, Ext(scan::kUp), 0, 0},
                                           TravelCase{"PgUpWithoutBackValidation", false, Ext(scan::kPgUp), 0, 0},
                                           TravelCase{"CtrlEWithoutBackValidation", false, CharKey(5), 0, 0},
                                           TravelCase{"DownStillValidates", false, Ext(scan::kDown), 1, 1},
                                           TravelCase{"EnterStillValidates", false, kEnter, 1, 1},
                                           TravelCase{"UpValidatesWhenAsked", true, Ext(scan::kUp), 1, 1}),
                         CaseTestName());

TEST(FormValidation, CtrlF10ShowsTheMessageOfTheRefusingFieldItGoesTo) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 4), At(5, 10, 4)});
  form.messageRow = 24;
  form.startField = 1;
  // Field 0 is empty and never visited, so nothing but the check of all fields on Ctrl F10 can
  // find it.
  form.fields[0].validate = [](const std::string& text) -> std::optional<std::string> {
    if (!text.empty()) return std::nullopt;
    return "A number, please.";
  };
  // The field with the cursor accepts its text, so the refusal has to come from the other one.
  form.fields[1].validate = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  Snapshots seen(mem);
  mem.PushKeys({Ext(scan::kCtrlF10), kEsc});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.field, 0);
  // The refusing field has taken over the edit colours and its message fills the row: 17
  // characters and 63 blanks make 80.
  const ScreenState refused = Painted(
      {{3, 10, "    ", kEdit}, {5, 10, "    ", kNormal}, {24, 1, "A number, please." + std::string(63, ' '), kForm}});
  ASSERT_EQ(seen.screens.size(), 2u);
  EXPECT_TRUE(SameCells(seen.screens[1], refused)) << Differences(seen.screens[1], refused);
}

TEST(FormKeyAction, GoesToAFieldAtAPositionReadsTheFormAndEndsWithTheCallersCode) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 6, "abc"), At(5, 10, 6, "defg")});
  std::vector<std::string> seen;
  // Returning nullopt means the action has dealt with the key and the form must not see it.
  // Returning the key hands it on for its usual effect, as happens here with the X.
  form.keyAction = [&](const Key& key, FormControl& control) -> std::optional<Key> {
    if (key.IsExtended(scan::kF2)) {
      // The field index counts from 0 but the position from 1, so this is the f of "defg", and the
      // X typed next turns it into "deXg".
      control.GoToField(1, 3);
      return std::nullopt;
    }
    if (key.IsExtended(scan::kF3)) {
      // Read after the X was typed: the field is 1, the cursor has moved from 3 to 4 and the text
      // already has the change, though the field has not been left. That gives "1:4:deXg".
      seen.push_back(std::to_string(control.CurrentField()) + ":" + std::to_string(control.CursorPosition()) + ":" +
                     control.FieldText(1));
      // Ends the form as Ending::Caller with the code 42, without needing another key. The texts
      // typed so far still come back.
      control.EndForm(42);
      return std::nullopt;
    }
    return key;
  };
  mem.PushKeys({Ext(scan::kF2), CharKey('X'), Ext(scan::kF3), kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.ending, Ending::Caller);
  EXPECT_EQ(result.code, 42);
  EXPECT_EQ(result.field, 1);
  EXPECT_EQ(result.texts, (std::vector<std::string>{"abc", "deXg"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"1:4:deXg"}));
  EXPECT_EQ(mem.PendingKeys(), 1u);  // Enter was never read
  // This ending hides the cursor, while Esc leaves it visible in the field.
  EXPECT_FALSE(mem.GetConsole().Screen().cursorVisible);
}

// A hook given the caller's form by reference empties it and replaces
// itself: the running form is a copy and goes on as described.
TEST(FormKeyAction, HookThatChangesItsOwnFormDoesNotChangeTheRunningForm) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 4), At(5, 10, 4)});
  int calls = 0;
  form.keyHook = [&form, &calls](const Key& key, int) -> std::optional<Key> {
    ++calls;
    // If the running form used the caller's object, its fields would be gone at the very first
    // key.
    form.fields.clear();
    // Would destroy the lambda while it is running if the form called this very object. The copy
    // holds a function of its own, so returning key afterwards is still sound.
    form.keyHook = nullptr;
    return key;
  };
  mem.PushText("ab");
  mem.PushKeys({kEnter});
  mem.PushText("c");
  mem.PushKeys({kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts, (std::vector<std::string>{"ab", "c"}));
  // The copied hook is asked for every key: a, b, Enter, c, Enter. One call would mean that the
  // nullptr had reached the running form.
  EXPECT_EQ(calls, 5);
}

// The view a key action gets takes only what the form can do.
TEST(FormKeyAction, ViewRefusesWhatTheFormCannotDo) {
  // Pairs the exact message with the call that must cause it. The form below has fields 0 to 2, so
  // 3 is the first index past the end, and field 0 has 4 cells, so 5 is the first position past
  // its length.
  const std::vector<std::pair<const char*, std::function<void(FormControl&)>>> misuses = {
      {"form: no field 5", [](FormControl& c) { c.GoToField(5); }},
      {"form: no field -1", [](FormControl& c) { c.SetText(-1, "x"); }},
      {"form: no field 3", [](FormControl& c) { (void)c.FieldText(3); }},
      {"fields[1]: GoToField: the cursor passes over it", [](FormControl& c) { c.GoToField(1); }},
      {"fields[0]: GoToField: position outside 1..4", [](FormControl& c) { c.GoToField(0, 5); }},
      {"fields[2]: SetText: not one of the choices", [](FormControl& c) { c.SetText(2, "Fax"); }},
  };
  for (const auto& [message, misuse] : misuses) {
    // A new console and form for each misuse, since the exception leaves RunForm in the middle of
    // its work.
    MemoryConsole mem;
    Form form = FormOf({At(3, 10, 4), At(5, 10, 4), At(7, 10, 4)});
    form.fields[1].access = Access::Disabled;
    form.fields[2].choices = {"Post"};
    form.keyAction = [&](const Key&, FormControl& control) -> std::optional<Key> {
      // The exception thrown by the view passes through this action and out of RunForm, where the
      // test catches it.
      misuse(control);
      return std::nullopt;
    };
    try {
      RunForm(mem.GetConsole(), form);
      // Reached only when nothing was thrown. Without this line a misuse that is let through would
      // go unnoticed.
      ADD_FAILURE() << message << ": accepted";
    } catch (const DescriptionError& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
}

TEST(FieldAccess, ReadOnlyDisabledAndHiddenFieldsAreShownAsChosenAndPassedOver) {
  MemoryConsole mem;
  Form form = FormOf(
      {At(3, 10, 4, "edit"), At(5, 10, 4, "skip"), At(7, 10, 4, "off"), At(9, 10, 4, "gone"), At(11, 10, 4, "stop")});
  form.fields[1].access = Access::ReadOnlySkipped;
  form.fields[2].access = Access::Disabled;
  form.fields[3].access = Access::Hidden;
  form.fields[4].access = Access::ReadOnly;
  Snapshots seen(mem);
  // Down goes from field 0 straight to field 4, over the skipped, the disabled and the hidden one,
  // and Up takes the same way back. The three keys between try to change the read-only text.
  mem.PushKeys({Ext(scan::kDown), CharKey('x'), Ext(scan::kDel), Ext(scan::kCtrlF3), Ext(scan::kUp), kEsc});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts, (std::vector<std::string>{"edit", "skip", "off ", "gone", "stop"}));
  EXPECT_EQ(result.field, 0);
  EXPECT_EQ(mem.BeepCount(), 3);  // typing, Del and Ctrl F3 in the read-only field
  // The skipped field looks like an ordinary one and the disabled one has its own colours. The
  // hidden field at row 9 has no paint, so its cells must be blank.
  const ScreenState onReadOnly = Painted({{3, 10, "edit", kNormal},
                                          {5, 10, "skip", kNormal},
                                          {7, 10, "off ", form.disabledColours},
                                          {11, 10, "stop", kEdit}});
  ASSERT_EQ(seen.screens.size(), 6u);
  EXPECT_TRUE(SameCells(seen.screens[1], onReadOnly)) << Differences(seen.screens[1], onReadOnly);
  // A read-only field, unlike a skipped one, does take the cursor.
  EXPECT_EQ(seen.screens[1].cursorRow, 11);
}

TEST(FieldAccess, EnterOnTheLastFieldTheCursorEntersEndsTheForm) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 4), At(5, 10, 4, "x")});
  // Field 1 comes last in the list but cannot be entered, so field 0 is the last one for the
  // cursor and a single Enter must end the form.
  form.fields[1].access = Access::ReadOnlySkipped;
  mem.PushKeys({kEnter});
  EXPECT_EQ(RunForm(mem.GetConsole(), form).ending, Ending::Normal);
  EXPECT_EQ(mem.PendingKeys(), 0u);
}

// Starts with a text, types the keys and names the choice that must come back. The beeps count
// those of the typed keys alone.
struct ChoiceCase {
  const char* name;
  std::string start;
  std::string keys;
  std::string chosen;
  int beeps;
};

class ChoiceField : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceField, KeysCycleAndJumpThroughTheChoices) {
  const ChoiceCase& c = GetParam();
  MemoryConsole mem;
  Form form = FormOf({At(4, 10, 8, c.start)});
  form.fields[0].choices = {"Post", "Courier", "Express", "Pick-up"};
  // Typed before Backspace and Del, so those two must leave the choice reached by these keys as it
  // is.
  mem.PushText(c.keys);
  mem.PushKeys({kBackspace, Ext(scan::kDel), kEnter});  // a choice is not edited as text
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts[0], c.chosen);
  EXPECT_EQ(mem.BeepCount(), c.beeps + 1);  // Del
  // A choice shorter than its field is filled up with blanks: eight are added and the result cut
  // to the 8 cells.
  EXPECT_SCREEN(mem, Painted({{4, 10, (c.chosen + "        ").substr(0, 8), kNormal}}));
}

// The order is Post, Courier, Express, Pick-up. From Post, "-" wraps back to Pick-up. "pp" goes to
// Pick-up with the first p and round to Post with the second, as the search starts behind the
// current choice. "z" fits nothing, so it beeps and Post stays.
INSTANTIATE_TEST_SUITE_P(Keys, ChoiceField,
                         ::testing::Values(ChoiceCase{"EmptyTextIsTheFirst", "", "", "Post", 0},
                                           ChoiceCase{"StartsOnItsText", "Express", "", "Express", 0},
                                           ChoiceCase{"SpaceTakesTheNext", "", " ", "Courier", 0},
                                           ChoiceCase{"PlusTakesTheNext", "", "++", "Express", 0},
                                           ChoiceCase{"MinusWrapsToTheLast", "", "-", "Pick-up", 0},
                                           ChoiceCase{"SpaceWrapsToTheFirst", "Pick-up", " ", "Post", 0},
                                           ChoiceCase{"LetterJumps", "", "e", "Express", 0},
                                           ChoiceCase{"LetterJumpsOnToTheNextWithIt", "", "pp", "Post", 0},
                                           ChoiceCase{"NoChoiceStartsWithIt", "", "z", "Post", 1}),
                         CaseTestName());

// A form whose key action opens the list as the header shows: a text field,
// a read-only choice and a choice field, whose list F4 or Alt Down opens.
TEST(ChoiceList, PicksFromAListUnderTheFieldAndEscKeepsTheValue) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  Form form = FormOf({At(4, 10, 8), At(5, 10, 8, "Fax"), At(6, 10, 10, "Courier")});
  form.fields[1].choices = {"Mail", "Fax"};
  // This field does have choices, but its value may not change, so F4 must fail here just as in
  // the plain text field above it.
  form.fields[1].access = Access::ReadOnly;
  form.fields[2].choices = {"Post", "Courier", "Übernacht", "Pick-up"};
  form.fields[2].help = "F4 lists the methods";
  form.helpRow = 24;
  // The fields are copied when the lambda is made, so the choices and access must be set before
  // this line. The console is held by reference because the list draws and reads its keys on it.
  form.keyAction = [&console, fields = form.fields](const Key& key, FormControl& control) -> std::optional<Key> {
    if (!IsChoiceListKey(key)) return key;
    // A false result means that no list could be opened. Leaving the list with Esc does not count
    // as that: the test expects two beeps in all, both from the fields without a list to open.
    if (!PickChoiceFromList(console, control, fields)) console.Beep();
    return std::nullopt;
  };
  Snapshots seen(mem);
  // The list reads its keys from the same console, so waits inside it are counted too. These four
  // keys use waits 0 to 3, and wait 4 is the first in the choice field.
  mem.PushKeys({Ext(scan::kF4), Ext(scan::kDown), Ext(scan::kF4), Ext(scan::kDown)});  // beeps in 0 and 1
  mem.PushKeys({Ext(scan::kF4), Ext(scan::kDown), kEnter});                            // Übernacht taken
  mem.PushKeys({Ext(scan::kAltDown), Ext(scan::kUp), kEsc, kEnter});                   // Courier not taken
  const FormResult result = RunForm(console, form);
  const auto inField = [](const std::string& method) {
    return Painted({{4, 10, "        ", kNormal},
                    {5, 10, "Fax     ", kNormal},
                    {6, 10, method, kEdit},
                    {24, 1, std::string(80, ' '), kForm},
                    {24, 1, "F4 lists the methods", kForm}});
  };
  // The frame starts two columns left of the field, so with the side and one blank before them the
  // items line up with the field's text in column 10. Übernacht has 9 characters, one blank on
  // each side makes 11, and the frame is 13 wide: columns 8 to 20.
  const auto listOver = [](const ScreenState& under, int highlighted) {
    const std::vector<std::string> items = {" Post      ", " Courier   ", " Übernacht ", " Pick-up   "};
    std::vector<Paint> list = {{7, 8, "╔═══════════╗", kNormal}, {12, 8, "╚═══════════╝", kNormal}};
    // Four items fill rows 8 to 11 between the top of the frame in row 7, right under the field,
    // and its bottom in row 12. The highlighted item has the edit colours over its full width,
    // blanks included.
    for (int i = 0; i < 4; ++i)
      list.insert(list.end(), {{8 + i, 8, "║", kNormal},
                               {8 + i, 9, items[static_cast<std::size_t>(i)], i == highlighted ? kEdit : kNormal},
                               {8 + i, 20, "║", kNormal}});
    return Painted(list, under);
  };
  ASSERT_EQ(seen.screens.size(), 11u);
  const ScreenState courier = inField("Courier   "), overnight = inField("Übernacht ");
  // Each list opens on the field's current value: index 1 for Courier, then 2 once Übernacht is
  // taken. Waits 7 and 10 have no trace of the list, so closing it must restore the screen both
  // after Enter and after Esc.
  const std::vector<std::pair<std::size_t, ScreenState>> want = {
      {4, courier},  {5, listOver(courier, 1)}, {6, listOver(courier, 2)}, {7, overnight},
      {8, listOver(overnight, 2)}, {9, listOver(overnight, 1)}, {10, overnight}};
  for (const auto& [wait, screen] : want)
    EXPECT_TRUE(SameCells(seen.screens[wait], screen)) << "wait " << wait << Differences(seen.screens[wait], screen);
  // After the list is closed with Esc, the cursor must be visible and back at the start of the
  // choice field.
  EXPECT_EQ(seen.screens[10].cursorRow, 6);
  EXPECT_EQ(seen.screens[10].cursorCol, 10);
  EXPECT_TRUE(seen.screens[10].cursorVisible);
  EXPECT_EQ(result.texts[2], "Übernacht");
  EXPECT_EQ(mem.BeepCount(), 2);
}

// The list opens under the field where the form's placement puts it: a
// centred form's list is the list of the same form written at that place.
TEST(ChoiceList, OpensUnderTheFieldOfAPlacedForm) {
  // Runs a form with F4, Esc and Enter and returns the screen of the second wait, the one with the
  // list open. Both forms go through the same steps, so only their placement can make a
  // difference.
  const auto listShown = [](const Form& described) {
    MemoryConsole mem;
    Console& console = mem.GetConsole();
    Form form = described;
    form.keyAction = [&console, fields = form.fields](const Key& key, FormControl& control) -> std::optional<Key> {
      if (!IsChoiceListKey(key)) return key;
      PickChoiceFromList(console, control, fields);
      return std::nullopt;
    };
    Snapshots seen(mem);
    mem.PushKeys({Ext(scan::kF4), kEsc, kEnter});
    RunForm(console, form);
    EXPECT_GE(seen.screens.size(), 2u);
    // A gtest ASSERT cannot be used in a function that returns a value, so the missing snapshot is
    // reported by the EXPECT above and a blank state returned instead of reading past the end.
    return seen.screens.size() < 2 ? ScreenState{} : seen.screens[1];
  };
  Form centred = FormOf({At(2, 3, 8, "Fax")});
  centred.fields[0].choices = {"Post", "Fax", "Courier"};
  centred.placement = Placement::Centred();
  // 20 columns and 6 rows. Centred on 80 columns, that leaves 30 on each side, so the area starts
  // in column 31.
  centred.area = ScreenSize{20, 6};
  // Copied first and then changed, so that the two forms have everything but placement and
  // position in common.
  Form byHand = centred;
  byHand.placement.reset();
  byHand.fields[0].row = 11;  // row 2 of an area of 6 rows from row 10
  byHand.fields[0].col = 33;  // column 3 of an area of 20 columns from column 31
  const ScreenState want = listShown(byHand);
  const ScreenState shown = listShown(centred);
  // Two screens without a list would also be equal, so this makes sure that one is there. 201 is
  // the corner ╔ in code page 437, and column 31 is two left of the field in column 33.
  EXPECT_EQ(want.At(12, 31).code, 201);  // the frame's corner, under the field
  EXPECT_TRUE(SameCells(shown, want)) << Differences(shown, want);
}

TEST(ChoiceList, FieldsOtherThanTheFormsAreRefused) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  Form form = FormOf({At(4, 10, 8, "Post")});
  form.fields[0].choices = {"Post", "Fax"};
  form.keyAction = [&console](const Key&, FormControl& control) -> std::optional<Key> {
    // Passes an empty list for a form with one field. The counts are compared before any field is
    // looked up, and the error names both numbers.
    PickChoiceFromList(console, control, {});
    return std::nullopt;
  };
  EXPECT_EQ(DescriptionRefusal([&] { RunForm(console, form); }), "form: PickChoiceFromList: 0 fields for 1");
}

// Separates what the user sees from what the program gets: shown includes the pattern's literals
// and blanks, while text depends on literalsInText and drops what is unfilled at the end.
struct PatternCase {
  const char* name;
  std::string pattern;
  std::string start;
  bool literalsInText;
  std::string typed;
  std::string shown;  // the field's cells at the end
  std::string text;   // what comes back
  int beeps;
};

class PatternField : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternField, LiteralsAreShownAndPassedOverAndOnlyMarkedPositionsTakeInput) {
  const PatternCase& c = GetParam();
  MemoryConsole mem;
  // The length is taken in cells. "£ 999,99" has 8 characters but 9 bytes in UTF-8, so size()
  // would make the field one cell too long.
  Form form = FormOf({At(4, 10, Cells(c.pattern), c.start)});
  form.fields[0].pattern = c.pattern;
  form.fields[0].literalsInText = c.literalsInText;
  mem.PushText(c.typed);
  mem.PushKeys({kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts[0], c.text);
  EXPECT_EQ(mem.BeepCount(), c.beeps);
  EXPECT_SCREEN(mem, Painted({{4, 10, c.shown, kNormal}}));
}

// In the patterns 9 takes a digit, A a letter and X either of these or a sign. "d3z!9" in "AA-XX"
// shows it: d is taken, 3 beeps, z fills the second A, then ! and 9 go behind the dash. The field
// shows "dz-!9" and, without literals, gives back "dz!9".
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternField,
    ::testing::Values(
        PatternCase{"DateWithLiterals", "99.99.9999", "", true, "24122026", "24.12.2026", "24.12.2026", 0},
        PatternCase{"DateWithoutLiterals", "99.99.9999", "", false, "24122026", "24.12.2026", "24122026", 0},
        PatternCase{"LettersRefusedInDigits", "99.99.9999", "", true, "2x4", "24.  .    ", "24", 1},
        // Past a literal each typed character is held to its own cell's mark.
        PatternCase{"LettersRefusedAfterALiteral", "99.99.9999", "", true, "24x12", "24.12.    ", "24.12", 1},
        PatternCase{"DigitsRefusedInLettersAfterALiteral", "99-AA", "", true, "123ab", "12-ab", "12-ab", 1},
        PatternCase{"BlankComesBackEmpty", "99.99.9999", "", true, "", "  .  .    ", "", 0},
        PatternCase{"StartTextWithLiterals", "99.99.9999", "01.02.2026", true, "3", "31.02.2026", "31.02.2026", 0},
        PatternCase{"StartTextWithout", "99.99.9999", "01022026", false, "", "01.02.2026", "01022026", 0},
        PatternCase{"Phone", "(999) 999-9999", "", true, "5551234567", "(555) 123-4567", "(555) 123-4567", 0},
        PatternCase{"Account", "AA-XX", "", false, "d3z!9", "dz-!9", "dz!9", 1},
        PatternCase{"LiteralsOfTheCodePage", "£ 999,99", "", true, "12345", "£ 123,45", "£ 123,45", 0},
        PatternCase{"StartTextWithLiteralsOfTheCodePage", "£ 999,99", "£ 001,50", false, "", "£ 001,50", "00150", 0}),
    CaseTestName());

TEST(PatternField, BackspaceAndDelWorkOnTheMarkedPositions) {
  MemoryConsole mem;
  Form form = FormOf({At(4, 10, 5, "12:34")});
  form.fields[0].pattern = "99:99";
  std::vector<int> columns;
  mem.SetKeyWaitHook([&] { columns.push_back(mem.GetConsole().Screen().cursorCol); });
  // In "12:34" End leads to column 14 and Left to 13. Backspace there passes over the colon,
  // removes the 2 in column 11 and pulls the later digits up. Del in column 10 then removes the 1.
  mem.PushKeys({Ext(scan::kEnd), Ext(scan::kLeft), kBackspace, Ext(scan::kHome), Ext(scan::kDel), kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(columns, (std::vector<int>{10, 14, 13, 11, 10, 10}));
  EXPECT_EQ(result.texts[0], "34");  // 12:34, Backspace on the 3: 13:4, Del on the 1: 34:
}

// A starting text gets round the typing rules: they hold at the end too.
struct StartCase {
  // The rule is a function applied to the field, so one table can cover character classes, filters
  // and patterns.
  const char* name;
  std::function<void(Field&)> rule;
  std::string start;
  std::optional<std::string> message;  // nullopt: accepted
  std::string text;                    // what comes back when accepted
};

class TypingRulesAtTheEnd : public ::testing::TestWithParam<StartCase> {};

TEST_P(TypingRulesAtTheEnd, AStartingTextIsFittedOrRefusedWithTheRulesMessage) {
  const StartCase& c = GetParam();
  MemoryConsole mem;
  Form form = FormOf({At(4, 10, 10, c.start)});
  form.messageRow = 24;
  c.rule(form.fields[0]);
  // Must come after the rule, which may have set the pattern. A patterned field is as long as its
  // pattern has cells, the others have 10.
  form.fields[0].length = form.fields[0].pattern.empty() ? 10 : Cells(form.fields[0].pattern);
  std::string message;
  mem.SetKeyWaitHook([&] {
    // One pending key means that Enter has been dealt with and Esc is next, so the refusal is on
    // the screen. If Enter was accepted the form ended before this point and the message stays
    // empty.
    if (mem.PendingKeys() == 1) message = mem.RowText(24).substr(0, 50);
  });
  mem.PushKeys({kEnter, kEsc});
  const FormResult result = RunForm(mem.GetConsole(), form);
  // Esc is only reached when Enter was refused, so the ending itself tells whether the text was
  // taken.
  EXPECT_EQ(result.ending, c.message ? Ending::Escape : Ending::Normal);
  if (c.message) {
    // The expected text is filled with blanks to the 50 columns read from the row, so anything
    // left behind a shorter message would fail too.
    EXPECT_EQ(message, (*c.message + std::string(50, ' ')).substr(0, 50));
  } else {
    EXPECT_EQ(result.texts[0], c.text);
  }
}

void Digits(Field& field) { field.charClass = CharClass::Digits; }
void Decimal(Field& field) { field.charClass = CharClass::Decimal; }
// Has no case for a blank, and yet "AB C" is taken below: blanks in the text are not held against
// the filter.
void Upper(Field& field) { field.accepts = [](char ch) { return ch >= 'A' && ch <= 'Z'; }; }
// Returns a rule that owns a copy of the pattern, since the table outlives the argument.
std::function<void(Field&)> Pattern(std::string pattern) {
  return [pattern](Field& field) { field.pattern = pattern; };
}

// Digits and letters of other scripts count as such and come back unchanged, even where the code
// page has no glyph for them. Foreign separators are replaced by the pattern's own ("24-12-2026"
// gives "24/12/2026"), but a text with the wrong kind of character, or five digits for four marks,
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Starts, TypingRulesAtTheEnd,
    ::testing::Values(
        StartCase{"DigitsTaken", Digits, "42", std::nullopt, "42"},
        StartCase{"OtherScriptsDigitsTaken", Digits, "٤٢ ५", std::nullopt, "٤٢ ५"},
        StartCase{"LettersInDigits", Digits, "abc", "Enter digits only.", ""},
        StartCase{"OtherScriptsLettersInDigits", Digits, "12д", "Enter digits only.", ""},
        StartCase{"CommaInDecimal", Decimal, "12,5", "Enter digits, a minus sign and a full stop only.", ""},
        StartCase{"DecimalTaken", Decimal, "-12.5", std::nullopt, "-12.5"},
        StartCase{"OwnFilter", Upper, "ABc", "A character this field does not take.", ""},
        StartCase{"OwnFilterTaken", Upper, "AB C", std::nullopt, "AB C"},
        StartCase{"OwnFilterBeyondTheCodePage", Upper, "AB山", "A character this field does not take.", ""},
        StartCase{"OtherSeparatorsFitted", Pattern("XX/XX"), "ab-cd", std::nullopt, "ab/cd"},
        StartCase{"DateWithDashesFitted", Pattern("99/99/9999"), "24-12-2026", std::nullopt, "24/12/2026"},
        StartCase{"JustTheMarks", Pattern("99/99/9999"), "24122026", std::nullopt, "24/12/2026"},
        StartCase{"OtherScriptsLettersFitted", Pattern("AA-AA"), "дж.ßé", std::nullopt, "дж-ßé"},
        StartCase{"OtherScriptsDigitsFitted", Pattern("99/99"), "٢٤.١٢", std::nullopt, "٢٤/١٢"},
        StartCase{"LettersInDigitMarks", Pattern("99/99"), "ab/cd", "Enter it as 99/99.", ""},
        StartCase{"LettersAsTheMarks", Pattern("99/99"), "abcd", "Enter it as 99/99.", ""},
        StartCase{"WideCharacterInAnyMark", Pattern("XX/XX"), "山/ab", "Enter it as XX/XX.", ""},
        StartCase{"MoreThanTheMarks", Pattern("99/99"), "12345", "Enter it as 99/99.", ""}),
    CaseTestName());

TEST(TypingRulesAtTheEnd, AStartingTextCutToTheMarksIsTakenOnceEdited) {
  MemoryConsole mem;
  Form form = FormOf({At(4, 10, 5, "12345")});
  form.fields[0].pattern = "99/99";
  // Only four of the five digits have a mark, so the field holds 12/34. Typing 9 over the 1 makes
  // the content the user's own, and 92/34 is accepted, whereas the same start without an edit is
  // refused.
  mem.PushKeys({CharKey('9'), kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.ending, Ending::Normal);
  EXPECT_EQ(result.texts[0], "92/34");
}

// Leaving a field checks its typing rules as the normal end does: the cursor
// stays in it.
TEST(TypingRulesAtTheEnd, LeavingAFieldChecksThem) {
  MemoryConsole mem;
  Form form = FormOf({At(4, 10, 5, "ab"), At(6, 10, 5, "")});
  form.fields[0].charClass = CharClass::Digits;
  form.messageRow = 24;
  std::string message;
  mem.SetKeyWaitHook([&] {
    if (mem.PendingKeys() == 1) message = mem.RowText(24).substr(0, 18);
  });
  // Down is refused, so the field is still 0 when Esc ends the form. Esc itself does not check the
  // text, which leaves the count at one beep.
  mem.PushKeys({Ext(scan::kDown), kEsc});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.field, 0);
  EXPECT_EQ(message, "Enter digits only.");
  EXPECT_EQ(mem.BeepCount(), 1);
}

// Nobody types in a read-only field: its text is the program's, as given.
TEST(TypingRulesAtTheEnd, AReadOnlyFieldsTextStands) {
  MemoryConsole mem;
  Form form = FormOf({At(4, 10, 5, "ab"), At(6, 10, 5, "")});
  form.fields[0].charClass = CharClass::Digits;
  form.fields[0].access = Access::ReadOnly;
  // "ab" would be refused in an editable digits field. Here both Enters go through: one leaves the
  // field and one ends the form.
  mem.PushKeys({kEnter, kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.ending, Ending::Normal);
  EXPECT_EQ(result.texts[0], "ab");
}

// Ctrl F4 in a plain field, then Ctrl F5 in the patterned one: a text that
// fits the marks goes into them, any other is refused and the field kept.
struct PasteCase {
  const char* name;
  std::string pattern;
  std::string copied;
  std::string text;     // what comes back
  std::string message;  // shown after the paste
  int beeps;
};

class PatternPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PatternPaste, FitsTheMarksOrIsRefused) {
  const PasteCase& c = GetParam();
  MemoryConsole mem;
  // The source is a plain field of 20 cells, so it can hold texts that are too long or of the
  // wrong kind for the pattern.
  Form form = FormOf({At(4, 10, 20, c.copied), At(6, 10, Cells(c.pattern), "")});
  form.fields[1].pattern = c.pattern;
  form.messageRow = 24;
  std::string message;
  mem.SetKeyWaitHook([&] {
    // With one key left the paste has just been done, so this catches its message before the last
    // Enter takes it away.
    if (mem.PendingKeys() == 1) message = mem.RowText(24).substr(0, 30);
  });
  mem.PushKeys({Ext(scan::kCtrlF4), kEnter, Ext(scan::kCtrlF5), kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  // Holds for refused pastes as well: nothing of the text goes into the field, and an empty
  // patterned field is accepted at the end.
  EXPECT_EQ(result.ending, Ending::Normal);
  EXPECT_EQ(result.texts[1], c.text);
  EXPECT_EQ(message, (c.message + std::string(30, ' ')).substr(0, 30));
  EXPECT_EQ(mem.BeepCount(), c.beeps);
}

// A text without separators is spread over the marks, so "1224" becomes "12/24". In "12/245" three
// digits follow the slash where two fit, and the paste is refused as a whole, not cut.
INSTANTIATE_TEST_SUITE_P(
    Pastes, PatternPaste,
    ::testing::Values(PasteCase{"Fits", "99/99/9999", "24.12.2026", "24/12/2026", "", 0},
                      PasteCase{"TheMarksAlone", "99/99", "1224", "12/24", "", 0},
                      PasteCase{"OtherScriptsDigits", "99/99", "١٢-٢٤", "١٢/٢٤", "", 0},
                      PasteCase{"LettersRefused", "99/99", "hello/world", "", "Enter it as 99/99.", 1},
                      PasteCase{"WideCharacterRefused", "XX/XX", "山a", "", "Enter it as XX/XX.", 1},
                      PasteCase{"TooLongRefused", "99/99", "12/245", "", "Enter it as 99/99.", 1}),
    CaseTestName());

struct RangeCase {
  const char* name;
  NumberRange range;
  std::string typed;
  std::optional<std::string> message;  // nullopt: accepted
  int typingBeeps;
};

class NumberField : public ::testing::TestWithParam<RangeCase> {};

TEST_P(NumberField, RangeRefusesWithAClearMessage) {
  const RangeCase& c = GetParam();
  MemoryConsole mem;
  Form form = FormOf({At(4, 10, 10)});
  form.messageRow = 24;
  // The range also limits typing, without a character class being set: see the case that types a
  // minus sign and a point.
  form.fields[0].range = c.range;
  std::string message;
  mem.SetKeyWaitHook([&] {
    if (mem.PendingKeys() == 1) message = mem.RowText(24).substr(0, 70);
  });
  mem.PushText(c.typed);
  mem.PushKeys({kEnter, kEsc});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.ending, c.message ? Ending::Escape : Ending::Normal);
  // Characters refused while typing beep at once, and a refused Enter adds one more beep.
  EXPECT_EQ(mem.BeepCount(), c.typingBeeps + (c.message ? 1 : 0));
  if (c.message) {
    // 70 columns are just enough for the longest message in the table.
    EXPECT_EQ(message, (*c.message + std::string(70, ' ')).substr(0, 70));
  }
}

// The first number is how many digits may follow the point, then come the lowest and highest
// value, both allowed. The message writes the bounds with that many digits, so -40 appears as
// -40.0 for kTemperature.
const NumberRange kQuantity{0, 1, 999}, kPrice{2, 0.01, 9999.99}, kTemperature{1, -40, 60};

// "-1.5" in a whole number field beeps twice and leaves 15, which is inside 1 to 999. A blank or a
// second point can be typed without a beep and is only found at the end. An empty field is refused
// as being no number.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NumberField,
    ::testing::Values(RangeCase{"WholeInside", kQuantity, "12", std::nullopt, 0},
                      RangeCase{"WholeAtTheTop", kQuantity, "999", std::nullopt, 0},
                      RangeCase{"WholeBelow", kQuantity, "0", "Enter a whole number from 1 to 999.", 0},
                      RangeCase{"WholeEmpty", kQuantity, "", "Enter a whole number from 1 to 999.", 0},
                      RangeCase{"WholeTakesNoPointOrMinus", kQuantity, "-1.5", std::nullopt, 2},
                      RangeCase{"WholeSpaceInside", kQuantity, "1 2", "Enter a whole number from 1 to 999.", 0},
                      RangeCase{"DecimalInside", kPrice, "12.50", std::nullopt, 0},
                      RangeCase{"DecimalWithoutPoint", kPrice, "12", std::nullopt, 0},
                      RangeCase{"DecimalTooManyDigits", kPrice, "1.255",
                                "Enter a number from 0.01 to 9999.99, at most 2 digits after the point.", 0},
                      RangeCase{"DecimalAbove", kPrice, "10000",
                                "Enter a number from 0.01 to 9999.99, at most 2 digits after the point.", 0},
                      RangeCase{"NegativeInside", kTemperature, "-12.5", std::nullopt, 0},
                      RangeCase{"TwoPoints", kTemperature, "1..2",
                                "Enter a number from -40.0 to 60.0, at most 1 digit after the point.", 0}),
    CaseTestName());

TEST(FieldAccess, HiddenFieldsMayShareCellsWithOthers) {
  MemoryConsole mem;
  // Field 1 starts in column 12, inside the first field, which covers columns 10 to 17. Nothing of
  // "secret" may be drawn there, yet it comes back with the result.
  Form form = FormOf({At(5, 10, 8), At(5, 12, 8, "secret")});
  form.fields[1].access = Access::Hidden;
  mem.PushKeys({kEnter});
  EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[1], "secret");
  EXPECT_SCREEN(mem, Painted({{5, 10, "        ", kNormal}}));
}

// Widths count characters, not bytes: the title is centred on its five, the
// label ends on column 80, the help fills its line and a choice its field.
TEST(Utf8FormScreen, LabelTitleHelpAndChoicesShowTheirGlyphsMeasuredInCharacters) {
  MemoryConsole mem;
  Form form = FormOf({At(5, 20, 6, "Café")});
  form.fields[0].choices = {"Müller", "Café"};
  form.fields[0].help = "Süße Cafés";
  form.helpRow = 25;
  // The help area runs from column 71 to 80, ten columns for the ten characters of the help text.
  // In UTF-8 it takes 13 bytes and would not fit if bytes were counted.
  form.helpFirst = 71;
  form.title = "Größe";
  form.labels = {{3, 76, "Grüße", std::nullopt}};
  Snapshots seen(mem);
  // Space moves from Café, the last choice, round to Müller.
  mem.PushKeys({CharKey(' '), kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts[0], "Müller");
  // (80 - 5) / 2 gives 37 columns before the title, so it starts in column 38. Counting its 7
  // bytes would put it in column 37.
  const std::vector<Paint> still = {{1, 38, "Größe", kForm}, {3, 76, "Grüße", kForm}};
  std::vector<Paint> first = still;
  first.insert(first.end(), {{5, 20, "Café  ", kEdit}, {25, 71, "Süße Cafés", kForm}});
  std::vector<Paint> after = still;
  after.push_back({5, 20, "Müller", kNormal});
  ASSERT_EQ(seen.screens.size(), 2u);
  EXPECT_TRUE(SameCells(seen.screens[0], Painted(first))) << Differences(seen.screens[0], Painted(first));
  EXPECT_SCREEN(mem, Painted(after));
}

TEST(Utf8FormValidation, FieldValidatorReadsAndFillsUtf8) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 6), At(3, 20, 12), At(5, 10, 3)});
  form.fields[1].access = Access::ReadOnlySkipped;
  // Collects the name as the validator's argument and as read through the view. A set with one
  // element at the end proves that both were the same text.
  std::set<std::string> seen;
  form.fields[0].validateInForm = [&](const std::string& name, FormView& view) -> std::optional<std::string> {
    seen.insert(name);
    seen.insert(view.FieldText(0));
    view.SetText(1, name + " GmbH");
    return std::nullopt;
  };
  mem.PushText("Müller");
  mem.PushKeys({kEnter, kEnter});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts, (std::vector<std::string>{"Müller", "Müller GmbH", ""}));
  EXPECT_EQ(seen, std::set<std::string>{"Müller"});
  // "Müller GmbH" has 11 characters, so one blank fills the 12 cells of the field.
  EXPECT_SCREEN(mem, Painted({{3, 10, "Müller", kNormal}, {3, 20, "Müller GmbH ", kNormal}, {5, 10, "   ", kNormal}}));
}

// SetText on a choice field takes the choice as the caller wrote it.
TEST(Utf8FormKeyAction, ReadsAndSetsUtf8) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 8, "Müller"), At(5, 10, 8), At(7, 10, 6)});
  form.fields[2].choices = {"Gasse", "Straße"};
  std::vector<std::string> seen;
  form.keyAction = [&](const Key& key, FormControl& control) -> std::optional<Key> {
    if (!key.IsExtended(scan::kF2)) return key;
    // Texts gives all fields at once. The choice field was described without a text and already
    // reads as its first choice, "Gasse".
    seen = control.Texts();
    control.SetText(1, control.FieldText(0));
    control.SetText(2, "Straße");
    return std::nullopt;
  };
  // F2 is used up by the action and Ctrl F10 ends the form from the first field, so fields 1 and 2
  // are never visited and their texts can only come from SetText.
  mem.PushKeys({Ext(scan::kF2), Ext(scan::kCtrlF10)});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(seen, (std::vector<std::string>{"Müller", "", "Gasse"}));
  EXPECT_EQ(result.texts, (std::vector<std::string>{"Müller", "Müller", "Straße"}));
  EXPECT_SCREEN(mem, Painted({{3, 10, "Müller  ", kNormal}, {5, 10, "Müller  ", kNormal}, {7, 10, "Straße", kNormal}}));
}

TEST(Utf8FormValidation, FormValidatorSeesUtf8AndItsMessageShowsItsGlyphs) {
  MemoryConsole mem;
  Form form = FormOf({At(3, 10, 6, "Köln"), At(5, 10, 6)});
  form.messageRow = 24;
  std::vector<std::vector<std::string>> seen;
  form.validate = [&](const std::vector<std::string>& texts) -> std::optional<Refusal> {
    seen.push_back(texts);
    if (!texts[1].empty()) return std::nullopt;
    // The message is built from a text the form passed in, so it also shows that the validator
    // gets UTF-8 and not code page bytes.
    return Refusal{1, "Straße für " + texts[0] + " ändern"};
  };
  Snapshots shown(mem);
  mem.PushKeys({Ext(scan::kCtrlF10)});
  mem.PushText("Dom");
  mem.PushKeys({Ext(scan::kCtrlF10)});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts, (std::vector<std::string>{"Köln", "Dom"}));
  // The first Ctrl F10 is refused for the empty second field, where the cursor then goes, so "Dom"
  // is typed there and the second call sees it.
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"Köln", ""}, {"Köln", "Dom"}}));
  const std::string message = "Straße für Köln ändern";
  // The blanks are counted from the cells of the message, 22, which leaves 58. Its size in bytes
  // is 26 and would leave the row four cells short.
  const std::string messageRow = message + std::string(static_cast<std::size_t>(kCols - Cells(message)), ' ');
  const ScreenState refused =
      Painted({{3, 10, "Köln  ", kNormal}, {5, 10, "      ", kEdit}, {24, 1, messageRow, kForm}});
  ASSERT_GE(shown.screens.size(), 2u);
  EXPECT_TRUE(SameCells(shown.screens[1], refused)) << Differences(shown.screens[1], refused);
}

}  // namespace
}  // namespace fieldedit::testing
