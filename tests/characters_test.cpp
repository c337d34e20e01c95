// SPDX-License-Identifier: MIT
// Characters of any script on the screen: where each ends, how wide it is,
// the cells it takes, and what the renderer sends for it.
#include <fieldedit/console/characters.hpp>

#include <gtest/gtest.h>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/screen/window.hpp>
#include <fieldedit/terminal/renderer.hpp>

namespace fieldedit {
namespace {

struct CharacterCase {
  const char* text;
  int characters;
  int columns;
};

// Combining marks, a ZWJ sequence, an emoji with a skin tone, a flag, wide
// and fullwidth letters, and scripts of one column.
constexpr CharacterCase kCharacterCases[] = {
    {"Zoë Müller Ł", 12, 12},
    {"Kraków–Łódź", 11, 11},
    {"Дмитрий", 7, 7},
    {"e\u0301", 1, 1},
    {"\u0301", 1, 1},
    {"山田", 2, 4},
    {"ＡＢ", 2, 4},
    {"👩\u200D💻", 1, 2},
    {"👍🏽", 1, 2},
    {"a👍b", 3, 4},
    {"Dvořák", 6, 6},
    {"€", 1, 1},
    {"", 0, 0},
};

TEST(CharactersTest, CountsCharactersAndColumns) {
  for (const CharacterCase& c : kCharacterCases) {
    EXPECT_EQ(CharacterCount(c.text), c.characters) << c.text;
    EXPECT_EQ(TextWidth(c.text), c.columns) << c.text;
  }
}

TEST(CharactersTest, StepsOverWholeCharactersBothWays) {
  const std::string text = "ae\u0301👩\u200D💻z";
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at)) starts.push_back(at);
  ASSERT_EQ(starts, (std::vector<std::size_t>{0, 1, 4, 15}));
  for (std::size_t k = 1; k < starts.size(); ++k) EXPECT_EQ(PreviousCharacter(text, starts[k]), starts[k - 1]);
}

TEST(CharactersTest, FitsColumnsWithoutCuttingAWideCharacter) {
  EXPECT_EQ(FittingColumns("ab山c", 3), "ab");
  EXPECT_EQ(FittingColumns("ab山c", 4), "ab山");
  EXPECT_EQ(FittingColumns("e\u0301x", 1), "e\u0301");
}

TEST(CharactersTest, FindsBytesThatAreNotUtf8) {
  EXPECT_EQ(FirstInvalidUtf8("Дмитрий"), std::string_view::npos);
  EXPECT_EQ(FirstInvalidUtf8("ab\xC3"), 2u);
  EXPECT_EQ(FirstInvalidUtf8("a\xED\xA0\x80"), 1u);  // a surrogate
  EXPECT_EQ(FirstInvalidUtf8("\xC0\xAF"), 0u);       // an overlong form
}

TEST(CharactersTest, KnowsLettersAndDigitsOfAnyScriptAndFoldsCase) {
  for (const char* letter : {"Ł", "Д", "山", "ö", "a"}) EXPECT_TRUE(IsLetter(letter)) << letter;
  for (const char* other : {"1", "-", " ", "€"}) EXPECT_FALSE(IsLetter(other)) << other;
  for (const char* digit : {"7", "٣", "५"}) EXPECT_TRUE(IsDecimalDigit(digit)) << digit;
  EXPECT_FALSE(IsDecimalDigit("x"));
  EXPECT_EQ(FoldedCase("Ł"), "ł");
  EXPECT_EQ(FoldedCase("Д"), "д");
  EXPECT_EQ(FoldedCase("Ö"), "ö");
}

TEST(CharactersTest, GivesEveryCharacterBackFromItsId) {
  for (const CharacterCase& c : kCharacterCases) {
    std::string back;
    const std::string_view text = c.text;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t next = NextCharacter(text, at);
      AppendCharacter(IdOfCharacter(text.substr(at, next - at)), back);
      at = next;
    }
    EXPECT_EQ(back, c.text);
  }
}

class UnicodeScreenTest : public ::testing::Test {
 protected:
  Console& con() { return mem_.GetConsole(); }
  const Cell& At(int row, int col) { return con().Screen().At(row, col); }
  std::string Row(int row) {
    std::string text = mem_.RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  MemoryConsole mem_;
};

TEST_F(UnicodeScreenTest, CellSizeStaysEightBytes) { EXPECT_EQ(sizeof(Cell), 8u); }

TEST_F(UnicodeScreenTest, WritesCharactersAndReadsThemBack) {
  con().Locate(2, 1);
  con().WriteCharacters("Zoë Müller Ł 山田 e\u0301 👩\u200D💻");
  EXPECT_EQ(Row(2), "Zoë Müller Ł 山田 e\u0301 👩\u200D💻");
  // A character of the code page holds its code, whichever way it came.
  EXPECT_EQ(At(2, 3), (Cell{0x89, 0x07}));
  EXPECT_EQ(con().CellChar(2, 3), 0x89);
  EXPECT_EQ(At(2, 14).part, CellPart::WideLeft);
  EXPECT_EQ(At(2, 15).part, CellPart::WideRight);
  EXPECT_EQ(con().Screen().cursorCol, 23);
}

TEST_F(UnicodeScreenTest, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
  con().Locate(1, 5);
  con().WriteCharacters("山田");
  con().Locate(1, 6);
  con().Write("x");
  con().Locate(1, 7);
  con().Write("y");
  EXPECT_EQ(Row(1), "     xy");
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(At(1, col).part, CellPart::Whole) << col;
}

TEST_F(UnicodeScreenTest, AWideCharacterNeverStandsHalfPastTheRowsEnd) {
  con().Locate(1, 80);
  con().WriteCharacters("山");
  EXPECT_EQ(At(1, 80), (Cell{' ', 0x07}));
  EXPECT_EQ(At(2, 1).part, CellPart::WideLeft);
  EXPECT_EQ(Row(2), "山");
}

// A window whose side cuts a wide character shows a blank there and gives
// back every cell, both halves, when it closes.
TEST_F(UnicodeScreenTest, AWindowCuttingAWideCharacterGivesItBackExactly) {
  con().Locate(5, 1);
  con().WriteCharacters("ab山cd田ef");
  const std::vector<Cell> before(con().Screen().cells);
  Window window;
  window.top = 4;
  window.bottom = 6;
  window.left = 4;  // the right half of 山
  window.right = 7;  // the left half of 田
  window.framed = true;
  std::string whileOpen;
  mem_.SetKeyWaitHook([&] { whileOpen = mem_.RowText(5); });
  mem_.PushKey(CharKey(13));
  ShowWindow(con(), window);
  const std::string shown = "ab ║  ║ ef ";
  EXPECT_EQ(whileOpen.substr(0, shown.size()), shown);
  EXPECT_EQ(con().Screen().cells, before);
  EXPECT_EQ(Row(5), "ab山cd田ef");
}

class UnicodeRenderTest : public UnicodeScreenTest {
 protected:
  std::string Frame(Renderer& renderer) {
    std::string out;
    renderer.Render(con().Screen(), out);
    return out;
  }
};

TEST_F(UnicodeRenderTest, SendsTheCharactersThemselvesToAUtf8Terminal) {
  Renderer renderer;
  con().ClearScreen();
  Frame(renderer);
  con().Locate(1, 1);
  con().WriteCharacters("Дмитрий 山x");
  EXPECT_EQ(Frame(renderer), "Дмитрий 山x");
  // A narrow character over the right half of 山: the terminal blanks the
  // left half itself, the renderer draws it as the model has it.
  con().Locate(1, 10);
  con().Write("y");
  EXPECT_EQ(Frame(renderer), "\b\b\b y");
}

// Wide characters in a colour of their own over several rows: the full
// paint tries drawing a colour at a time, each character from its left half.
TEST_F(UnicodeRenderTest, DrawsWideCharactersAColourAtATime) {
  Renderer renderer;
  con().ClearScreen();
  for (int row = 2; row <= 6; ++row) {
    con().SetColours(15, 1);
    con().Locate(row, 3);
    con().WriteCharacters("山田");
    con().SetColours(7, 0);
    con().WriteCharacters(" x");
  }
  const std::string out = Frame(renderer);
  std::size_t found = 0;
  for (std::size_t at = 0; (at = out.find("山田", at)) != std::string::npos; at += 1) ++found;
  EXPECT_EQ(found, 5u);
  EXPECT_EQ(renderer.Shown(), con().Screen().cells);
}

TEST_F(UnicodeRenderTest, ShowsAStandInOfTheSameWidthWhereTheTerminalLacksUtf8) {
  RenderOptions ascii;
  ascii.utf8 = false;
  Renderer renderer(ascii);
  con().ClearScreen();
  Frame(renderer);
  con().Locate(1, 1);
  con().WriteCharacters("Łó山x");
  EXPECT_EQ(Frame(renderer), "?o? x");
}

TEST_F(UnicodeRenderTest, ShowsAMarkWithNoBaseOnABlankAndAControlAsTheReplacement) {
  Renderer renderer;
  con().ClearScreen();
  Frame(renderer);
  con().Locate(1, 1);
  con().WriteCharacters("\u0301a\u0085b");
  EXPECT_EQ(Frame(renderer), " \u0301a\uFFFDb");
}

}  // namespace
}  // namespace fieldedit
