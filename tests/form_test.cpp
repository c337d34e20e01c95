// SPDX-License-Identifier: MIT
// Forms and windows as values, on in-memory consoles passed explicitly: no
// console is bound in these tests, so any use of the bound one would throw.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/table.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/window.hpp>

#include "form_values.hpp"

namespace fieldedit {
namespace {

// Form tests queue keys in a MemoryConsole, call RunForm, then compare the returned FormResult
// with what is left on the screen. The keys have to be queued before the call, because it reads
// them until the form ends. To look at the screen in between, a test sets a key-wait hook, which
// runs at a wait before the key is taken, so the number of pending keys tells how far the input
// has got. FormRefusal instead feeds spoiled copies of one good form to RunForm and expects an
// exception. Rows and columns count from 1, fields from 0, and a cell attribute is background
// times 16 plus foreground.
constexpr int kEnter = 13, kEsc = 27, kTab = 9;

using testing::At;

// Both fields cover columns 10 to 17 (10 + 8 - 1), on rows 5 and 7. The tests and the refusal
// tables below are worked out from these positions and texts, so a change here shifts their
// expected values.
Form TwoFields() {
  Form form;
  form.fields = {At(5, 10, 8, "one"), At(7, 10, 8, "two")};
  return form;
}

// Reads the cells one by one without trimming, so blanks count in comparisons. The cast keeps
// codes above 127 as a single byte, which is why a frame character can be compared with '\xba'.
std::string Chars(MemoryConsole& mem, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(mem.GetConsole().CellChar(row, c));
  return out;
}

TEST(Form, NormalEndTrimsAndSaysWhereTheCursorWas) {
  MemoryConsole mem;
  mem.PushText("x");
  // The first Enter moves on from field 0; the second, pressed in the last field, ends the form.
  mem.PushKeys({CharKey(kEnter), CharKey('y'), CharKey(kEnter)});
  const FormResult result = RunForm(mem.GetConsole(), TwoFields());
  EXPECT_EQ(result.ending, Ending::Normal);
  EXPECT_EQ(result.field, 1);
  // A typed character replaces the one under the cursor, which starts at the first position: "one"
  // becomes "xne" and "two" becomes "ywo".
  EXPECT_EQ(result.texts, (std::vector<std::string>{"xne", "ywo"}));
  EXPECT_FALSE(mem.GetConsole().Screen().cursorVisible);
}

TEST(Form, EscEndHandsBackPaddedTextsAndTheField) {
  MemoryConsole mem;
  mem.PushKeys({ExtendedKey(scan::kDown), CharKey(kEsc)});
  const FormResult result = RunForm(mem.GetConsole(), TwoFields());
  EXPECT_EQ(result.ending, Ending::Escape);
  EXPECT_EQ(result.field, 1);
  // After Esc the texts keep the field's full length of 8, here three letters and five blanks. A
  // caller that compares them has to allow for the padding.
  EXPECT_EQ(result.texts, (std::vector<std::string>{"one     ", "two     "}));
}

TEST(Form, StartsAtTheChosenField) {
  MemoryConsole mem;
  Form form = TwoFields();
  form.startField = 1;
  mem.PushKeys({CharKey('T'), CharKey(kEnter)});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts[1], "Two");
  EXPECT_EQ(result.texts[0], "one");
}

TEST(Form, MaskShowsOnScreenAndTheTextComesBackInClear) {
  MemoryConsole mem;
  Form form;
  form.fields = {At(3, 5, 6)};
  form.fields[0].mask = '*';
  bool checked = false;
  mem.SetKeyWaitHook([&] {
    // Eight keys are queued, so four pending means that "ab c" has been typed and the editing keys
    // are still to come.
    if (mem.PendingKeys() != 4) return;
    EXPECT_EQ(Chars(mem, 3, 5, 6), "** *  ");  // a blank stays blank
    // Without this flag the test would pass even if the hook never met that count and compared
    // nothing.
    checked = true;
  });
  mem.PushText("ab c");
  // After four characters the cursor is at the fifth position. Two steps left bring it to the
  // third, the blank, and 'd' replaces it: "ab c" becomes "abdc".
  mem.PushKeys({ExtendedKey(scan::kLeft), ExtendedKey(scan::kLeft), CharKey('d'), CharKey(kEnter)});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_TRUE(checked);
  EXPECT_EQ(result.texts[0], "abdc");
}

TEST(Form, CopyFromAMaskedFieldCannotBePastedElsewhere) {
  MemoryConsole mem;
  Form form = TwoFields();
  form.fields[0].mask = '#';
  // Ctrl F4 is pressed in the masked field 0 and Ctrl F5 in the unmasked field 1, so the text of
  // field 1 shows whether anything was carried across.
  mem.PushKeys({ExtendedKey(scan::kCtrlF4), ExtendedKey(scan::kDown), ExtendedKey(scan::kCtrlF5), CharKey(kEnter)});
  EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[1], "");
}

TEST(Form, FieldsShowTheirOwnColoursAndTheEditedOneItsEditColours) {
  MemoryConsole mem;
  Form form = TwoFields();
  form.colours = {2, 0};
  form.fields[0].colours = Colours{14, 4};
  form.fields[0].editColours = Colours{0, 6};
  std::vector<int> seen;
  // Records the first cell of field 0 at each wait. Two keys give two entries, one while the field
  // is edited and one after Down has left it.
  mem.SetKeyWaitHook([&] { seen.push_back(mem.GetConsole().CellAttr(5, 10)); });
  mem.PushKeys({ExtendedKey(scan::kDown), CharKey(kEnter)});
  RunForm(mem.GetConsole(), form);
  // Foreground 0 on background 6 is 0x60, the edit colours; 14 on 4 is 0x4e, the field's own.
  EXPECT_EQ(seen, (std::vector<int>{0x60, 0x4e}));  // edited, then left
  EXPECT_EQ(mem.GetConsole().CellAttr(7, 10), 0x07);  // the form's default field colours
  EXPECT_EQ(mem.GetConsole().Screen().attr, 0x02);    // the form's own colours after the normal end
}

// Follows the validator convention: nullopt accepts the text, a string refuses it and is the
// message to show. Only the length is tested, so "abcd" would pass too.
Validator FourDigits() {
  return [](const std::string& text) -> std::optional<std::string> {
    if (text.size() == 4) return std::nullopt;
    return "PIN: four digits";
  };
}

TEST(Form, ValidatorKeepsTheCursorBeepsAndShowsItsMessageUntilAccepted) {
  MemoryConsole mem;
  Form form = TwoFields();
  form.messageRow = 24;
  form.fields[0].text = "";
  form.fields[0].validate = FourDigits();
  std::vector<std::string> messages;
  // Sixteen columns are exactly the length of "PIN: four digits", so the comparisons below need no
  // trimming.
  mem.SetKeyWaitHook([&] { messages.push_back(Chars(mem, 24, 1, 16)); });
  mem.PushText("12");
  mem.PushKey(ExtendedKey(scan::kDown));  // refused: the cursor stays
  mem.PushText("34");                     // typed on in the same field
  mem.PushKeys({ExtendedKey(scan::kDown), CharKey(kEnter)});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts[0], "1234");
  EXPECT_EQ(mem.BeepCount(), 1);
  // Entries 0 to 2 were taken before '1', '2' and Down. Entry 3 is the first wait after the
  // refusal, so the message must be there by then. The last entry, before Enter, comes after the
  // second Down was accepted and must be blank.
  EXPECT_EQ(messages.at(3), "PIN: four digits");
  EXPECT_EQ(messages.back(), std::string(16, ' '));
}

TEST(Form, NormalEndRunsEveryValidatorAndGoesToTheFirstRefusal) {
  MemoryConsole mem;
  Form form = TwoFields();
  form.fields[0].validate = FourDigits();
  // Starting in the last field makes the first Enter a normal end at once. Field 0 holds "one",
  // three characters, and is refused although the cursor was never in it.
  form.startField = 1;
  mem.PushKeys({CharKey(kEnter), CharKey(kEsc)});
  const FormResult result = RunForm(mem.GetConsole(), form);
  // Esc ends the form although field 0 still fails its validator, so a refusal does not trap the
  // user.
  EXPECT_EQ(result.ending, Ending::Escape);
  EXPECT_EQ(result.field, 0);
  EXPECT_EQ(mem.BeepCount(), 1);
}

TEST(Form, KeyHookPassesSwallowsAndReplacesKeys) {
  MemoryConsole mem;
  Form form = TwoFields();
  std::vector<int> fieldsSeen;
  // The hook's return value decides what the form gets: the same key, another key, or nothing for
  // nullopt.
  form.keyHook = [&](const Key& key, int field) -> std::optional<Key> {
    fieldsSeen.push_back(field);
    if (key.IsChar(kTab)) return Key::Extended(scan::kDown);
    if (key.IsExtended(scan::kF1) || key.IsChar('!')) return std::nullopt;
    return key;
  };
  mem.PushKeys({CharKey('!'), ExtendedKey(scan::kF1), CharKey(kTab), CharKey('Z'), CharKey(kEnter)});
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts, (std::vector<std::string>{"one", "Zwo"}));
  // One entry for each of the five keys pressed. Tab is seen while still in field 0, since the
  // hook runs before the move, and the Down that replaces it does not pass through the hook again.
  EXPECT_EQ(fieldsSeen, (std::vector<int>{0, 0, 0, 1, 1}));
  // Swallowed keys are dropped silently, unlike a character the field refuses.
  EXPECT_EQ(mem.BeepCount(), 0);
}

TEST(Form, CallersPredicateDecidesWhichCharactersAreTyped) {
  MemoryConsole mem;
  Form form;
  // With length 5, "cafe" leaves one position free. The two beeps therefore come from the
  // predicate refusing '!' and 'x', not from a full field.
  form.fields = {At(2, 2, 5)};
  form.fields[0].accepts = [](char ch) { return ch >= 'a' && ch <= 'f'; };
  mem.PushText("cafe!x");
  mem.PushKey(CharKey(kEnter));
  EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[0], "cafe");
  EXPECT_EQ(mem.BeepCount(), 2);
}

TEST(Form, TwoConsolesRunFormsSideBySide) {
  MemoryConsole left, right;
  // A whole form runs on the left console inside a key wait of the right one. State shared between
  // the two runs, such as a cursor or field texts, would mix up the results. The hook runs at more
  // than one wait, so it queues fresh keys and builds a fresh form each time.
  right.SetKeyWaitHook([&] {
    if (right.PendingKeys() == 0) return;
    left.PushKeys({CharKey('L'), CharKey(kEnter), CharKey(kEnter)});
    EXPECT_EQ(RunForm(left.GetConsole(), TwoFields()).texts[0], "Lne");
  });
  right.PushKeys({CharKey('R'), CharKey(kEnter), CharKey(kEnter)});
  EXPECT_EQ(RunForm(right.GetConsole(), TwoFields()).texts[0], "Rne");
  EXPECT_EQ(Chars(left, 5, 10, 3), "Lne");
  EXPECT_EQ(Chars(right, 5, 10, 3), "Rne");
}

struct BadForm {
  const char* name;
  // Changes a good form in place so that it breaks the rule under test.
  std::function<void(Form&)> spoil;
  // Compared as a whole, so a reworded message has to be changed here too.
  const char* message;
};

// Both instantiations below supply cases to the same test body. The case name becomes part of the
// test name, so it must be unique within its table and hold only characters GoogleTest allows.
class FormRefusal : public ::testing::TestWithParam<BadForm> {};

TEST_P(FormRefusal, ThrowsNamingTheFieldAndTheRuleBeforeDrawing) {
  MemoryConsole mem;
  Form form = TwoFields();
  GetParam().spoil(form);
  try {
    RunForm(mem.GetConsole(), form);
    // FAIL returns from the test at once, so the screen checks after the catch run only when the
    // form was refused.
    FAIL() << "accepted";
  } catch (const DescriptionError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
  // A fresh console serves as the untouched screen; checking has to be complete before the first
  // cell is written.
  EXPECT_EQ(mem.GetConsole().Screen().cells, MemoryConsole().GetConsole().Screen().cells);
  EXPECT_EQ(mem.PresentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FormRefusal,
    ::testing::Values(
        BadForm{"NoFields", [](Form& f) { f.fields.clear(); }, "form: no fields"},
        BadForm{"StartPastTheEnd", [](Form& f) { f.startField = 2; }, "form: startField outside 0..1"},
        BadForm{"StartNegative", [](Form& f) { f.startField = -1; }, "form: startField outside 0..1"},
        BadForm{"RowOffTheScreen", [](Form& f) { f.fields[1].row = 26; }, "fields[1]: row outside 1..25"},
        BadForm{"ColumnZero", [](Form& f) { f.fields[0].col = 0; }, "fields[0]: column outside 1..80"},
        BadForm{"PastColumn80", [](Form& f) { f.fields[1].col = 75; }, "fields[1]: field runs past column 80"},
        BadForm{"LengthZero", [](Form& f) { f.fields[0].length = 0; }, "fields[0]: length below 1"},
        BadForm{"ColumnOfTheLargestInt",
                [](Form& f) {
                  // The label shares the field's row, which brings in the comparison of the two.
                  // Adding a length to the largest int would overflow, so the column has to be
                  // checked before any such sum.
                  f.labels.push_back({f.fields[0].row, 1, "L", std::nullopt});
                  f.fields[0].col = std::numeric_limits<int>::max();
                },
                "fields[0]: column outside 1..80"},
        BadForm{"LengthOfTheLargestInt",
                [](Form& f) {
                  // Same arrangement with the length: 10 plus the largest int overflows, so the
                  // end column cannot be found by plain addition.
                  f.labels.push_back({f.fields[0].row, 1, "L", std::nullopt});
                  f.fields[0].length = std::numeric_limits<int>::max();
                },
                "fields[0]: field runs past column 80"},
        BadForm{"PlacedColumnOfTheLargestInt",
                [](Form& f) {
                  // Centring shifts columns by an offset, and adding one to the largest int would
                  // overflow. The range check has to come out the same for a placed form.
                  f.placement = Placement::Centred();
                  f.fields[0].col = std::numeric_limits<int>::max();
                },
                "fields[0]: column outside 1..80"},
        BadForm{"MaskNotPrintable", [](Form& f) { f.fields[1].mask = '\t'; },
                "fields[1]: mask is not a printable character other than space"},
        BadForm{"MaskSpace", [](Form& f) { f.fields[0].mask = ' '; },
                "fields[0]: mask is not a printable character other than space"},
        BadForm{"FieldColours", [](Form& f) { f.fields[1].editColours = Colours{7, 16}; },
                "fields[1]: edit colours outside fg 0..31, bg 0..15"},
        BadForm{"MessageRow", [](Form& f) { f.messageRow = 26; }, "form: messageRow outside 0..25"}),
    [](const ::testing::TestParamInfo<BadForm>& param) { return std::string(param.param.name); });

// Fields among each other and the form's other parts, and fields of other kinds.
INSTANTIATE_TEST_SUITE_P(
    Layout, FormRefusal,
    ::testing::Values(
        BadForm{"FieldsOverlap", [](Form& f) { f.fields[1] = At(5, 15, 8, "one"); }, "fields[1]: overlaps fields[0]"},
        BadForm{"FieldInsideAnother", [](Form& f) { f.fields[0] = At(7, 12, 2, "on"); }, "fields[1]: overlaps fields[0]"},
        BadForm{"FieldOnTheMessageRow", [](Form& f) { f.messageRow = 7; }, "fields[1]: on the message area"},
        BadForm{"FieldOnTheMessageArea",
                [](Form& f) {
                  // The field ends at column 17 and the message area starts there, so a single
                  // shared column is enough for a refusal.
                  f.messageRow = 5;
                  f.messageFirst = 17;
                  f.messageLast = 30;
                },
                "fields[0]: on the message area"},
        BadForm{"MessageAreaReversed",
                [](Form& f) {
                  f.messageRow = 20;
                  // Reversed by one column only, the smallest case; both values lie within 1..80.
                  f.messageFirst = 30;
                  f.messageLast = 29;
                },
                "form: message columns outside 1..80 or reversed"},
        BadForm{"FieldOnTheHelpLine", [](Form& f) { f.helpRow = 5; }, "fields[0]: on the help line"},
        BadForm{"HelpOnTheMessageArea",
                [](Form& f) {
                  f.helpRow = 20;
                  f.messageRow = 20;
                },
                "form: the message area and the help line overlap"},
        BadForm{"HelpWithoutAHelpLine", [](Form& f) { f.fields[1].help = std::string(1, '?'); }, "fields[1]: help longer than the help line"},
        BadForm{"HelpTooLong",
                [](Form& f) {
                  f.helpRow = 25;
                  // A help line ending at column 3 holds at most three characters, so four are one
                  // too many.
                  f.helpLast = 3;
                  f.fields[0].help = std::string(4, 'h');
                },
                "fields[0]: help longer than the help line"},
        BadForm{"LabelOnAField", [](Form& f) { f.labels = {{5, 3, "Name:   ", std::nullopt}}; }, "labels[0]: on fields[0]"},
        BadForm{"LabelPastTheEdge", [](Form& f) { f.labels = {{1, 79, "abc", std::nullopt}}; },
                "labels[0]: text runs outside columns 1..80"},
        BadForm{"LabelRow", [](Form& f) { f.labels = {{0, 1, "a", std::nullopt}}; }, "labels[0]: row outside 1..25"},
        BadForm{"LabelColours", [](Form& f) { f.labels = {{1, 1, "a", Colours{32, 0}}}; },
                "labels[0]: colours outside fg 0..31, bg 0..15"},
        BadForm{"TitleOnAField",
                [](Form& f) {
                  // Seventy characters within 80 columns cover columns 11 to 70 wherever they
                  // start, so the title is bound to hit the field at 10 to 17.
                  f.title = std::string(70, 'T');
                  f.titleRow = 5;
                },
                "title: on fields[0]"},
        BadForm{"TitleTooWide", [](Form& f) { f.title = std::string(81, 'T'); },
                "title: text runs outside columns 1..80"},
        BadForm{"ChoiceTooLong", [](Form& f) { f.fields[0].choices = {"Post", "Registered mail"}; },
                "fields[0]: a choice longer than the field"},
        BadForm{"TextNotAChoice",
                [](Form& f) {
                  f.fields[0] = At(5, 10, 8, "Fax");
                  // "Post" fits the field's 8 positions, so the length rule for choices is met and
                  // the text itself is what gets refused.
                  f.fields[0].choices = {"Post"};
                },
                "fields[0]: text is not one of the choices"},
        BadForm{"PatternLength", [](Form& f) { f.fields[0].pattern = "99.99"; },
                "fields[0]: pattern not as long as the field"},
        BadForm{"PatternWithoutMarks", [](Form& f) { f.fields[0].pattern = "--------"; },
                "fields[0]: pattern without a marked position (9, A or X)"},
        BadForm{"PatternWithATab", [](Form& f) { f.fields[0].pattern = "9999\t999"; },
                "fields[0]: pattern holds a control character"},
        BadForm{"PatternAndChoices",
                [](Form& f) {
                  // Pattern and choice are each in order for a field of length 8. The text "one"
                  // is not among the choices either, yet the message expected is the one about the
                  // combination.
                  f.fields[0].pattern = "99999999";
                  f.fields[0].choices = {"a"};
                },
                "fields[0]: more than one of choices, pattern and range"},
        BadForm{"RangeReversed", [](Form& f) { f.fields[1].range = NumberRange{0, 5, 1}; },
                "fields[1]: range minimum above its maximum"},
        BadForm{"RangeDecimals", [](Form& f) { f.fields[1].range = NumberRange{7, 0, 1}; },
                "fields[1]: range decimals outside 0..6"},
        BadForm{"StartOnAHiddenField", [](Form& f) { f.fields[0].access = Access::Hidden; },
                "form: startField is a field the cursor passes over"},
        BadForm{"BothHooks",
                [](Form& f) {
                  // Either hook alone just passes keys on; setting both is what gets refused.
                  f.keyHook = [](const Key& k, int) -> std::optional<Key> { return k; };
                  f.keyAction = [](const Key& k, FormControl&) -> std::optional<Key> { return k; };
                },
                "form: both keyHook and keyAction set"}),
    [](const ::testing::TestParamInfo<BadForm>& param) { return std::string(param.param.name); });

TEST(Window, ReturnsTheClosingKeyAndPutsTheScreenBack) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  console.SetColours(3, 0);
  console.Write("under the window");
  // A copy, not a reference, so that it still holds the old cells after the window has been drawn.
  const ScreenState before = console.Screen();
  Window window;
  window.top = 1;
  window.bottom = 4;
  window.left = 1;
  window.right = 20;
  // Entries count from the top row, frame included: with top 1, the second entry is expected on
  // row 2.
  window.lines = {"", "a line longer than the window is"};
  window.colours = {14, 2};
  window.frameColours = Colours{15, 4};
  mem.SetKeyWaitHook([&] {
    // The frame takes columns 1 and 20, leaving 18 for text, and "a line longer than" is exactly
    // 18 characters. Reading 19 cells from column 2 takes in the right edge as well.
    EXPECT_EQ(Chars(mem, 2, 2, 19), "a line longer than\xba");  // cut inside the frame
    EXPECT_EQ(console.CellAttr(2, 2), 0x2e);
    EXPECT_EQ(console.CellAttr(1, 1), 0x4f);
  });
  mem.PushKey(ExtendedKey(scan::kF2));
  EXPECT_EQ(ShowWindow(console, window), Key::Extended(scan::kF2));
  EXPECT_EQ(console.Screen().cells, before.cells);
  EXPECT_EQ(frameFg, 0);  // the shared frame colours are not the window's
  EXPECT_EQ(frameBg, 0);
}

TEST(Window, AskYesNoBeepsAtOtherKeysAndActsOnTheAnswer) {
  // Only the first element names std::pair; the list gets its element type from it. The last key
  // is Esc, which counts as no.
  for (const auto& [key, yes] : {std::pair{'Y', true}, {'y', true}, {'n', false}, {'\x1b', false}}) {
    MemoryConsole mem;
    // 'x' and F1 are not answers and beep once each, hence the count of 2. The console is new in
    // each round, so the count starts from zero.
    mem.PushKeys({CharKey('x'), ExtendedKey(scan::kF1), CharKey(key)});
    EXPECT_EQ(AskYesNo(mem.GetConsole(), "Save?"), yes) << key;
    EXPECT_EQ(mem.BeepCount(), 2) << key;
  }
}

TEST(Window, RefusesWhatItCannotShowBeforeDrawing) {
  MemoryConsole mem;
  Window window;
  window.top = 20;
  // One row below the 25-row screen.
  window.bottom = 26;
  EXPECT_THROW(ShowWindow(mem.GetConsole(), window), DescriptionError);
  window.bottom = 21;
  // Rows 20 to 21 have room for two entries at most, so the third is refused rather than cut off,
  // unlike a line that is too wide.
  window.lines = {"1", "2", "3"};
  EXPECT_THROW(ShowWindow(mem.GetConsole(), window), DescriptionError);
  // Left and right are both 5, which leaves no room for two separate sides.
  EXPECT_THROW(DrawFrame(mem.GetConsole(), 1, 3, 5, 5, {15, 1}), DescriptionError);
  EXPECT_EQ(mem.PresentCount(), 0);
}

TEST(Window, DrawFrameUsesTheColoursItIsGiven) {
  MemoryConsole mem;
  DrawFrame(mem.GetConsole(), 2, 4, 3, 9, {14, 1});
  // The top left corner, in the console's double-line character codes.
  EXPECT_EQ(mem.GetConsole().CellChar(2, 3), 201);
  EXPECT_EQ(mem.GetConsole().CellAttr(4, 9), 0x1e);
}

TEST(KeyValue, RoundTripsThroughTheReportForm) {
  // Char(0) and the empty Key() are the edge cases: both have to survive the round trip without
  // turning into each other or into an extended key.
  for (const Key key : {Key::Char('a'), Key::Char(13), Key::Char(0), Key::Extended(scan::kCtrlF10), Key()})
    EXPECT_EQ(Key::FromReport(key.Report()), key);
  EXPECT_EQ(Key::FromReport(ExtendedKey(scan::kUp)).Code(), scan::kUp);
  EXPECT_TRUE(Key::FromReport(CharKey('q')).IsChar('q'));
  EXPECT_TRUE(Key::FromReport("").IsNone());
}

TEST(TableValue, HasASizeAndIteratesItsElements) {
  // Both bounds are included, so 0 to 3 makes four elements, and iteration runs from the lowest
  // index up: element 3 receives 4.
  Table<int> table(0, 3);
  int n = 0;
  for (int& element : table) element = ++n;
  EXPECT_EQ(table.Size(), 4);
  EXPECT_EQ(table(3), 4);
  table.Discard();
  EXPECT_EQ(table.Size(), 0);
  // A discarded table can still be iterated; the loop simply runs zero times.
  EXPECT_EQ(table.begin(), table.end());
}

}  // namespace
}  // namespace fieldedit
