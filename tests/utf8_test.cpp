// SPDX-License-Identifier: MIT
// UTF-8 at the value interface: texts go in and come out as UTF-8, the screen
// holds code page 437, and one conversion joins them, checked against the C
// library's iconv.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/table.hpp>
#include <fieldedit/editor/field_editor.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/window.hpp>
#include <fieldedit/terminal/key_decoder.hpp>
#include "table_cases.hpp"

namespace fieldedit::testing {
namespace {

using testing::PrintTo;

// What iconv makes of one code page 437 byte.
std::string IconvFromCp437(char code) {
  // iconv_open takes the target encoding first, so this descriptor turns code page 437 into UTF-8.
  // Failure comes back as -1 cast to iconv_t, not as a null pointer.
  const iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP437");
  char in[1] = {code};
  // One character takes at most four bytes in UTF-8, so eight leave room to spare.
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  // iconv lowers outLeft by the bytes it writes. For 0x81 it writes two, outLeft falls from 8 to
  // 6, and the string returned below is 8 - 6 = 2 bytes long.
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // Closed before the result is looked at, so that the throw below does not leak the descriptor.
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv refused a CP437 byte");
  // The length is passed because code 0 comes out as one zero byte, which a string built from the
  // bare pointer would lose.
  return std::string(out, sizeof out - outLeft);
}

// Refusals made through this helper start with "test: text". The inner call needs its namespace:
// this function hides the one with four arguments, and an unqualified name would find only this
// one.
std::string ToCp437(const std::string& utf8) { return fieldedit::ToCp437(utf8, "test", -1, "text"); }

TEST(Cp437Conversion, AgreesWithIconvBothWays) {
  // The counter is an int because a char cannot count to 256 and end the loop. Codes from 128 up
  // may become negative as char, but keep their bits.
  for (int code = 0; code <= 255; ++code) {
    const std::string byte(1, static_cast<char>(code));
    const std::string utf8 = IconvFromCp437(byte[0]);
    EXPECT_EQ(FromCp437(byte), utf8) << "code " << code;
    EXPECT_EQ(ToCp437(utf8), byte) << "code " << code;
  }
}

struct Unconvertible {
  const char* name;
  std::string utf8;
  // The expected message without its "test: " prefix, which the test puts in front.
  const char* rule;
};

class Cp437Refusals : public ::testing::TestWithParam<Unconvertible> {};

TEST_P(Cp437Refusals, NameTheCharacterOrTheByte) {
  EXPECT_EQ(DescriptionRefusal([] { ToCp437(GetParam().utf8); }), std::string("test: ") + GetParam().rule);
}

// The cases are of two kinds: well-formed characters the code page lacks, named by code point, and
// malformed bytes, named by value and offset. The offset counts bytes from 0 and points at the
// start of the bad sequence, not at the byte that spoils it: E0 83 A9 is an overlong U+00E9, and
// the message names 0xE0 at offset 0. In new cases, a hex escape swallows any hex digit after it;
// "M\x81ller" works because l is not one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cp437Refusals,
    ::testing::Values(
        Unconvertible{"euro", "5 \xe2\x82\xac", "text holds \"\xe2\x82\xac\" (U+20AC), which code page 437 lacks"},
        Unconvertible{"beyond the basic plane", "\xf0\x9f\x99\x82", "text holds \"\xf0\x9f\x99\x82\" (U+1F642), which code page 437 lacks"},
        Unconvertible{"overlong slash", "a\xc0\xaf", "text is not UTF-8 (byte 0xC0 at offset 1)"},
        Unconvertible{"overlong e acute", "\xe0\x83\xa9", "text is not UTF-8 (byte 0xE0 at offset 0)"},
        Unconvertible{"surrogate", "\xed\xa0\x80", "text is not UTF-8 (byte 0xED at offset 0)"},
        Unconvertible{"cut sequence", "ab\xc3", "text is not UTF-8 (byte 0xC3 at offset 2)"},
        Unconvertible{"stray continuation byte", "\x80", "text is not UTF-8 (byte 0x80 at offset 0)"},
        Unconvertible{"past U+10FFFF", "\xf4\x90\x80\x80", "text is not UTF-8 (byte 0xF4 at offset 0)"},
        Unconvertible{"code page byte", "M\x81ller", "text is not UTF-8 (byte 0x81 at offset 1)"},
        // Each edge of the well-formed ranges, from both sides: outside it the
        // bytes are refused, inside it the character is one the code page lacks.
        Unconvertible{"U+0080", "\xc2\x80", "text holds \"\xc2\x80\" (U+0080), which code page 437 lacks"},
        Unconvertible{"last overlong two bytes", "\xc1\xbf", "text is not UTF-8 (byte 0xC1 at offset 0)"},
        Unconvertible{"U+0800", "\xe0\xa0\x80", "text holds \"\xe0\xa0\x80\" (U+0800), which code page 437 lacks"},
        Unconvertible{"last overlong three bytes", "\xe0\x9f\xbf", "text is not UTF-8 (byte 0xE0 at offset 0)"},
        Unconvertible{"U+D7FF", "\xed\x9f\xbf", "text holds \"\xed\x9f\xbf\" (U+D7FF), which code page 437 lacks"},
        Unconvertible{"last surrogate", "\xed\xbf\xbf", "text is not UTF-8 (byte 0xED at offset 0)"},
        Unconvertible{"U+E000", "\xee\x80\x80", "text holds \"\xee\x80\x80\" (U+E000), which code page 437 lacks"},
        Unconvertible{"U+10000", "\xf0\x90\x80\x80",
                      "text holds \"\xf0\x90\x80\x80\" (U+10000), which code page 437 lacks"},
        Unconvertible{"last overlong four bytes", "\xf0\x8f\xbf\xbf", "text is not UTF-8 (byte 0xF0 at offset 0)"},
        Unconvertible{"U+10FFFF", "\xf4\x8f\xbf\xbf",
                      "text holds \"\xf4\x8f\xbf\xbf\" (U+10FFFF), which code page 437 lacks"}),
    CaseTestName());

// Row 3 and column 5 are what the expected screens below are built on. The single field has index
// 0, hence "fields[0]" in the expected messages.
Form OneField(std::string text = {}) {
  Form form;
  form.fields.resize(1);
  form.fields[0].row = 3;
  form.fields[0].col = 5;
  form.fields[0].length = 14;
  form.fields[0].text = std::move(text);
  return form;
}

// One field and one member of the form set.
template <class Member>
Form With(Member Form::*member, Member value) {
  // Member is deduced from both arguments and must come out the same, so callers wrap a literal in
  // std::string. A braced list takes no part in the deduction and gets its type from the member
  // pointer.
  Form form = OneField();
  form.*member = std::move(value);
  return form;
}

// The same for a member of the form's only field.
template <class Member>
Form WithField(Member Field::*member, Member value) {
  Form form = OneField();
  form.fields[0].*member = std::move(value);
  return form;
}

// 25 blank rows, one of them starting with a text of `columns` characters.
std::string ScreenWithRow(int row, const std::string& text, int columns) {
  // The width is a separate argument because text.size() counts bytes: "    Müllerstraße" is 16
  // characters but 18 bytes, and padding by size would leave the row two short. It must not exceed
  // kCols, or the padding length turns negative before the cast. The last row ends in a newline
  // too.
  std::string screen;
  for (int r = 1; r <= kRows; ++r)
    screen += (r == row ? text + std::string(static_cast<std::size_t>(kCols - columns), ' ') : std::string(kCols, ' ')) + "\n";
  return screen;
}

TEST(Utf8Form, StartingTextShowsAsItsGlyphsAndComesBackAsUtf8) {
  MemoryConsole mem;
  std::string shown;
  // The screen is copied from inside the wait for a key, while the form is up, so the hook has to
  // be set before RunForm.
  mem.SetKeyWaitHook([&] { shown = mem.ScreenText(); });
  // Enter is queued first, as this test has no second thread that could send it while RunForm
  // waits.
  mem.PushKey(CharKey(13));
  const FormResult result = RunForm(mem.GetConsole(), OneField("Müllerstraße"));
  EXPECT_EQ(result.texts[0], "Müllerstraße");
  EXPECT_EQ(shown, ScreenWithRow(3, "    Müllerstraße", 16));
  // The field starts in column 5, so column 6 holds its second character, as one code page byte.
  EXPECT_EQ(mem.GetConsole().CellChar(3, 6), 0x81);  // ü
}

// Keys as a terminal sends them in UTF-8, through the terminal's own decoder.
void TypeUtf8(MemoryConsole& mem, const std::string& bytes) {
  // The decoder lives for one call only, so a character must not be split between two calls. The
  // loop drains it in order, one pushed key for each report.
  KeyDecoder decoder(true);
  decoder.Feed(bytes);
  while (const auto report = decoder.Next(true)) mem.PushKey(*report);
}

TEST(Utf8Form, TypedCharactersOfEveryScriptArrive) {
  MemoryConsole mem;
  TypeUtf8(mem, "Müller€straße Łukasz 山田\r");
  Form form = OneField();
  // The text has 23 characters but 32 bytes. A length of 30 holds it only if the field counts
  // characters, and the 14 of OneField would be too short either way.
  form.fields[0].length = 30;
  const FormResult result = RunForm(mem.GetConsole(), form);
  EXPECT_EQ(result.texts[0], "Müller€straße Łukasz 山田");
  EXPECT_EQ(mem.BeepCount(), 0);
}

// The name holds ř, which code page 437 lacks, and still arrives whole. The second text ends in a
// euro sign without its last byte and has to be refused by PushText itself.
TEST(Utf8Form, MemoryConsoleTypesUtf8AsTheKeyboardDoes) {
  MemoryConsole mem;
  mem.PushText("Jörg Dvořák\r");
  EXPECT_EQ(RunForm(mem.GetConsole(), OneField()).texts[0], "Jörg Dvořák");
  EXPECT_THROW(mem.PushText("5 \xE2\x82"), DescriptionError);
}

// The refused ü is two bytes but one key, so it may beep once only, and the digits on both sides
// of it stay.
TEST(Utf8Form, DigitFieldsRefuseLettersOfTheCodePageWithABeep) {
  MemoryConsole mem;
  Form form = OneField();
  form.fields[0].charClass = CharClass::Digits;
  TypeUtf8(mem, "1ü2\r");
  EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[0], "12");
  EXPECT_EQ(mem.BeepCount(), 1);
}

TEST(Utf8Form, FieldEditorKeepsToPrintableAsciiWithoutABeep) {
  MemoryConsole mem;
  // FieldEditor takes no console argument; the binding is made before the call and stays in scope
  // until the test ends.
  ConsoleBinding binding(mem.GetConsole());
  Table<Int> row(0, 1), col(0, 1), escLock(0, 1), length(0, 1), kind(0, 1);
  Table<Text> item(0, 1);
  // Six places are more than the four characters typed, so ü and € are not missing from the result
  // for want of room.
  row(1) = 2, col(1) = 2, length(1) = 6;
  TypeUtf8(mem, "aü€b\r");
  FieldEditor(row, col, 1, escLock, item, length, kind);
  EXPECT_EQ(item(1), "ab");
  EXPECT_EQ(mem.BeepCount(), 0);
}

TEST(Utf8Form, ValidatorSeesAndSaysUtf8) {
  MemoryConsole mem;
  Form form = OneField("Straße");
  form.messageRow = 20;
  std::vector<std::string> seen;
  // The return type is spelled out because the two returns, a string and nullopt, would otherwise
  // deduce different types.
  form.fields[0].validate = [&](const std::string& text) -> std::optional<std::string> {
    seen.push_back(text);
    // The text has just been added to seen, so a size of 1 means the first call: that one is
    // refused, the next accepted.
    if (seen.size() == 1) return "„" + text + "“ ist gesperrt";
    return std::nullopt;
  };
  std::string message;
  // Each wait overwrites the copy, so what stays is the row at the last wait, after the refusal
  // and before the second Enter.
  mem.SetKeyWaitHook([&] { message = mem.RowText(20); });
  mem.PushKeys({CharKey(13), CharKey(13)});
  EXPECT_EQ(RunForm(mem.GetConsole(), form).texts[0], "Straße");
  EXPECT_EQ(seen, (std::vector<std::string>{"Straße", "Straße"}));
  // The message is 21 characters wide: 8 for the quoted name and 13 for the rest.
  EXPECT_EQ(message, "„Straße“ ist gesperrt" + std::string(kCols - 21, ' '));
}

struct BadText {
  const char* name;
  std::function<void(Console&)> call;
  const char* message;
};

class Utf8Refusal : public ::testing::TestWithParam<BadText> {};

// No key is queued: the refusal has to come before the call would wait for one. A present count of
// 0 shows that nothing was drawn first.
TEST_P(Utf8Refusal, NamesTheCharacterBeforeDrawing) {
  MemoryConsole mem;
  EXPECT_EQ(DescriptionRefusal([&] { GetParam().call(mem.GetConsole()); }), GetParam().message);
  EXPECT_EQ(mem.PresentCount(), 0);
}

// The border takes columns 2 and 7, which leaves columns 3 to 6, four characters, for a line.
Window WindowOf(std::vector<std::string> lines) {
  Window window;
  window.top = 2;
  window.bottom = 6;
  window.left = 2;
  window.right = 7;
  window.lines = std::move(lines);
  return window;
}

// Offsets count bytes here too: "Grüße " is six characters but eight bytes, so the cut sequence
// after it is at offset 8. Lines and choices are numbered from 0, and the good entry before the
// bad one shows that the right one is named.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, Utf8Refusal,
    ::testing::Values(
        BadText{"field text", [](Console& c) { RunForm(c, OneField("5 \xE2\x82")); },
                "fields[0]: text is not UTF-8 (byte 0xE2 at offset 2)"},
        BadText{"window line", [](Console& c) { ShowWindow(c, WindowOf({"ok", "Grüße \xE2\x9C"})); },
                "window: line 1 is not UTF-8 (byte 0xE2 at offset 8)"},
        BadText{"question", [](Console& c) { AskYesNo(c, "Löschen \xE2\x86 ja?"); },
                "question: text is not UTF-8 (byte 0xE2 at offset 9)"},
        BadText{"label", [](Console& c) { RunForm(c, With(&Form::labels, {{10, 1, "5 \xE2\x82", std::nullopt}})); },
                "labels[0]: text is not UTF-8 (byte 0xE2 at offset 2)"},
        BadText{"title", [](Console& c) { RunForm(c, With(&Form::title, std::string("5 \xE2\x82"))); },
                "form: title is not UTF-8 (byte 0xE2 at offset 2)"},
        BadText{"help", [](Console& c) { RunForm(c, WithField(&Field::help, std::string("5 \xE2\x82"))); },
                "fields[0]: help is not UTF-8 (byte 0xE2 at offset 2)"},
        BadText{"choice", [](Console& c) { RunForm(c, WithField(&Field::choices, {"5 $", "5 \xE2\x82"})); },
                "fields[0]: choice 1 is not UTF-8 (byte 0xE2 at offset 2)"},
        BadText{"pattern", [](Console& c) { RunForm(c, WithField(&Field::pattern, std::string("\xE2\x82 999999999999"))); },
                "fields[0]: pattern is not UTF-8 (byte 0xE2 at offset 0)"}),
    CaseTestName());

// The form's texts the callbacks give back, refused when the form runs.
struct BadCallback {
  const char* name;
  std::function<void(Form&)> describe;
  const char* message;
};

class Utf8CallbackRefusal : public ::testing::TestWithParam<BadCallback> {};

// The one Enter sets off each kind of callback: the key action gets it as a key, and the
// validators run because it asks to leave the form.
TEST_P(Utf8CallbackRefusal, NamesTheCharacter) {
  MemoryConsole mem;
  Form form = OneField();
  GetParam().describe(form);
  mem.PushKeys({CharKey(13)});
  EXPECT_EQ(DescriptionRefusal([&] { RunForm(mem.GetConsole(), form); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, Utf8CallbackRefusal,
    ::testing::Values(
        BadCallback{"validator in the form",
                    [](Form& f) {
                      f.fields[0].validateInForm = [](const std::string&, FormView&) -> std::optional<std::string> {
                        return "5 \xE2\x82";
                      };
                    },
                    "fields[0]: the validator's message is not UTF-8 (byte 0xE2 at offset 2)"},
        BadCallback{"form validator",
                    [](Form& f) {
                      // The refusal carries index 0, yet the expected message blames the form,
                      // whose validator wrote the text, and not the field.
                      f.validate = [](const std::vector<std::string>&) -> std::optional<Refusal> {
                        return Refusal{0, "5 \xE2\x82"};
                      };
                    },
                    "form: the validator's message is not UTF-8 (byte 0xE2 at offset 2)"},
        BadCallback{"SetText from a validator",
                    [](Form& f) {
                      f.fields[0].validateInForm = [](const std::string&, FormView& view) -> std::optional<std::string> {
                        view.SetText(0, "5 \xE2\x82");
                        return std::nullopt;
                      };
                    },
                    "fields[0]: SetText: text is not UTF-8 (byte 0xE2 at offset 2)"},
        BadCallback{"SetText from a key action",
                    [](Form& f) {
                      f.keyAction = [](const Key&, FormControl& control) -> std::optional<Key> {
                        control.SetText(0, "5 \xE2\x82");
                        return std::nullopt;
                      };
                    },
                    "fields[0]: SetText: text is not UTF-8 (byte 0xE2 at offset 2)"}),
    CaseTestName());

// Entry 1 of the lines lands on row 3, one below the window's top row 2. Seven characters are cut
// to the four that fit; a cut at four bytes would leave only two of them.
TEST(Utf8Window, LinesShowAsGlyphsCutByCharactersNotBytes) {
  MemoryConsole mem;
  std::string row;
  mem.SetKeyWaitHook([&] { row = mem.RowText(3); });
  ShowWindow(mem.GetConsole(), WindowOf({"", "äöüßéñ£"}));
  EXPECT_EQ(row, " ║äöüß║" + std::string(kCols - 7, ' '));
}

}  // namespace
}  // namespace fieldedit::testing
