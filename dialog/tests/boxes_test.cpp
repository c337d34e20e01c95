// SPDX-License-Identifier: MIT
// The boxes run on a MemoryConsole with scripted keys: the button or Esc that
// closes each, the values, and what the screen shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/fieldedit.hpp>

#include "boxes.hpp"
#include "request.hpp"
#include "table_cases.hpp"

namespace {

using namespace fieldedit;
using namespace fieldedit::dialog;
using fieldedit::testing::PrintTo;

const KeyReport kEnter = "\r", kEsc = "\x1b", kTab = "\t", kSpace = " ";
const KeyReport kDown = Key::Extended(scan::kDown).Report();

Request Parsed(const std::vector<std::string>& args) {
  return std::get<fieldedit::dialog::Parsed>(ParseArguments(args, Flavour::Whiptail)).request;
}

struct BoxCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<KeyReport> keys;
  Button button;
  std::vector<std::string> values;
};

class BoxTable : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTable, EndsWithTheButtonAndValues) {
  const BoxCase& c = GetParam();
  MemoryConsole mem;
  mem.SetFallbackKey(kEsc);
  for (const KeyReport& key : c.keys) mem.PushKey(key);
  const Outcome outcome = RunBox(mem.GetConsole(), Parsed(c.args), [] { return std::nullopt; });
  EXPECT_EQ(outcome.button, c.button);
  EXPECT_EQ(outcome.values, c.values);
  EXPECT_EQ(mem.PendingKeys(), 0u);
}

const std::vector<std::string> kMenu = {"--menu", "Pick", "15", "40", "3", "a", "Apple", "b", "Banana", "c", "Cherry"};
const std::vector<std::string> kCheck = {"--checklist", "Pick", "15", "40",  "3", "a", "Apple",
                                         "on",          "b",    "B",  "off", "c", "C", "on"};
const std::vector<std::string> kInput = {"--inputbox", "Name?", "10", "40", "ad"};

std::vector<std::string> Before(std::vector<std::string> options, const std::vector<std::string>& box) {
  options.insert(options.end(), box.begin(), box.end());
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BoxTable,
    ::testing::Values(
        BoxCase{"msgbox enter", {"--msgbox", "Hi", "8", "30"}, {kEnter}, Button::Ok, {}},
        BoxCase{"msgbox esc", {"--msgbox", "Hi", "8", "30"}, {kEsc}, Button::Escape, {}},
        BoxCase{"yesno enter is yes", {"--yesno", "Sure?", "8", "30"}, {kEnter}, Button::Ok, {}},
        BoxCase{"yesno tab enter is no", {"--yesno", "Sure?", "8", "30"}, {kTab, kEnter}, Button::Cancel, {}},
        BoxCase{"yesno defaultno", {"--defaultno", "--yesno", "Sure?", "8", "30"}, {kEnter}, Button::Cancel, {}},
        BoxCase{"yesno first letter", {"--defaultno", "--yesno", "Sure?", "8", "30"}, {"y"}, Button::Ok, {}},
        BoxCase{"yesno esc", {"--yesno", "Sure?", "8", "30"}, {kEsc}, Button::Escape, {}},
        BoxCase{"infobox returns at once", {"--infobox", "Wait", "5", "30"}, {}, Button::Ok, {}},
        BoxCase{"inputbox typed after its text",
                kInput,
                {Key::Extended(scan::kEnd).Report(), "a", kEnter},
                Button::Ok,
                {"ada"}},
        BoxCase{"inputbox ok button", kInput, {kTab, kEnter}, Button::Ok, {"ad"}},
        BoxCase{"inputbox cancel button", kInput, {kTab, kTab, kEnter}, Button::Cancel, {"ad"}},
        BoxCase{"inputbox back to the line", kInput, {kTab, kTab, kTab, "x", kEnter}, Button::Ok, {"adx"}},
        BoxCase{"inputbox esc", kInput, {kEsc}, Button::Escape, {}},
        BoxCase{"passwordbox", {"--passwordbox", "Pw", "10", "40"}, {"s", "3", kEnter}, Button::Ok, {"s3"}},
        BoxCase{"menu first", kMenu, {kEnter}, Button::Ok, {"a"}},
        BoxCase{"menu down", kMenu, {kDown, kEnter}, Button::Ok, {"b"}},
        BoxCase{"menu default item", Before({"--default-item", "c"}, kMenu), {kEnter}, Button::Ok, {"c"}},
        BoxCase{"menu letter", kMenu, {"b", kEnter}, Button::Ok, {"b"}},
        BoxCase{"menu esc", kMenu, {kEsc}, Button::Escape, {}},
        BoxCase{"checklist toggles", kCheck, {kSpace, kDown, kSpace, kEnter}, Button::Ok, {"b", "c"}},
        BoxCase{"radiolist marks one",
                {"--radiolist", "R", "12", "30", "2", "a", "A", "on", "b", "B", "off"},
                {kDown, kSpace, kEnter},
                Button::Ok,
                {"b"}},
        BoxCase{"whiptail radiolist keeps the last of several on",
                {"--radiolist", "R", "12", "30", "3", "a", "A", "on", "b", "B", "on", "c", "C", "off"},
                {kEnter},
                Button::Ok,
                {"b"}},
        BoxCase{"a tag the code page lacks comes back whole",
                {"--menu", "M", "12", "30", "2", "Ｌｉｎｕｘ", "L"},
                {kEnter},
                Button::Ok,
                {"Ｌｉｎｕｘ"}},
        BoxCase{"form enter anywhere is ok",
                {"--form", "F", "12",   "40", "2", "Name:", "1", "1", "ada", "1", "8",
                 "10",     "0", "Age:", "2",  "1", "",      "2", "8", "3",   "0"},
                {kDown, "3", "6", kEnter},
                Button::Ok,
                {"ada", "36"}},
        BoxCase{"form tab to the cancel button",
                {"--form", "F", "12", "40", "1", "N:", "1", "1", "", "1", "4", "5", "0"},
                {"x", kTab, kTab, kEnter},
                Button::Cancel,
                {"x"}},
        BoxCase{"form with nothing to edit: the buttons",
                {"--mixedform", "F", "12", "40", "1", "N:", "1", "1", "v", "1", "4", "5", "0", "2"},
                {kEnter},
                Button::Ok,
                {"v"}},
        BoxCase{"form starts in its first editable field",
                {"--mixedform", "F", "12",  "40", "2", "Id:", "1", "1", "7", "1", "8", "4",
                 "0",           "2", "Pw:", "2",  "1", "",    "2", "8", "6", "0", "1"},
                {"p", "w", kEnter},
                Button::Ok,
                {"7", "pw"}},
        BoxCase{"inputbox cursor after the starting text",
                {"--passwordbox", "Pw", "10", "40", "stupid"},
                {"1", kEnter},
                Button::Ok,
                {"stupid1"}},
        BoxCase{"form cursor at the start of a field",
                {"--form", "F", "12", "40", "1", "N:", "1", "1", "abc", "1", "4", "5", "0"},
                {"x", kEnter},
                Button::Ok,
                {"xbc"}},
        BoxCase{"form esc",
                {"--form", "F", "12", "40", "1", "N:", "1", "1", "", "1", "4", "5", "0"},
                {kEsc},
                Button::Escape,
                {}}),
    fieldedit::testing::CaseTestName());

TEST(Boxes, MessageBoxShowsTitleTextAndButtonOverTheBackdrop) {
  MemoryConsole mem;
  mem.PushKey(kEnter);
  bool seen = false;
  mem.SetKeyWaitHook([&] {
    if (seen) return;
    seen = true;
    const Console& console = mem.GetConsole();
    EXPECT_EQ(mem.RowText(1), " Back" + std::string(75, ' '));
    EXPECT_TRUE(ScreenShows(console, " Note "));
    EXPECT_TRUE(ScreenShows(console, "first line"));
    EXPECT_TRUE(ScreenShows(console, "second"));
    EXPECT_TRUE(ScreenShows(console, "<Fine>"));
    EXPECT_EQ(console.CellAttr(1, 1), 0x1F);  // the backdrop, white on blue
  });
  const Request request = Parsed(
      {"--backtitle", "Back", "--title", "Note", "--ok-button", "Fine", "--msgbox", "first line\\nsecond", "8", "30"});
  EXPECT_EQ(RunBox(mem.GetConsole(), request, [] { return std::nullopt; }).button, Button::Ok);
  EXPECT_TRUE(seen);
}

TEST(Boxes, DialogRadioListKeepsTheFirstOfSeveralOn) {
  MemoryConsole mem;
  mem.PushKey(kEnter);
  const auto parsed =
      ParseArguments({"--radiolist", "R", "12", "30", "3", "a", "A", "on", "b", "B", "on"}, Flavour::Dialog);
  EXPECT_EQ(
      RunBox(mem.GetConsole(), std::get<fieldedit::dialog::Parsed>(parsed).request, [] { return std::nullopt; }).values,
      std::vector<std::string>{"a"});
}

TEST(Boxes, AFormThatWouldScrollIsRefusedBeforeAnyKey) {
  MemoryConsole mem;
  mem.PushKey(kEnter);
  const Request request = Parsed(
      {"--form", "F", "0", "0", "1", "A:", "1", "1", "", "1", "4", "5", "0", "B:", "2", "1", "", "2", "4", "5", "0"});
  EXPECT_THROW(RunBox(mem.GetConsole(), request, [] { return std::nullopt; }), Unsupported);
  EXPECT_EQ(mem.PendingKeys(), 1u);
}

TEST(Boxes, ACheckedFieldKeepsTheCursorAndShowsTheMessage) {
  MemoryConsole mem;
  mem.SetFallbackKey(kEsc);
  const Request request = Parsed({"--field-check",
                                  "2",
                                  "digits range:1..120",
                                  "Age: 1 to 120",
                                  "--form",
                                  "F",
                                  "12",
                                  "40",
                                  "2",
                                  "Name:",
                                  "1",
                                  "1",
                                  "ada",
                                  "1",
                                  "8",
                                  "10",
                                  "0",
                                  "Age:",
                                  "2",
                                  "1",
                                  "",
                                  "2",
                                  "8",
                                  "4",
                                  "0"});
  ScriptedKeys keys(mem);
  keys.Press(Key::Extended(scan::kDown))
      .Type("x200\r")  // x is no digit; 200 is out of range
      .WhenShown("Age: 1 to 120", [] {})
      .Press(Key::Extended(scan::kHome))
      .Type("42 \r");
  const Outcome outcome = RunBox(mem.GetConsole(), request, [] { return std::nullopt; });
  EXPECT_EQ(keys.Missed(), std::vector<std::string>{});
  EXPECT_EQ(outcome.button, Button::Ok);
  EXPECT_EQ(outcome.values, (std::vector<std::string>{"ada", "42"}));
}

TEST(Boxes, APatternedInputKeepsItsLiterals) {
  MemoryConsole mem;
  mem.SetFallbackKey(kEsc);
  for (const char* key : {"2", "4", "1", "2", "2", "0", "2", "6", "\r"}) mem.PushKey(key);
  const Outcome outcome = RunBox(
      mem.GetConsole(), Parsed({"--field-check", "1", "pattern:99/99/9999", "", "--inputbox", "Date", "10", "40"}),
      [] { return std::nullopt; });
  EXPECT_EQ(outcome.values, std::vector<std::string>{"24/12/2026"});
}

TEST(Boxes, GaugeFollowsItsInput) {
  MemoryConsole mem;
  std::vector<std::string> lines = {"10", "XXX", "60", "Copying two", "XXX", "not a number", "80"};
  std::size_t next = 0;
  std::vector<std::string> shown;
  const LineSource input = [&]() -> std::optional<std::string> {
    shown.push_back(mem.ScreenText());
    if (next == lines.size()) return std::nullopt;
    return lines[next++];
  };
  EXPECT_EQ(RunBox(mem.GetConsole(), Parsed({"--gauge", "Copying one", "7", "40", "0"}), input).button, Button::Ok);
  EXPECT_NE(shown[1].find("10%"), std::string::npos);
  EXPECT_NE(shown[5].find("60%"), std::string::npos);
  EXPECT_NE(shown[5].find("Copying two"), std::string::npos);
  EXPECT_NE(shown.back().find("80%"), std::string::npos);
}

TEST(Boxes, PlacedCentredOrTopLeftAndCutToTheScreen) {
  EXPECT_EQ(PlaceBox(10, 40, 0, 0, false).top, 8);
  EXPECT_EQ(PlaceBox(10, 40, 0, 0, false).left, 21);
  EXPECT_EQ(PlaceBox(0, 0, 5, 20, true).bottom, 5);
  EXPECT_EQ(PlaceBox(0, 0, 5, 20, true).right, 20);
  EXPECT_EQ(PlaceBox(100, 200, 0, 0, false).bottom, kRows);
  EXPECT_EQ(PlaceBox(100, 200, 0, 0, false).right, kCols);
}

TEST(Boxes, TextWrapsAtSpacesAndKeepsLineEnds) {
  EXPECT_EQ(WrapText("one two three\nfour", 8), (std::vector<std::string>{"one two", "three", "four"}));
  EXPECT_EQ(WrapText("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

}  // namespace
