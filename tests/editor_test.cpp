// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/editor/field_editor.hpp>
#include "memory_fixture.hpp"
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

// Tests FieldEditor on an in-memory console: keys are queued first, the editor then runs to its
// end in one call, and the tests compare the returned texts, the screen cells, the cursor and the
// beep count. A FieldSpec describes one field, and the fixture turns a list of them into the
// parallel tables the editor takes. Since the call does not return between keys, checks in
// mid-edit go through the key wait hook. Queued keys must include one that ends the call, Esc or a
// normal end, unless the call is to be refused. The random test at the end checks the same rules
// on generated tables.
struct FieldSpec {
  int row, col, len;
  // 1 takes digits and space, 2 also takes minus and point. 0 takes any printable character, and
  // so do values without a meaning of their own, such as 3 and -7 in the filter cases.
  int kind = 0;
  // 1 makes Esc beep and do nothing while the cursor is in this field; 0 and 2 let it end the
  // call.
  int escLock = 0;
  Text text = "";
};

const KeyReport kEsc = CharKey(27);
const KeyReport kEnter = CharKey(13);
const KeyReport kBackspace = CharKey(8);
KeyReport Ext(int scanCode) { return ExtendedKey(scanCode); }
const KeyReport kRight = Ext(scan::kRight);

class EditorTest : public MemoryScreenTest {
 protected:
  // Rebuilds all tables, so a test may call it again for a second layout. The tables are used from
  // index 1 while specs starts at 0, hence the i - 1; element 0 stays unset.
  void Fields(const std::vector<FieldSpec>& specs) {
    const int n = static_cast<int>(specs.size());
    for (auto* t : {&row_, &col_, &len_, &kind_, &esc_}) t->Create(0, n);
    item.Create(0, n);
    for (int i = 1; i <= n; ++i) {
      const FieldSpec& s = specs[static_cast<std::size_t>(i - 1)];
      row_(i) = static_cast<Int>(s.row);
      col_(i) = static_cast<Int>(s.col);
      len_(i) = static_cast<Int>(s.len);
      kind_(i) = static_cast<Int>(s.kind);
      esc_(i) = static_cast<Int>(s.escLock);
      item(i) = s.text;
    }
    // Kept apart from the table size so that a test can pass a count that does not match the
    // tables.
    count_ = static_cast<Int>(n);
  }
  // Eight fields like the demonstration's, with blank texts unless given.
  void EightFields() {
    std::vector<FieldSpec> specs;
    for (int i = 1; i <= 8; ++i) specs.push_back({2 * i + 1, 30, 10});
    Fields(specs);
  }
  // Keys queued earlier with PushKey come before these. The list must hold the ending key itself,
  // for example Ctrl F10 or Enter in the last field.
  void Run(std::initializer_list<KeyReport> keys) {
    mem_.PushKeys(keys);
    FieldEditor(row_, col_, count_, esc_, item, len_, kind_);
  }
  // Runs the keys and ends with Esc, which leaves texts untrimmed and the
  // cursor on its cell.
  void RunThenEsc(std::initializer_list<KeyReport> keys) {
    // The field the cursor ends up in must accept Esc. As this ending leaves the state alone,
    // item, CursorRow and CursorCol show what the last key before it did.
    mem_.PushKeys(keys);
    mem_.PushKey(kEsc);
    FieldEditor(row_, col_, count_, esc_, item, len_, kind_);
  }
  int CursorRow() { return con().Screen().cursorRow; }
  int CursorCol() { return con().Screen().cursorCol; }

  Table<Int> row_, col_, len_, kind_, esc_;
  Table<Text> item;
  Int count_ = 0;
};

TEST_F(EditorTest, StartingTextsAreFittedAndShownInEditColours) {
  Fields({{3, 10, 5, 0, 0, "ab"}, {4, 10, 3, 0, 0, "abcdef"}, {5, 10, 2, 0, 0, ""}});
  RunThenEsc({});
  EXPECT_EQ(item(1), "ab   ");
  EXPECT_EQ(item(2), "abc");
  EXPECT_EQ(item(3), "  ");
  EXPECT_EQ(Chars(3, 10, 14), "ab   ");
  EXPECT_EQ(Chars(4, 9, 13), " abc ");  // nothing outside the field is written
  // The attribute holds the background in the high half and the foreground in the low half: 0x17
  // is 7 on 1.
  for (int c = 10; c <= 14; ++c) EXPECT_EQ(CellAt(3, c).attr, 0x17);
}

TEST_F(EditorTest, NormalEndTrimsTrailingSpacesAndTurnsNulIntoSpace) {
  // Texts with a NUL inside need an explicit length, because a plain literal would be cut at the
  // first NUL.
  Fields({{3, 10, 8, 0, 0, "  ab  "},
          {4, 10, 4},
          {5, 10, 5, 0, 0, Text("a\0b", 3)},
          {6, 10, 4, 0, 0, Text("a\0", 2)},
          {7, 10, 3, 0, 0, "abcdef"}});
  Run({Ext(scan::kCtrlF1 + 9)});
  EXPECT_EQ(item(1), "  ab");
  EXPECT_EQ(item(2), "");
  EXPECT_EQ(item(3), "a b");
  // NULs turn into spaces before the trimming: a and NUL in a field of 4 become a and three
  // spaces, and all three go. Trimming first would have left one behind.
  EXPECT_EQ(item(4), "a");
  EXPECT_EQ(item(5), "abc");  // the cut text is what the caller gets
  EXPECT_FALSE(con().Screen().cursorVisible);
  EXPECT_EQ(con().Screen().attr, 0x70);
}

TEST_F(EditorTest, EscEndKeepsFullLengthNulsAndShownCursor) {
  Fields({{3, 10, 5, 0, 0, Text("a\0", 2)}, {4, 10, 4}});
  RunThenEsc({Ext(scan::kIns), Ext(scan::kRight)});
  EXPECT_EQ(item(1), Text("a\0   ", 5));
  EXPECT_EQ(item(2), "    ");
  EXPECT_TRUE(con().Screen().cursorVisible);
  // 4 is the first scan line of the insert cursor; a call starts with 6, the overwrite shape.
  EXPECT_EQ(con().Screen().cursorFirst, 4);  // insert shape kept
  EXPECT_EQ(con().Screen().attr, 0x17);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 11);
}

TEST_F(EditorTest, EscRefusedWhereLockedAcceptedWhereZeroOrTwo) {
  Fields({{3, 10, 3, 0, 1}, {4, 10, 3, 0, 2}});
  // The first Esc meets the lock and beeps, x is typed, Enter moves to field 2, and the last Esc
  // ends the call there. RunThenEsc would add one more Esc and spoil the check that no key is
  // left.
  mem_.PushKeys({kEsc, CharKey('x'), kEnter, kEsc});
  FieldEditor(row_, col_, count_, esc_, item, len_, kind_);
  EXPECT_EQ(mem_.BeepCount(), 1);
  EXPECT_EQ(item(1), "x  ");  // Esc changed nothing, typing went on
  EXPECT_EQ(item(2), "   ");  // the second Esc ended the call untrimmed
  EXPECT_EQ(mem_.PendingKeys(), 0u);
}

struct FilterCase {
  int kind;
  char ch;
  bool accepted;
  std::string Name() const { return "kind " + std::to_string(kind) + " char " + ch; }
};

class EditorFilter : public EditorTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(EditorFilter, AcceptsOrBeeps) {
  const FilterCase& c = GetParam();
  Fields({{3, 10, 3, c.kind}});
  // The character goes in twice so that an accepted one must also advance the cursor, 10 to 12. A
  // refused one beeps both times and leaves column 10. Length 3 keeps the cursor off the last
  // position.
  RunThenEsc({CharKey(c.ch), CharKey(c.ch)});
  EXPECT_EQ(item(1), c.accepted ? Text(2, c.ch) + " " : "   ") << c.Name();
  EXPECT_EQ(mem_.BeepCount(), c.accepted ? 0 : 2);
  EXPECT_EQ(CursorCol(), c.accepted ? 12 : 10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditorFilter,
                         ::testing::Values(FilterCase{0, 'a', true}, FilterCase{0, '~', true}, FilterCase{1, '5', true},
                                           FilterCase{1, ' ', true}, FilterCase{1, '-', false},
                                           FilterCase{1, 'a', false}, FilterCase{2, '-', true},
                                           FilterCase{2, '.', true}, FilterCase{2, '9', true},
                                           FilterCase{2, 'e', false}, FilterCase{2, '+', false},
                                           FilterCase{3, 'a', true}, FilterCase{-7, 'Z', true}));

// Every printable character a class refuses, typed in the middle of a field:
// each one beeps and changes nothing else, also the letters whose codes are
// scan codes of commands (M is Right, S is Del, g is Ctrl F10).
std::string CursorAndColours(const ScreenState& s) {
  // Puts the cursor's place, visibility and shape and the colours into one string, so that a
  // single comparison covers them and a failure shows them all.
  return "cursor " + std::to_string(s.cursorRow) + "," + std::to_string(s.cursorCol) +
         (s.cursorVisible ? " shown " : " hidden ") + std::to_string(s.cursorFirst) + ".." +
         std::to_string(s.cursorLast) + " attr " + std::to_string(s.attr);
}

class EditorRefusedCharacters : public EditorTest, public ::testing::WithParamInterface<int> {};

TEST_P(EditorRefusedCharacters, OnlyBeep) {
  const int kind = GetParam();
  Fields({{3, 10, 6, kind, 0, "12 34"}, {4, 10, 6, kind, 0, "56"}});
  mem_.PushKeys({kRight, kRight});
  int refused = 0;
  // Of the 95 printable characters, space and ten digits are left out, which makes 84 refused for
  // kind 1; kind 2 also skips minus and point, which makes 82.
  for (int ch = 32; ch <= 126; ++ch) {
    if (kind == 2 && (ch == '-' || ch == '.')) continue;
    if (ch != ' ' && (ch < '0' || ch > '9')) {
      mem_.PushKey(CharKey(ch));
      ++refused;
    }
  }
  std::optional<ScreenState> typing;
  int waits = 0;
  mem_.SetKeyWaitHook([&] {
    // A wait comes before its key is read, so waits 1 and 2 precede the two Rights. At wait 3 the
    // cursor is in place and the snapshot is taken; from wait 4 on, waits - 3 refused keys have
    // been handled.
    if (++waits <= 2) return;  // still moving to the middle of the field
    if (!typing) typing = con().Screen();
    const ScreenState& now = con().Screen();
    EXPECT_EQ(now.cells, typing->cells) << "after key " << waits - 3 << Dump();
    EXPECT_EQ(CursorAndColours(now), CursorAndColours(*typing)) << "after key " << waits - 3;
  });
  RunThenEsc({});
  EXPECT_EQ(waits, 2 + refused + 1);  // every key read, the Esc last
  EXPECT_EQ(mem_.BeepCount(), refused);
  EXPECT_EQ(item(1), "12 34 ");
  EXPECT_EQ(item(2), "56    ");
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditorRefusedCharacters, ::testing::Values(1, 2));

TEST_F(EditorTest, OverwriteStaysOnTheLastPosition) {
  Fields({{3, 10, 3}});
  // a, b and c fill the field. The cursor cannot go past column 12, so d replaces c and e replaces
  // d.
  RunThenEsc({CharKey('a'), CharKey('b'), CharKey('c'), CharKey('d'), CharKey('e')});
  EXPECT_EQ(item(1), "abe");
  EXPECT_EQ(Chars(3, 10, 12), "abe");
  EXPECT_EQ(CursorCol(), 12);
}

TEST_F(EditorTest, InsertShiftsRightAndDropsTheLastCharacter) {
  Fields({{3, 10, 5, 0, 0, "abcde"}});
  // With the cursor on b, x pushes bcd one place right and e falls off the end; the cursor then
  // moves on from 11 to 12.
  RunThenEsc({Ext(scan::kIns), Ext(scan::kRight), CharKey('x')});
  EXPECT_EQ(item(1), "axbcd");
  EXPECT_EQ(Chars(3, 10, 14), "axbcd");
  EXPECT_EQ(CursorCol(), 12);
  EXPECT_EQ(con().Screen().cursorFirst, 4);
}

TEST_F(EditorTest, InsertOnTheLastPositionReplacesIt) {
  Fields({{3, 10, 5, 0, 0, "abcde"}});
  // On the last position there is nothing to shift, so x replaces e and y replaces x.
  RunThenEsc({Ext(scan::kIns), Ext(scan::kCtrlEnd), CharKey('x'), CharKey('y')});
  EXPECT_EQ(item(1), "abcdy");
  EXPECT_EQ(CursorCol(), 14);
}

TEST_F(EditorTest, FieldOfLengthOneNeverMovesTheCursor) {
  Fields({{3, 80, 1}});
  RunThenEsc({CharKey('a'), CharKey('b'), Ext(scan::kIns), CharKey('c')});
  EXPECT_EQ(item(1), "c");
  EXPECT_EQ(CursorCol(), 80);
  EXPECT_EQ(Chars(4, 1, 1), " ");  // column 80 never wrapped
}

TEST_F(EditorTest, InsertModeHoldsAcrossFieldsButNotAcrossCalls) {
  Fields({{3, 10, 4, 0, 0, "ab"}, {4, 10, 4, 0, 0, "cd"}});
  RunThenEsc({Ext(scan::kIns), Ext(scan::kDown), CharKey('x')});
  EXPECT_EQ(item(2), "xcd ");
  // The second call starts in overwrite mode again: y replaces the a of field 1, where insert mode
  // would have given yab.
  RunThenEsc({CharKey('y')});
  EXPECT_EQ(item(1), "yb  ");
  EXPECT_EQ(con().Screen().cursorFirst, 6);
}

// Travel between fields: where each key leaves the cursor, from field `from`
// with the cursor moved right `right` times first.
struct TravelCase {
  const char* name;
  int from;
  KeyReport key;
  int wantField;
};

class EditorTravel : public EditorTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(EditorTravel, LandsOnFirstPositionOfField) {
  const TravelCase& c = GetParam();
  EightFields();
  mem_.PushKey(Ext(scan::kPgUp));
  for (int i = 1; i < c.from; ++i) mem_.PushKey(Ext(scan::kDown));
  // Two steps right put the cursor in column 32, so column 30 afterwards shows that the key went
  // to the first position, even where it stays in the same field, as Down does on the last one.
  mem_.PushKeys({Ext(scan::kRight), Ext(scan::kRight)});
  RunThenEsc({c.key});
  EXPECT_EQ(CursorRow(), 2 * c.wantField + 1) << c.name;
  EXPECT_EQ(CursorCol(), 30) << c.name;
}

// A command answers to the same number as a character or as a scan code: Ctrl X is character 24
// and Alt O is scan code 24, and both act as Down. Ctrl F6 centres the field and then moves on
// like Down, so on the last field it stays there.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorTravel,
    ::testing::Values(TravelCase{"down", 3, Ext(scan::kDown), 4}, TravelCase{"ctrl x", 3, CharKey(24), 4},
                      TravelCase{"enter", 3, kEnter, 4}, TravelCase{"alt o", 3, Ext(24), 4},
                      TravelCase{"down on last", 8, Ext(scan::kDown), 8}, TravelCase{"up", 3, Ext(scan::kUp), 2},
                      TravelCase{"ctrl e", 3, CharKey(5), 2}, TravelCase{"up on first", 1, Ext(scan::kUp), 1},
                      TravelCase{"pgdn", 3, Ext(scan::kPgDn), 8}, TravelCase{"pgdn on last", 8, Ext(scan::kPgDn), 8},
                      TravelCase{"pgup", 5, Ext(scan::kPgUp), 1}, TravelCase{"pgup on first", 1, Ext(scan::kPgUp), 1},
                      TravelCase{"ctrl f6 on last", 8, Ext(scan::kCtrlF1 + 5), 8},
                      TravelCase{"ctrl f6", 2, Ext(scan::kCtrlF1 + 5), 3}));

TEST_F(EditorTest, EnterEndsOnLastFieldOrSingleField) {
  EightFields();
  Run({Ext(scan::kPgDn), kEnter, CharKey('z')});
  // The z still in the queue proves that Enter ended the call instead of moving on.
  EXPECT_EQ(mem_.PendingKeys(), 1u);
  Fields({{3, 10, 4}});
  // Drops that z, which the second run would otherwise read as its first key.
  con().DiscardTypeAhead();
  Run({kEnter, CharKey('z')});
  EXPECT_EQ(mem_.PendingKeys(), 1u);
  EXPECT_EQ(item(1), "");
}

TEST_F(EditorTest, CtrlF10EndsFromTheFirstFieldWithoutMoving) {
  EightFields();
  // The cursor never enters field 2, yet its trailing spaces go: a normal end trims all fields,
  // not just the visited ones.
  item(2) = "keep  ";
  Run({Ext(scan::kCtrlF1 + 9), CharKey('z')});
  EXPECT_EQ(mem_.PendingKeys(), 1u);
  EXPECT_EQ(item(2), "keep");
  EXPECT_FALSE(con().Screen().cursorVisible);
}

// Cursor moves inside one field of length 10 at column 30.
struct MoveCase {
  const char* name;
  Text text;
  std::vector<KeyReport> keys;
  int wantCol;
};

class EditorMoves : public EditorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(EditorMoves, CursorColumn) {
  const MoveCase& c = GetParam();
  Fields({{5, 30, 10, 0, 0, c.text}});
  for (const auto& key : c.keys) mem_.PushKey(key);
  RunThenEsc({});
  EXPECT_EQ(CursorCol(), c.wantCol) << c.name;
  EXPECT_EQ(mem_.BeepCount(), 0) << c.name;
}

// The field covers columns 30 to 39. End goes one past the last non-blank, so ab gives 32, and a
// NUL after it 33, but a full field stops at 39. In the last case Ctrl D moves to 31 first, so an
// ignored key that moved the cursor either way would show.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorMoves,
    ::testing::Values(MoveCase{"right", "", {Ext(scan::kRight)}, 31}, MoveCase{"ctrl d", "", {CharKey(4)}, 31},
                      MoveCase{"right on last does nothing", "", {Ext(scan::kCtrlEnd), Ext(scan::kRight)}, 39},
                      MoveCase{"left on first does nothing", "", {Ext(scan::kLeft)}, 30},
                      MoveCase{"ctrl s", "", {CharKey(4), CharKey(19)}, 30},
                      MoveCase{"alt r moves left", "", {CharKey(4), CharKey(4), Ext(19)}, 31},
                      MoveCase{"backspace on first does nothing", "", {kBackspace}, 30},
                      MoveCase{"end in blank field goes to last", "", {Ext(scan::kEnd)}, 39},
                      MoveCase{"end after last non-blank", "ab", {Ext(scan::kEnd)}, 32},
                      MoveCase{"end on full field stays on last", "abcdefghij", {Ext(scan::kEnd)}, 39},
                      MoveCase{"end counts nul as non-blank", Text("ab\0", 3), {Ext(scan::kEnd)}, 33},
                      MoveCase{"home to first non-blank", "  ab", {Ext(scan::kEnd), Ext(scan::kHome)}, 32},
                      MoveCase{"home in blank field", "", {Ext(scan::kEnd), Ext(scan::kHome)}, 30},
                      MoveCase{"home counts nul as non-blank", Text(" \0", 2), {Ext(scan::kEnd), Ext(scan::kHome)}, 31},
                      MoveCase{"ctrl end", "", {Ext(scan::kCtrlEnd)}, 39},
                      MoveCase{"ctrl home", "", {Ext(scan::kCtrlEnd), Ext(scan::kCtrlHome)}, 30},
                      MoveCase{"ignored keys",
                               "",
                               {CharKey(4), Ext(scan::kF1), CharKey(9), Ext(scan::kCtrlF1), Ext(scan::kAltF1 + 9),
                                CharKey(127), CharKey(200), CharKey(3), CharKey(26)},
                               31}));

struct EditCase {
  const char* name;
  Text text;
  std::vector<KeyReport> keys;
  // Also sets the length of the field, so it must be written out with its padding.
  Text want;
  int wantCol;
};

class EditorEdits : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditorEdits, TextScreenAndCursor) {
  const EditCase& c = GetParam();
  Fields({{5, 30, static_cast<int>(c.want.size()), 0, 0, c.text}});
  for (const auto& key : c.keys) mem_.PushKey(key);
  RunThenEsc({});
  EXPECT_EQ(item(1), c.want) << c.name;
  EXPECT_EQ(Chars(5, 30, 29 + static_cast<int>(c.want.size())), c.want) << c.name;
  EXPECT_EQ(CursorCol(), c.wantCol) << c.name;
}

// Paste replaces the whole text and leaves the cursor alone: after the copy, x overwrites a and
// moves to 31, then the paste brings abcde back with the cursor still at 31. Centring abc in 10
// cells leaves 7 spare, 3 on the left and 4 on the right.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorEdits,
    ::testing::Values(EditCase{"backspace removes left of cursor", "abcde", {kRight, kRight, kBackspace}, "acde ", 31},
                      EditCase{"del on last position", "abcde", {Ext(scan::kCtrlEnd), Ext(scan::kDel)}, "abcd ", 34},
                      EditCase{"del in the middle", "abcde", {kRight, Ext(scan::kDel)}, "acde ", 31},
                      EditCase{"ctrl f3 clears", "abcde", {kRight, Ext(scan::kCtrlF1 + 2)}, "     ", 30},
                      EditCase{
                          "ctrl f5 before any copy blanks", "abcde", {kRight, Ext(scan::kCtrlF1 + 4)}, "     ", 31},
                      EditCase{"copy then paste over an edit",
                               "abcde",
                               {Ext(scan::kCtrlF1 + 3), CharKey('x'), Ext(scan::kCtrlF1 + 4)},
                               "abcde",
                               31},
                      EditCase{"centre odd spare goes right", "abc", {Ext(scan::kCtrlF1 + 5)}, "   abc    ", 30},
                      EditCase{"centre keeps nul", Text("\0", 1), {Ext(scan::kCtrlF1 + 5)}, Text("  \0  ", 5), 30},
                      EditCase{"centre blank stays blank", "", {Ext(scan::kCtrlF1 + 5)}, "    ", 30}));

TEST_F(EditorTest, CopyAndPasteBetweenLongAndShortFields) {
  const Text long45 = "The quick brown fox jumps over the lazy dog!!";
  Fields({{3, 10, 45, 0, 0, long45}, {4, 10, 5, 0, 0, "abc"}, {5, 10, 20}});
  // The first paste cuts the 45 characters to the 5 that fit and ignores that the cursor is in the
  // middle. The second copy takes that short text, so field 3 receives it padded to 20 and nothing
  // of the long one.
  RunThenEsc({Ext(scan::kCtrlF1 + 3), Ext(scan::kDown), kRight, kRight, Ext(scan::kCtrlF1 + 4), Ext(scan::kCtrlF1 + 3),
              Ext(scan::kDown), kRight, Ext(scan::kCtrlF1 + 4)});
  EXPECT_EQ(item(2), "The q");
  EXPECT_EQ(item(3), "The q               ");
  EXPECT_EQ(CursorCol(), 11);
}

TEST_F(EditorTest, ClipboardDoesNotOutliveTheCall) {
  Fields({{3, 10, 4, 0, 0, "abcd"}});
  RunThenEsc({Ext(scan::kCtrlF1 + 3)});
  RunThenEsc({Ext(scan::kCtrlF1 + 4)});
  EXPECT_EQ(item(1), "    ");
}

TEST_F(EditorTest, ControlCodesInTextsShowAsGlyphsInsideTheField) {
  // Carriage return and form feed must be stored in cells as they are; acting on them would move
  // the output out of the field.
  Fields({{3, 10, 4, 0, 0, "a\r\x0c"}});
  RunThenEsc({Ext(scan::kIns), CharKey('x')});
  EXPECT_EQ(item(1), "xa\r\x0c");
  EXPECT_EQ(Chars(3, 10, 13), "xa\r\x0c");
  EXPECT_EQ(Chars(4, 10, 13), "    ");
}

struct BadTableCase {
  const char* name;
  std::vector<FieldSpec> fields;
  int count;
  ErrorKind kind;
};

class EditorBadTable : public EditorTest, public ::testing::WithParamInterface<BadTableCase> {};

TEST_P(EditorBadTable, RefusedBeforeAnythingChanges) {
  const BadTableCase& c = GetParam();
  Fields(c.fields);
  count_ = static_cast<Int>(c.count);
  const ScreenState before = con().Screen();
  // No key is queued, as the refusal has to come before the first key wait. The texts are then
  // compared unfitted: also in a field of 6 would have gained two spaces if a good field had been
  // prepared before a bad one was found.
  EXPECT_TRUE(Refused([&] { Run({}); }, c.kind, "FieldEditor"));
  for (std::size_t i = 0; i < c.fields.size(); ++i)
    EXPECT_EQ(item(static_cast<int>(i + 1)), c.fields[i].text) << c.name;
  EXPECT_EQ(con().Screen().cells, before.cells) << c.name << Dump();
  EXPECT_EQ(CursorAndColours(con().Screen()), CursorAndColours(before)) << c.name;
}

// Four characters from column 78 would end in column 81. A count beyond the tables is a different
// error from a bad position, length or count of zero: it is reported as a subscript out of range.
INSTANTIATE_TEST_SUITE_P(
    Limits, EditorBadTable,
    ::testing::Values(BadTableCase{"no field", {{3, 10, 4, 0, 0, "keep"}}, 0, ErrorKind::IllegalFunctionCall},
                      BadTableCase{
                          "count past the arrays", {{3, 10, 4, 0, 0, "keep"}}, 2, ErrorKind::SubscriptOutOfRange},
                      BadTableCase{"length 0", {{3, 10, 0, 0, 0, "keep"}}, 1, ErrorKind::IllegalFunctionCall},
                      BadTableCase{"past column 80", {{3, 78, 4, 0, 0, "keep"}}, 1, ErrorKind::IllegalFunctionCall},
                      BadTableCase{"row 26", {{26, 1, 4, 0, 0, "keep"}}, 1, ErrorKind::IllegalFunctionCall},
                      BadTableCase{"column 0", {{3, 0, 4, 0, 0, "keep"}}, 1, ErrorKind::IllegalFunctionCall},
                      BadTableCase{"good field before one past column 80",
                                   {{3, 10, 4, 0, 0, "keep"}, {4, 78, 4, 0, 0, "too long"}},
                                   2,
                                   ErrorKind::IllegalFunctionCall},
                      BadTableCase{"good fields before a count past the arrays",
                                   {{3, 10, 4, 0, 0, "keep"}, {4, 10, 6, 0, 0, "also"}},
                                   3,
                                   ErrorKind::SubscriptOutOfRange},
                      BadTableCase{"good field before length 0",
                                   {{3, 10, 4, 0, 0, "keep"}, {4, 10, 0, 0, 0, "x"}},
                                   2,
                                   ErrorKind::IllegalFunctionCall}));

// Any extended key, control character or printable character, except the
// ones that end the call early: Enter (typed, or as scan code 13, which the
// dispatcher takes for Enter) and Ctrl F10. Esc is locked in every field.
constexpr int kEnterCode = 13;

KeyReport RandomKeyThatDoesNotEnd(std::mt19937& rng) {
  for (;;) {
    // A quarter of the draws are extended keys, a quarter control characters and half printable
    // ones. An ending key is thrown away and the loop draws again.
    const unsigned pick = rng() % 4;
    if (pick == 0) {
      const int scanCode = static_cast<int>(rng() % 256);
      if (scanCode != kEnterCode && scanCode != scan::kCtrlF10) return ExtendedKey(scanCode);
    } else if (pick == 1) {
      const int ch = static_cast<int>(rng() % 32);
      if (ch != kEnterCode) return CharKey(ch);
    } else {
      return CharKey(32 + static_cast<int>(rng() % 95));
    }
  }
}

constexpr int kKeysPerRound = 400;

// Drives long random key sequences through random valid tables and checks the
// editor's invariants every time it waits for a key.
TEST(EditorProperty, InvariantsHoldAfterEveryKey) {
  // The seed is fixed and values are taken straight from the engine, whose sequence the standard
  // defines, so a failing round can be repeated.
  std::mt19937 rng(20261220);
  for (int round = 0; round < 60; ++round) {
    MemoryConsole mem;
    ConsoleBinding binding(mem.GetConsole());
    editFg = 7;
    editBg = 1;
    const int count = 1 + static_cast<int>(rng() % 8);
    Table<Int> row(0, count), col(0, count), len(0, count), kind(0, count), esc(0, count);
    Table<Text> item(0, count);
    for (int i = 1; i <= count; ++i) {
      row(i) = static_cast<Int>(i * 3);  // one field per row, never overlapping
      len(i) = static_cast<Int>(1 + rng() % 80);
      // len has to be drawn first, because it limits col: with length 80 the remainder is always 0
      // and col is 1, with length 1 it can be 1 to 80. The last column, col + len - 1, therefore
      // never passes 80.
      col(i) = static_cast<Int>(1 + rng() % static_cast<unsigned>(81 - len(i)));
      kind(i) = static_cast<Int>(rng() % 4);
      esc(i) = 1;  // Esc never ends the call, so each round runs all its keys
      // Up to 89 characters, so starting texts can be empty, shorter or longer than their field.
      item(i) = Text(rng() % 90, 'q');
    }
    int waits = 0;
    // Runs at each key wait, the first one included, so the starting texts must already be fitted
    // and drawn by then. Text and screen have to agree cell by cell at that moment, not just at
    // the end.
    mem.SetKeyWaitHook([&] {
      ++waits;
      const ScreenState& s = mem.GetConsole().Screen();
      bool cursorInField = false;
      for (int i = 1; i <= count; ++i) {
        ASSERT_EQ(static_cast<int>(item(i).size()), len(i));
        for (int c = 0; c < len(i); ++c) {
          const Cell cell = s.At(row(i), col(i) + c);
          ASSERT_EQ(cell.code, static_cast<unsigned char>(item(i)[static_cast<std::size_t>(c)]));
          ASSERT_EQ(cell.attr, 0x17);
        }
        cursorInField |= s.cursorRow == row(i) && s.cursorCol >= col(i) && s.cursorCol < col(i) + len(i);
      }
      ASSERT_TRUE(cursorInField);
      ASSERT_TRUE(s.cursorVisible);
    });
    for (int k = 0; k < kKeysPerRound; ++k) mem.PushKey(RandomKeyThatDoesNotEnd(rng));
    mem.PushKey(ExtendedKey(scan::kCtrlF10));
    FieldEditor(row, col, static_cast<Int>(count), esc, item, len, kind);
    mem.SetKeyWaitHook(nullptr);
    // A failed ASSERT in the hook returns from the lambda alone and the editor carries on, so the
    // failure is picked up here to stop the remaining rounds.
    if (::testing::Test::HasFatalFailure()) FAIL() << "round " << round;
    ASSERT_EQ(waits, kKeysPerRound + 1) << "round " << round;  // every key read, the Ctrl F10 last
    ASSERT_EQ(mem.PendingKeys(), 0u) << "round " << round;
  }
}

}  // namespace
}  // namespace fieldedit::testing
