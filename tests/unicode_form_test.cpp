// SPDX-License-Identifier: MIT
// A form in any script: texts come back exactly, lengths are columns, and
// every key acts on whole characters.
#include <gtest/gtest.h>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/editor/form_testing.hpp>
#include "table_cases.hpp"

namespace fieldedit {
namespace {

Form OneField(std::string text, int length = 20) {
  Form form;
  form.fields.resize(1);
  form.fields[0].row = 3;
  form.fields[0].col = 5;
  form.fields[0].length = length;
  form.fields[0].text = std::move(text);
  return form;
}

// Texts of several scripts, combining marks, an emoji sequence and wide
// characters, given and taken back with Enter alone.
TEST(UnicodeForm, EveryTextComesBackAsGivenWhenNotEdited) {
  for (const char* text : {"Zoë Müller Ł", "Kraków–Łódź", "Дмитрий", "山田太郎", "Ελληνικά", "e\u0301te\u0301",
                           "👩\u200D💻 ok", "Søren Ólafur €", "ﾊﾝｶｸ ｶﾅ"}) {
    MemoryConsole mem;
    mem.PushKey(CharKey(13));
    EXPECT_EQ(RunForm(mem.GetConsole(), OneField(text)).texts[0], text);
  }
}

TEST(UnicodeForm, TheScreenShowsTheTextAndTheCursorStandsOnTheCaret) {
  MemoryConsole mem;
  const Form form = OneField("山田x");
  ScriptedKeys keys(mem);
  std::string shown;
  int caret = 0;
  keys.Press(Key::Extended(scan::kRight)).Press(Key::Extended(scan::kRight));
  keys.WhenInField(form, 0, [&] {
    shown = FieldTextOnScreen(mem.GetConsole(), form, 0);
    caret = mem.GetConsole().Screen().cursorCol;
  });
  keys.Press(Key::Char(13));
  RunForm(mem.GetConsole(), form);
  EXPECT_EQ(shown, "山田x");
  EXPECT_EQ(caret, 5 + 4);  // on x: past both wide characters
}

struct EditCase {
  const char* name;
  const char* start;
  int length;
  std::vector<KeyReport> keys;
  const char* result;
  int beeps;
};

class UnicodeEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(UnicodeEditing, KeysActOnWholeCharacters) {
  const EditCase& c = GetParam();
  MemoryConsole mem;
  for (const KeyReport& key : c.keys) mem.PushKey(key);
  mem.PushKey(CharKey(13));
  EXPECT_EQ(RunForm(mem.GetConsole(), OneField(c.start, c.length)).texts[0], c.result);
  EXPECT_EQ(mem.BeepCount(), c.beeps);
}

const KeyReport kRight = ExtendedKey(scan::kRight), kLeft = ExtendedKey(scan::kLeft), kDel = ExtendedKey(scan::kDel),
                kIns = ExtendedKey(scan::kIns), kEnd = ExtendedKey(scan::kEnd), kBack = CharKey(8);

INSTANTIATE_TEST_SUITE_P(
    Keys, UnicodeEditing,
    ::testing::Values(
        EditCase{"TypedInEveryScript", "", 20, {"Ł", "u", "k", "a", "s", "z", " ", "山", "田", " ", "€"}, "Łukasz 山田 €", 0},
        EditCase{"DelTakesAWideCharacterWhole", "山田x", 6, {kDel}, "田x", 0},
        EditCase{"BackspaceTakesTheCharacterBefore", "a山b", 6, {kEnd, kBack}, "a山", 0},
        EditCase{"BackspaceOverAWideCharacter", "a山b", 6, {kRight, kRight, kBack}, "ab", 0},
        EditCase{"LeftStepsOverAWideCharacter", "山b", 6, {kRight, kLeft, "x"}, "x b", 0},
        EditCase{"OverwritingTheLeftHalfTakesTheWholeCharacter", "山b", 6, {"x"}, "x b", 0},
        EditCase{"AWideCharacterOverTwoNarrowOnes", "abc", 6, {"山"}, "山c", 0},
        EditCase{"InsertPushesWholeCharacters", "山田", 6, {kIns, "x"}, "x山田", 0},
        EditCase{"InsertDropsAWideCharacterCutAtTheEnd", "山田", 4, {kIns, "x"}, "x山", 0},
        EditCase{"AWideCharacterThatDoesNotFitBeeps", "abc", 4, {kEnd, "山"}, "abc", 1},
        EditCase{"CombiningMarksStayWithTheirBase", "e\u0301x", 5, {kDel}, "x", 0},
        EditCase{"APasteArrivesWholeAndIsTypedInTurn", "", 10, {"山田 Łódź"}, "山田 Łódź", 0},
        EditCase{"ADecomposedCharacterTypedInOneGo", "", 5, {"e\u0301"}, "e\u0301", 0}),
    testing::CaseTestName());

// What a form's field shows at its last key wait, after the keys.
std::string FieldShownAfter(const Form& form, const std::vector<KeyReport>& keys) {
  MemoryConsole mem;
  std::string shown;
  mem.SetKeyWaitHook([&] { shown = FieldTextOnScreen(mem.GetConsole(), form, 0); });
  for (const KeyReport& key : keys) mem.PushKey(key);
  mem.PushKey(CharKey(13));
  RunForm(mem.GetConsole(), form);
  return shown;
}

// Typing over characters shows on the screen what the field then holds,
// whichever characters it covers, in a plain and in a masked field: the
// same as the field given that text shows.
TEST(UnicodeForm, TypingOverCharactersShowsWhatTheFieldHolds) {
  struct Case {
    const char* start;
    std::vector<KeyReport> keys;
    const char* result;
  };
  const Case cases[] = {{"abc", {"山", "田"}, "山田"},
                        {"山田x", {"水", "x"}, "水x x"},
                        {"a山b", {"水"}, "水 b"},
                        {"山田", {"x", "水"}, "x水"},
                        {"ab", {ExtendedKey(scan::kRight), "山", "水", "x"}, "a山水x"}};
  for (const Case& c : cases) {
    for (const std::optional<char> mask : {std::optional<char>(), std::optional<char>('*')}) {
      Form form = OneField(c.start, 8);
      form.fields[0].mask = mask;
      MemoryConsole mem;
      for (const KeyReport& key : c.keys) mem.PushKey(key);
      mem.PushKey(CharKey(13));
      EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[0], c.result) << c.start;
      Form given = OneField(c.result, 8);
      given.fields[0].mask = mask;
      EXPECT_EQ(FieldShownAfter(form, c.keys), FieldShownAfter(given, {})) << c.start << (mask ? " masked" : "");
    }
  }
}

TEST(UnicodeForm, PatternMarksTakeLettersAndDigitsOfAnyScript) {
  MemoryConsole mem;
  Form form = OneField("", 6);
  form.fields[0].pattern = "AA-99";
  form.fields[0].length = 5;
  for (const KeyReport& key : TypedReports("Ł1Дж٣4")) mem.PushKey(key);
  mem.PushKey(CharKey(13));
  EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[0], "ŁД-٣4");
  EXPECT_EQ(mem.BeepCount(), 2);  // 1 where a letter goes, ж where a digit goes
}

TEST(UnicodeForm, AChoicesLetterFoldsCaseInAnyScript) {
  MemoryConsole mem;
  Form form = OneField("Kraków", 8);
  form.fields[0].choices = {"Kraków", "Łódź", "Ωmega", "Śląsk"};
  mem.PushKey("ł");
  mem.PushKey(CharKey(13));
  EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[0], "Łódź");
  mem.PushKey("ω");
  mem.PushKey(CharKey(13));
  EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[0], "Ωmega");
}

TEST(UnicodeForm, AFieldsLengthIsInColumns) {
  MemoryConsole mem;
  mem.PushKey(CharKey(13));
  // Six columns: three wide characters fit, a fourth is cut whole.
  EXPECT_EQ(RunForm(mem.GetConsole(), OneField("山田太郎", 6)).texts[0], "山田太");
  mem.PushKey(CharKey(13));
  EXPECT_EQ(RunForm(mem.GetConsole(), OneField("山田太郎", 7)).texts[0], "山田太");
}

TEST(UnicodeForm, LabelsTitleAndHelpAreLaidOutByColumns) {
  MemoryConsole mem;
  Form form = OneField("", 4);
  form.fields[0].col = 12;
  form.labels = {{3, 1, "名前 Имя:", std::nullopt}};
  form.title = "Настройка";
  form.helpRow = 10;
  form.fields[0].help = "Введите имя";
  std::string screen;
  mem.SetKeyWaitHook([&] { screen = mem.ScreenText(); });
  mem.PushKey(CharKey(13));
  RunForm(mem.GetConsole(), form);
  EXPECT_NE(screen.find("名前 Имя:"), std::string::npos);
  EXPECT_NE(screen.find(std::string(35, ' ') + "Настройка"), std::string::npos);  // centred: (80 - 9) / 2
  EXPECT_NE(screen.find("Введите имя"), std::string::npos);
  // A label as wide as its columns, not its bytes, may end just before a field.
  EXPECT_NO_THROW(CheckForm(form));
}

}  // namespace
}  // namespace fieldedit
