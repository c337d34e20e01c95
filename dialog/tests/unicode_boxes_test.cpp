// SPDX-License-Identifier: MIT
// Boxes in any script: every box takes and gives back UTF-8 exactly, and
// lays its texts out by columns.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/fieldedit.hpp>

#include "boxes.hpp"
#include "request.hpp"
#include "results.hpp"
#include "table_cases.hpp"
#include "unicode_texts.hpp"

namespace {

using namespace fieldedit;
using namespace fieldedit::dialog;

// Runs whole boxes on an in-memory console and checks that texts given as arguments or typed as
// keys come back byte for byte. An argument list is parsed into a Request, RunBox plays it against
// the queued keys, and the Outcome is compared with what is expected. Keys are queued before the
// box runs, and where the screen matters a hook copies it while the box waits. The random test
// also reads the values back from the JSON result.
const KeyReport kEnter = "\r";

// std::get throws when the parser gives back anything but a parsed request, so a bad argument list
// ends the test here. The type needs its full name because this function hides it.
Request Parsed(const std::vector<std::string>& args) {
  return std::get<fieldedit::dialog::Parsed>(ParseArguments(args, Flavour::Whiptail)).request;
}

Outcome RunArgs(MemoryConsole& mem, const std::vector<std::string>& args) {
  return RunBox(mem.GetConsole(), Parsed(args), [] { return std::nullopt; });
}

TEST(UnicodeBoxes, AnInputBoxShowsItsTitleAndTextAndGivesTheTextBack) {
  MemoryConsole mem;
  mem.PushKey(kEnter);
  std::string screen;
  // The hook copies the screen while the box is still up and waiting for its key; what RunBox
  // leaves behind afterwards is not relied on.
  mem.SetKeyWaitHook([&] { screen = mem.ScreenText(); });
  const Outcome outcome =
      RunArgs(mem, {"--title", "Настройка", "--inputbox", "Введите имя пользователя", "10", "60", "Дмитрий"});
  EXPECT_EQ(outcome.button, Button::Ok);
  EXPECT_EQ(outcome.values, std::vector<std::string>{"Дмитрий"});
  EXPECT_NE(screen.find(" Настройка "), std::string::npos);
  EXPECT_NE(screen.find("Введите имя пользователя"), std::string::npos);
  EXPECT_NE(screen.find("Дмитрий"), std::string::npos);
  EXPECT_EQ(screen.find('?'), std::string::npos);
}

struct RoundTrip {
  const char* name;
  std::vector<std::string> args;
  std::vector<KeyReport> keys;
  std::vector<std::string> values;
};

class UnicodeBoxTable : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(UnicodeBoxTable, GivesEveryTextBackExactly) {
  MemoryConsole mem;
  for (const KeyReport& key : GetParam().keys) mem.PushKey(key);
  const Outcome outcome = RunArgs(mem, GetParam().args);
  EXPECT_EQ(outcome.button, Button::Ok);
  EXPECT_EQ(outcome.values, GetParam().values);
}

const KeyReport kEnd = Key::Extended(scan::kEnd).Report();

// In the typed inputbox row \xA0 is a single code page byte, which must come back as the UTF-8 á
// of Dvořák. End in the wide row must put the cursor past both characters, or 太 would overwrite
// one. Two Downs reach the third menu tag.
INSTANTIATE_TEST_SUITE_P(
    Boxes, UnicodeBoxTable,
    ::testing::Values(
        RoundTrip{"inputbox untouched", {"--inputbox", "Name", "8", "40", "Zoë Müller Ł"}, {kEnter}, {"Zoë Müller Ł"}},
        RoundTrip{"inputbox typed",
                  {"--inputbox", "Name", "8", "40", ""},
                  {"Ł", "u", "k", "a", "s", "z", " ", "D", "v", "o", "ř", "\xA0", "k", " ", "山", "田", " ", "€", kEnter},
                  {"Łukasz Dvořák 山田 €"}},
        RoundTrip{"inputbox typed after a wide text", {"--inputbox", "名前", "8", "40", "山田"}, {kEnd, "太", kEnter},
                  {"山田太"}},
        RoundTrip{"form item",
                  {"--form", "Trip", "12", "50", "2", "From:", "1", "1", "Kraków–Łódź", "1", "8", "20", "0", "To:", "2",
                   "1", "東京", "2", "8", "20", "0"},
                  {kEnter},
                  {"Kraków–Łódź", "東京"}},
        RoundTrip{"menu tag",
                  {"--menu", "Город", "15", "40", "3", "Москва", "столица", "Kraków", "miasto", "東京", "都"},
                  {Key::Extended(scan::kDown).Report(), Key::Extended(scan::kDown).Report(), kEnter},
                  {"東京"}},
        RoundTrip{"menu letter jump folds case", {"--menu", "Pick", "15", "40", "3", "Łódź", "a", "Ölen", "b"}, {"ö", kEnter},
                  {"Ölen"}},
        RoundTrip{"checklist tags",
                  {"--separate-output", "--checklist", "Pick", "15", "40", "3", "Ελλάδα", "a", "on", "日本", "b", "on"},
                  {kEnter},
                  {"Ελλάδα", "日本"}},
        RoundTrip{"password", {"--passwordbox", "Пароль", "8", "40"}, {"п", "ä", "山", kEnter}, {"пä山"}}),
    fieldedit::testing::CaseTestName());

TEST(UnicodeBoxes, TextWrapsAndCentresByColumns) {
  EXPECT_EQ(WrapText("山田 太郎 花子", 5), (std::vector<std::string>{"山田", "太郎", "花子"}));
  // Дмитрий is 14 bytes but 7 columns, so it fits a width of 8 whole, which a count of bytes would
  // not allow.
  EXPECT_EQ(WrapText("Дмитрий Иванов", 8), (std::vector<std::string>{"Дмитрий", "Иванов"}));
  // With no blank to break at, two characters fill 4 of the 5 columns and a third would need 6, so
  // one column stays unused.
  EXPECT_EQ(WrapText("山田太郎", 5), (std::vector<std::string>{"山田", "太郎"}));
  MemoryConsole mem;
  mem.PushKey(kEnter);
  std::string titleRow;
  mem.SetKeyWaitHook([&] {
    for (int row = 1; row <= mem.GetConsole().Height(); ++row)
      if (mem.RowText(row).find("日本語") != std::string::npos) titleRow = mem.RowText(row);
  });
  RunArgs(mem, {"--title", "日本語", "--msgbox", "テスト", "8", "30"});
  // A box of 30 columns from column 26; the title of 8 columns centred on its 28 inner ones.
  const std::string frame = "═";
  std::string want(25, ' ');
  want += "╔";
  for (int k = 0; k < 10; ++k) want += frame;
  want += " 日本語 ";
  for (int k = 0; k < 10; ++k) want += frame;
  want += "╗";
  // The sizes are in bytes: want is 102 bytes for 55 columns. If the title was never seen,
  // titleRow is empty and the comparison fails.
  EXPECT_EQ(titleRow.substr(0, want.size()), want);
}

// The value strings of a --json result, unescaped: the output escapes only
// the quote, the backslash and controls, so a value reads back exactly.
std::vector<std::string> JsonStrings(const std::string& json) {
  std::vector<std::string> strings;
  // The inner loop stops on the closing quote, so the search goes on one past it and the next
  // quote found opens a string. Names are collected as well as values, which is why the caller
  // looks at the last string.
  for (std::size_t at = json.find('"'); at != std::string::npos; at = json.find('"', at + 1)) {
    std::string value;
    for (++at; json[at] != '"'; ++at) value += json[at] == '\\' ? json[++at] : json[at];
    strings.push_back(value);
  }
  return strings;
}

TEST(UnicodeBoxes, RandomTextsComeBackExactlyAndAsJson) {
  std::mt19937 rng(29);
  for (int round = 0; round < 100; ++round) {
    // Each starts with a letter: a word starting with - is an option on a command line.
    const std::string init = "i" + fieldedit::testing::RandomText(rng, 20);
    // The other tag only adds a letter to this one, so a mix-up by prefix would show; the menu
    // lists it first, and one Down reaches the wanted tag.
    const std::string tag = "t" + fieldedit::testing::RandomText(rng, 10), other = tag + "x";
    const std::string label = "l" + fieldedit::testing::RandomText(rng, 5);
    struct Box {
      std::vector<std::string> args;
      std::vector<KeyReport> keys;
      std::vector<std::string> values;
    };
    const std::vector<Box> boxes = {
        {{"--json", "--inputbox", init, "10", "70", init}, {kEnter}, {init}},
        {{"--json", "--menu", init, "20", "70", "2", other, init, tag, init},
         {Key::Extended(scan::kDown).Report(), kEnter}, {tag}},
        {{"--json", "--form", init, "12", "70", "1", label + ":", "1", "1", init, "1", "12", "50", "0"}, {kEnter}, {init}},
    };
    for (const Box& box : boxes) {
      MemoryConsole mem;
      for (const KeyReport& key : box.keys) mem.PushKey(key);
      const Request request = Parsed(box.args);
      const Outcome outcome = RunBox(mem.GetConsole(), request, [] { return std::nullopt; });
      // The failure text names the box by args[1], as args[0] is --json, and the round, which the
      // fixed seed makes repeatable.
      ASSERT_EQ(outcome.values, box.values) << box.args[1] << ", round " << round;
      const std::vector<std::string> json = JsonStrings(ResultText(request, outcome));
      ASSERT_EQ(json.back(), box.values.back()) << box.args[1] << ", round " << round;
    }
  }
}

}  // namespace
