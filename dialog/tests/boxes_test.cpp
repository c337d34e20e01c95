// SPDX-License-Identifier: MIT
// The boxes run on a MemoryConsole with scripted keys: the button or Esc that
// closes each, the values, and what the screen shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/fieldedit.hpp>

#include "box_script.hpp"
#include "boxes.hpp"
#include "request.hpp"
#include "table_cases.hpp"

namespace {

using namespace fieldedit;
using namespace fieldedit::dialog;
using fieldedit::testing::PrintTo;

using namespace fieldedit::dialog::testing;
using fieldedit::dialog::testing::Parsed;  // over the struct of that name

// One row of the table: the command line, the keys pressed in order, and the button and values the
// box must end with. The name becomes part of the test's name through CaseTestName.
struct BoxCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<KeyReport> keys;
  Button button;
  std::vector<std::string> values;
  Flavour flavour = Flavour::Whiptail;
};

class BoxTable : public ::testing::TestWithParam<BoxCase> {};

// Runs one row from its command line to its outcome. The line source passed to RunBox ends at
// once, which suffices because no row asks for a gauge.
TEST_P(BoxTable, EndsWithTheButtonAndValues) {
  const BoxCase& c = GetParam();
  MemoryConsole mem;
  // Once the scripted keys are used up the console goes on with Esc, so a box that did not close
  // on them ends with Button::Escape instead of waiting for ever. The row with the refused
  // starting text relies on this: its Enter is not accepted, and the Esc after it closes the box.
  mem.SetFallbackKey(kEsc);
  for (const KeyReport& key : c.keys) mem.PushKey(key);
  const Outcome outcome = RunBox(mem.GetConsole(), Parsed(c.args, c.flavour), [] { return std::nullopt; });
  EXPECT_EQ(outcome.button, c.button);
  EXPECT_EQ(outcome.values, c.values);
  // Keys left over mean the box closed earlier than the row expects, which the button and values
  // alone might not show.
  EXPECT_EQ(mem.PendingKeys(), 0u);
}

// Sizes are height 15, width 40 and three list rows, enough to show all three items without
// scrolling.
const std::vector<std::string> kMenu = {"--menu", "Pick", "15", "40", "3", "a", "Apple", "b", "Banana", "c", "Cherry"};
// Items a and c start on and b off. Toggling a and then b therefore leaves b and c, as the row
// "checklist toggles" expects.
const std::vector<std::string> kCheck = {"--checklist", "Pick", "15", "40",  "3", "a", "Apple",
                                         "on",          "b",    "B",  "off", "c", "C", "on"};
// The line starts with ad, so a row can tell typed text from kept text: End and then a give ada.
const std::vector<std::string> kInput = {"--inputbox", "Name?", "10", "40", "ad"};
const KeyReport kLeft = Key::Extended(scan::kLeft).Report(), kRight = Key::Extended(scan::kRight).Report();
constexpr Flavour kAsDialog = Flavour::Dialog;

// Puts options in front of a box's own words, the order dialog needs, since there each box follows
// its own options. The options are taken by value and extended, so the shared kMenu stays as it is
// for the other rows.
std::vector<std::string> Before(std::vector<std::string> options, const std::vector<std::string>& box) {
  options.insert(options.end(), box.begin(), box.end());
  return options;
}

// Several rows come in pairs that pin a difference. Cancel on an input box or form still returns
// the text, while Esc returns no values. An input box's cursor starts after its text, so 1 typed
// at stupid gives stupid1, but a form's starts at the field's first character and types over it,
// so x on abc gives xbc. Three Tabs in a whiptail menu lead back to the list, whereas in a dialog
// menu they end on Cancel while Down still moves the item.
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
        // The buttons under a list, as whiptail and dialog move between them
        // (each row checked with the real programs).
        BoxCase{"menu tab enter is ok", kMenu, {kDown, kTab, kEnter}, Button::Ok, {"b"}},
        BoxCase{"menu cancel button", kMenu, {kDown, kTab, kTab, kEnter}, Button::Cancel, {}},
        BoxCase{"menu cancel by right", kMenu, {kTab, kRight, kEnter}, Button::Cancel, {}},
        BoxCase{"menu tab past the buttons back to the list", kMenu, {kTab, kTab, kTab, kDown, kEnter}, Button::Ok,
                {"b"}},
        BoxCase{"menu esc from the buttons", kMenu, {kTab, kEsc}, Button::Escape, {}},
        BoxCase{"menu cancel by its label's letter",
                Before({"--cancel-button", "Finish"}, kMenu),
                {kTab, "f"},
                Button::Cancel,
                {}},
        BoxCase{"menu nocancel: tab leaves the one button",
                Before({"--nocancel"}, kMenu),
                {kTab, kTab, kDown, kEnter},
                Button::Ok,
                {"b"}},
        BoxCase{"checklist cancel", kCheck, {kSpace, kTab, kTab, kEnter}, Button::Cancel, {}},
        BoxCase{"radiolist ok button",
                {"--radiolist", "R", "12", "30", "2", "a", "A", "on", "b", "B", "off"},
                {kDown, kSpace, kTab, kEnter},
                Button::Ok,
                {"b"}},
        BoxCase{"dialog menu: tab chooses cancel, the list still moves",
                kMenu,
                {kTab, kTab, kTab, kDown, kEnter},
                Button::Cancel,
                {},
                kAsDialog},
        BoxCase{"dialog menu: help button", Before({"--help-button"}, kMenu), {kDown, kTab, kTab, kEnter},
                Button::Help, {"b"}, kAsDialog},
        BoxCase{"dialog menu: item help by left from ok",
                {"--item-help", "--help-button", "--menu", "m", "10", "30", "2", "a", "A", "ha", "b", "B", "hb"},
                {kDown, kLeft, kEnter},
                Button::Help,
                {"hb"},
                kAsDialog},
        BoxCase{"dialog checklist: extra button",
                {"--extra-button", "--checklist", "m", "10", "30", "2", "a", "A", "on", "b", "B", "off"},
                {kTab, kEnter},
                Button::Extra,
                {"a"},
                kAsDialog},
        BoxCase{"dialog menu: nook, enter is still ok", Before({"--nook"}, kMenu), {kEnter}, Button::Ok, {"a"},
                kAsDialog},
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
                {}},
        BoxCase{"a starting text the field's characters refuse is not the answer",
                {"--field-check", "1", "digits", "digits only", "--inputbox", "n", "10", "40", "abc"},
                {kEnter},
                Button::Escape,
                {}},
        BoxCase{"a starting text in another script's digits is the answer",
                {"--field-check", "1", "digits", "digits only", "--inputbox", "n", "10", "40", "٤٢"},
                {kEnter},
                Button::Ok,
                {"٤٢"}},
        // Numbers at the ends of int's range are as far off as any past the screen.
        BoxCase{"form field of the largest length",
                {"--form", "f", "15", "60", "5", "L", "1", "1", "v", "1", "5", "2147483647", "2147483647"},
                {"x", kEnter},
                Button::Ok,
                {"x"}},
        BoxCase{"form field at the largest column stands at the box's edge",
                {"--form", "f", "15", "60", "5", "L", "1", "1", "v", "1", "2147483647", "5", "0"},
                {"x", kEnter},
                Button::Ok,
                {"x"}},
        BoxCase{"form label at the largest column is not shown",
                {"--form", "f", "15", "60", "5", "L", "1", "2147483647", "v", "1", "5", "5", "0"},
                {"x", kEnter},
                Button::Ok,
                {"x"}}),
    fieldedit::testing::CaseTestName());

TEST(Boxes, MessageBoxShowsTitleTextAndButtonOverTheBackdrop) {
  MemoryConsole mem;
  mem.PushKey(kEnter);
  // The hook runs at every wait for a key, so the flag limits the checks to the first wait and
  // shows at the end that they ran at all.
  bool seen = false;
  mem.SetKeyWaitHook([&] {
    if (seen) return;
    seen = true;
    const Console& console = mem.GetConsole();
    // The five characters of " Back" and 75 spaces fill the 80 columns, so this also checks that
    // nothing else stands on the top row.
    EXPECT_EQ(mem.RowText(1), " Back" + std::string(75, ' '));
    EXPECT_TRUE(ScreenShows(console, " Note "));
    EXPECT_TRUE(ScreenShows(console, "first line"));
    EXPECT_TRUE(ScreenShows(console, "second"));
    EXPECT_TRUE(ScreenShows(console, "<Fine>"));
    EXPECT_EQ(console.CellAttr(1, 1), 0x1F);  // the backdrop, white on blue
  });
  // The doubled backslash gives the argument the two characters \n as a script would pass them.
  // They become a line end only when the command line is read, which is why the two halves are
  // looked for separately.
  const Request request = Parsed(
      {"--backtitle", "Back", "--title", "Note", "--ok-button", "Fine", "--msgbox", "first line\\nsecond", "8", "30"});
  EXPECT_EQ(RunBox(mem.GetConsole(), request, [] { return std::nullopt; }).button, Button::Ok);
  // Without this the test would pass even if the box returned before waiting for a key, with none
  // of the screen checks made.
  EXPECT_TRUE(seen);
}

// The counterpart of the table's whiptail row with several items on: the same a and b are both
// marked, and there b is kept while dialog keeps a.
TEST(Boxes, DialogRadioListKeepsTheFirstOfSeveralOn) {
  MemoryConsole mem;
  mem.PushKey(kEnter);
  const auto parsed =
      ParseArguments({"--radiolist", "R", "12", "30", "3", "a", "A", "on", "b", "B", "on"}, Flavour::Dialog);
  // The struct is named in full because plain Parsed means the helper function in this file.
  // std::get throws if the command line was refused, so a parse error fails the test here.
  EXPECT_EQ(
      RunBox(mem.GetConsole(), std::get<fieldedit::dialog::Parsed>(parsed).request, [] { return std::nullopt; }).values,
      std::vector<std::string>{"a"});
}

// The list height is 1 but the form has fields on rows 1 and 2, so showing both would need
// scrolling. Height and width 0 ask for a fitted box, which does not lift the limit.
TEST(Boxes, AFormThatWouldScrollIsRefusedBeforeAnyKey) {
  MemoryConsole mem;
  mem.PushKey(kEnter);
  const Request request = Parsed(
      {"--form", "F", "0", "0", "1", "A:", "1", "1", "", "1", "4", "5", "0", "B:", "2", "1", "", "2", "4", "5", "0"});
  EXPECT_THROW(RunBox(mem.GetConsole(), request, [] { return std::nullopt; }), Unsupported);
  // The one key pushed is still there, so the refusal came before the box read any input.
  EXPECT_EQ(mem.PendingKeys(), 1u);
}

// The check names field 2, counted from 1 on the command line, while FieldCheck counts from 0; it
// therefore falls on Age and leaves Name free.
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
  // Down moves to Age. The x is refused and 200 goes in, but Enter cannot leave because the range
  // ends at 120, so the message appears. Home returns to the first character and the typing
  // replaces what is there: 4, 2 and a space go over 2, 0 and 0. The range check ignores the
  // trailing space, and the second Enter closes the box.
  keys.Press(Key::Extended(scan::kDown))
      .Type("x200\r")  // x is no digit; 200 is out of range
      .WhenShown("Age: 1 to 120", [] {})
      .Press(Key::Extended(scan::kHome))
      .Type("42 \r");
  const Outcome outcome = RunBox(mem.GetConsole(), request, [] { return std::nullopt; });
  // The final values would be the same if the message had never been shown, so the awaited text is
  // checked on its own.
  EXPECT_EQ(keys.Missed(), std::vector<std::string>{});
  EXPECT_EQ(outcome.button, Button::Ok);
  // The field held 42 and a space; the answer comes back without the space.
  EXPECT_EQ(outcome.values, (std::vector<std::string>{"ada", "42"}));
}

// Eight digits are typed and ten characters come back, as the two slashes are literals of the
// pattern and are not typed.
TEST(Boxes, APatternedInputKeepsItsLiterals) {
  MemoryConsole mem;
  mem.SetFallbackKey(kEsc);
  for (const char* key : {"2", "4", "1", "2", "2", "0", "2", "6", "\r"}) mem.PushKey(key);
  const Outcome outcome = RunBox(
      mem.GetConsole(), Parsed({"--field-check", "1", "pattern:99/99/9999", "", "--inputbox", "Date", "10", "40"}),
      [] { return std::nullopt; });
  EXPECT_EQ(outcome.values, std::vector<std::string>{"24/12/2026"});
}

// The starting text already has its slashes, so it must be laid on the pattern position by
// position. Treated as typed keys or as digits alone it could be shifted or refused, and Enter
// would then not return it unchanged.
TEST(Boxes, APatternedInputKeepsItsStartingText) {
  MemoryConsole mem;
  mem.SetFallbackKey(kEsc);
  mem.PushKey(kEnter);
  const Outcome outcome =
      RunBox(mem.GetConsole(),
             Parsed({"--field-check", "1", "pattern:99/99/9999", "bad", "--inputbox", "date", "10", "40", "12/05/2024"}),
             [] { return std::nullopt; });
  EXPECT_EQ(outcome.button, Button::Ok);
  EXPECT_EQ(outcome.values, std::vector<std::string>{"12/05/2024"});
}

TEST(Boxes, GaugeFollowsItsInput) {
  MemoryConsole mem;
  // A bare number sets the percentage, and the lines between two XXX give a percentage and a new
  // text together. The line that is not a number must neither end the gauge nor stop the 80 after
  // it from counting.
  std::vector<std::string> lines = {"10", "XXX", "60", "Copying two", "XXX", "not a number", "80"};
  std::size_t next = 0;
  std::vector<std::string> shown;
  const LineSource input = [&]() -> std::optional<std::string> {
    // The screen is saved before each line is handed over, so shown[i] is what the gauge drew
    // after i lines. shown[1] follows the 10, shown[5] follows the closing XXX, and the last one,
    // shown[7], follows the 80.
    shown.push_back(mem.ScreenText());
    // The end of the input is what closes the gauge, with Ok; no key is pressed in this test.
    if (next == lines.size()) return std::nullopt;
    return lines[next++];
  };
  EXPECT_EQ(RunBox(mem.GetConsole(), Parsed({"--gauge", "Copying one", "7", "40", "0"}), input).button, Button::Ok);
  EXPECT_NE(shown[1].find("10%"), std::string::npos);
  EXPECT_NE(shown[5].find("60%"), std::string::npos);
  EXPECT_NE(shown[5].find("Copying two"), std::string::npos);
  EXPECT_NE(shown.back().find("80%"), std::string::npos);
}

// A pipe whose writer sends the text, then closes it.
struct FedPipe {
  int fds[2] = {-1, -1};
  std::thread writer;
  explicit FedPipe(std::string text) {
    // Thrown before the thread starts, so no writer is left without an owner.
    if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    // The text is written from a thread of its own because a pipe holds only a limited amount: a
    // long text written by the reading thread would block before the reading began. Capturing this
    // is sound as the struct can be neither copied nor moved, owning a thread and declaring a
    // destructor.
    writer = std::thread([this, text = std::move(text)] {
      // A write may take only part of the text, so the loop goes on from the bytes already sent.
      for (std::size_t done = 0; done < text.size();) {
        const ssize_t put = write(fds[1], text.data() + done, text.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
      }
      // Closing the writing end is what lets the reader see the end of the input; while it stays
      // open, a read after the last line would wait.
      close(fds[1]);
    });
  }
  // The writer is joined first, since destroying a thread that is still joinable ends the program,
  // and the reading end must stay open until it has finished. A test that sends more than the pipe
  // holds therefore has to read it all.
  ~FedPipe() {
    writer.join();
    close(fds[0]);
  }
};

// Only std::nullopt ends the reading, so an empty line is collected like any other.
std::vector<std::string> AllLines(const LineSource& source) {
  std::vector<std::string> lines;
  while (const std::optional<std::string> line = source()) lines.push_back(*line);
  return lines;
}

TEST(GaugeInput, ALineIsKeptToItsBoundAndTheRestOfItDropped) {
  // The long line has 10 << 20, that is 10485760, characters. It comes back cut to
  // kLongestGaugeLine, and the next line is XXX rather than the rest of the x's. The empty line
  // and the last one, which has no newline, both count as lines.
  FedPipe input("10\n" + std::string(10 << 20, 'x') + "\nXXX\n\n42\ntail");
  EXPECT_EQ(AllLines(DescriptorLines(input.fds[0])),
            (std::vector<std::string>{"10", std::string(kLongestGaugeLine, 'x'), "XXX", "", "42", "tail"}));
}

TEST(GaugeInput, ANonBlockingDescriptorIsWaitedFor) {
  FedPipe input("50\n60\n");
  // The other flags are read first and kept. With O_NONBLOCK a read from a pipe still empty fails
  // at once instead of waiting, and the source must take that neither for the end of the input nor
  // for an error.
  fcntl(input.fds[0], F_SETFL, fcntl(input.fds[0], F_GETFL) | O_NONBLOCK);
  EXPECT_EQ(AllLines(DescriptorLines(input.fds[0])), (std::vector<std::string>{"50", "60"}));
}

TEST(GaugeInput, AFailedReadIsNoEndOfInput) {
  // A directory can be opened for reading, but reading bytes from it fails, which gives a read
  // error without any special setup.
  const int directory = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  // The second pair of parentheses asks for the first line; the error has to come out as an
  // exception, because std::nullopt would look like a finished gauge.
  EXPECT_THROW(DescriptorLines(directory)(), std::system_error);
  close(directory);
}

// Positions count from 1, and half of the free space goes before the box. On 24 rows a height of
// 10 leaves 14, so the top is 7 + 1 = 8. On 43 rows it leaves 33, halved to 16, so the top is 17.
// A height and width of 0 take the fitted 5 and 20, and 100 by 200 is cut to the screen's 24 and
// 80.
TEST(Boxes, PlacedCentredOrTopLeftAndCutToTheScreen) {
  constexpr ScreenSize kSmall{80, 24}, kLarge{132, 43};
  EXPECT_EQ(PlaceBox(kSmall, 10, 40, 0, 0, false).top, 8);
  EXPECT_EQ(PlaceBox(kSmall, 10, 40, 0, 0, false).left, 21);
  EXPECT_EQ(PlaceBox(kLarge, 10, 40, 0, 0, false).top, 17);
  EXPECT_EQ(PlaceBox(kLarge, 10, 40, 0, 0, false).left, 47);
  EXPECT_EQ(PlaceBox(kLarge, 0, 0, 5, 20, true).bottom, 5);
  EXPECT_EQ(PlaceBox(kLarge, 0, 0, 5, 20, true).right, 20);
  EXPECT_EQ(PlaceBox(kSmall, 100, 200, 0, 0, false).bottom, 24);
  EXPECT_EQ(PlaceBox(kSmall, 100, 200, 0, 0, false).right, 80);
}

// A box as the screen shows it: its top-left cell, its rows of glyphs and of
// colours ('w' the window, 't' the title, 'h' the highlighted button or
// item), everything else the backdrop, with its first row's text.
struct BoxPicture {
  int top = 1;
  int left = 1;
  std::vector<std::string> glyphs;
  std::vector<std::string> colours;
};

// Turns a letter of BoxPicture::colours into the attribute a cell must have. Any letter other than
// t and h counts as the window, so a mistyped one is not reported here.
int Attribute(char colour) {
  switch (colour) {
    case 't': return 0x74;
    case 'h': return 0x4F;
    default: return 0x70;
  }
}

// Compares every cell of the screen, glyph and colour.
void ExpectScreen(MemoryConsole& mem, const std::string& firstRow, const BoxPicture& box) {
  const Console& console = mem.GetConsole();
  std::string expected;
  for (int row = 1; row <= console.Height(); ++row) {
    // The row within the picture, from 0; it is negative above the box and past the last glyph row
    // below it.
    const int inBox = row - box.top;
    std::string line = Text(static_cast<std::size_t>(console.Width()), ' ');
    // The line is still in the console's code page, one byte for each cell, so replacing bytes
    // keeps it at the screen's width. A box standing on row 1 would replace this text altogether,
    // so the pictures start lower.
    if (row == 1) line.replace(0, firstRow.size(), firstRow);
    std::string shown = FromCp437(line);
    if (inBox >= 0 && inBox < std::ssize(box.glyphs)) {
      const std::string& glyphs = box.glyphs[static_cast<std::size_t>(inBox)];
      // The width is counted after conversion to the code page, where a glyph is one byte; in
      // UTF-8 a frame character takes three, and the padding would come out too short.
      const int width = static_cast<int>(ToCp437(glyphs, "test", 0, "box").size());
      // Spaces fill both sides up to the screen's width. For a 15 wide box at column 33 of 80 that
      // is 32 before and 80 - 33 + 1 - 15 = 33 after.
      shown = std::string(static_cast<std::size_t>(box.left - 1), ' ') + glyphs +
              std::string(static_cast<std::size_t>(console.Width() - box.left + 1 - width), ' ');
    }
    expected += shown + "\n";
    for (int col = 1; col <= console.Width(); ++col) {
      const int at = col - box.left;
      // The colours are plain letters, one for each cell, so they can be indexed by column
      // directly, unlike the glyphs. A cell outside them has to show the backdrop.
      const bool boxCell = inBox >= 0 && inBox < std::ssize(box.colours) && at >= 0 &&
                           at < std::ssize(box.colours[static_cast<std::size_t>(inBox)]);
      const int attribute =
          boxCell ? Attribute(box.colours[static_cast<std::size_t>(inBox)][static_cast<std::size_t>(at)]) : 0x1F;
      // Colours are compared cell by cell and name the place that differs; the glyphs are compared
      // once for the whole screen, after the loops.
      EXPECT_EQ(console.CellAttr(row, col), attribute) << "row " << row << ", column " << col;
    }
  }
  EXPECT_EQ(mem.ScreenText(), expected);
}

// The zeros ask for a box fitted to its text, and for the menu a fitted list as well, so the
// pictures below also pin the fitted sizes: 5 by 15 and 8 by 18.
const std::vector<std::string> kNote = {"--backtitle", "Back", "--title", "Note", "--msgbox", "Hello there", "0", "0"};
const std::vector<std::string> kFruit = {"--title", "Fruit", "--menu", "Pick one", "0",     "0",
                                         "0",       "a",     "Apple",  "b",        "Banana"};

// The title's colour covers the space on either side of Note, six cells in all. The one button has
// the focus and is highlighted.
BoxPicture NoteAt(int top, int left) {
  return {top,
          left,
          {"╔═══ Note ════╗", "║ Hello there ║", "║             ║", "║    <Ok>     ║", "╚═════════════╝"},
          {"wwwwttttttwwwww", "wwwwwwwwwwwwwww", "wwwwwwwwwwwwwww", "wwwwwhhhhwwwwww", "wwwwwwwwwwwwwww"}};
}

// The highlight fills the first item's row from frame to frame, not just its text. The buttons
// have none, because the focus is in the list, and this title keeps the window's colour.
BoxPicture FruitAt(int top, int left) {
  return {top,
          left,
          {"╔════ Fruit ═════╗", "║ Pick one       ║", "║                ║", "║ a  Apple       ║", "║ b  Banana      ║",
           "║                ║", "║ <Ok> <Cancel>  ║", "╚════════════════╝"},
          {std::string(18, 'w'), std::string(18, 'w'), std::string(18, 'w'), "w" + std::string(16, 'h') + "w",
           std::string(18, 'w'), std::string(18, 'w'), std::string(18, 'w'), std::string(18, 'w')}};
}

// The first row's text is given apart from the picture because it belongs to the backdrop, not to
// the box; the menu rows have no back title and leave it empty.
struct ScreenCase {
  const char* name;
  ScreenSize size;
  std::vector<std::string> args;
  std::string firstRow;
  BoxPicture box;
};

class BoxScreens : public ::testing::TestWithParam<ScreenCase> {};

// Sized to fit the text and centred on the terminal's size, as whiptail and
// dialog do.
TEST_P(BoxScreens, CentredOnTheTerminal) {
  const ScreenCase& c = GetParam();
  MemoryConsole mem(ConsoleSize{c.size, true, kSmallestScreen});
  mem.PushKey(kEnter);
  bool seen = false;
  mem.SetKeyWaitHook([&] {
    // exchange returns the old value while setting the flag, so the screen is compared at the
    // first wait only.
    if (std::exchange(seen, true)) return;
    ExpectScreen(mem, c.firstRow, c.box);
  });
  EXPECT_EQ(RunBox(mem.GetConsole(), Parsed(c.args), [] { return std::nullopt; }).button, Button::Ok);
  EXPECT_TRUE(seen);
}

// The corners follow from the fitted sizes. The 5 by 15 note on 80x24 stands at (24 - 5) / 2 + 1 =
// 10 and (80 - 15) / 2 + 1 = 33. The 8 by 18 menu on 132x43 stands at (43 - 8) / 2 + 1 = 18 and
// (132 - 18) / 2 + 1 = 58, halves rounded down.
INSTANTIATE_TEST_SUITE_P(Sizes, BoxScreens,
                         ::testing::Values(ScreenCase{"msgbox 80x24", {80, 24}, kNote, " Back", NoteAt(10, 33)},
                                           ScreenCase{"msgbox 132x43", {132, 43}, kNote, " Back", NoteAt(20, 59)},
                                           ScreenCase{"menu 80x24", {80, 24}, kFruit, "", FruitAt(9, 32)},
                                           ScreenCase{"menu 132x43", {132, 43}, kFruit, "", FruitAt(18, 58)}),
                         fieldedit::testing::CaseTestName());

// A resize while the box is open: the backdrop and the box drawn again,
// centred on the new size, and the box goes on taking keys.
TEST(Boxes, AResizeWhileAMenuIsOpenCentresItAgain) {
  MemoryConsole mem(ConsoleSize{{80, 24}, true, kSmallestScreen});
  // The resize is queued ahead of the keys, so it reaches the menu while it is open and before the
  // item has moved.
  mem.PushResize({132, 43});
  mem.PushKeys({kDown, kEnter});
  bool seen = false;
  mem.SetKeyWaitHook([&] {
    // With two left, the resize has been taken and both keys are still to come, so this is the
    // first wait after the redraw. Checking earlier would meet the old 80x24 picture.
    if (mem.PendingKeys() != 2 || std::exchange(seen, true)) return;
    ExpectScreen(mem, "", FruitAt(18, 58));
  });
  const Outcome outcome = RunBox(mem.GetConsole(), Parsed(kFruit), [] { return std::nullopt; });
  EXPECT_TRUE(seen);
  // Down moved from a to b after the redraw, so the list still takes keys.
  EXPECT_EQ(outcome.values, std::vector<std::string>{"b"});
  // A beep would mean the resize had been handled as a key the box does not take.
  EXPECT_EQ(mem.BeepCount(), 0);
}

// The other direction, from a large screen to a small one: the box stood at row 20 and column 59,
// and must move to 10 and 33 to be centred again. ExpectScreen looks at every cell, so anything
// left of the old drawing would show.
TEST(Boxes, AResizeWhileAMessageBoxIsOpenCentresItAgain) {
  MemoryConsole mem(ConsoleSize{{132, 43}, true, kSmallestScreen});
  mem.PushResize({80, 24});
  mem.PushKey(kEnter);
  bool seen = false;
  mem.SetKeyWaitHook([&] {
    if (mem.PendingKeys() != 1 || std::exchange(seen, true)) return;
    ExpectScreen(mem, " Back", NoteAt(10, 33));
  });
  EXPECT_EQ(RunBox(mem.GetConsole(), Parsed(kNote), [] { return std::nullopt; }).button, Button::Ok);
  EXPECT_TRUE(seen);
  EXPECT_EQ(mem.BeepCount(), 0);
}

// An input box's line is a placed form: it moves with its box.
TEST(Boxes, AResizeWhileAnInputBoxIsOpenKeepsTheLineInItsBox) {
  MemoryConsole mem(ConsoleSize{{80, 24}, true, kSmallestScreen});
  // One character is typed before the resize and one after it, so the answer shows that the text
  // and the cursor both survive the move.
  mem.PushKey("a");
  mem.PushResize({132, 43});
  mem.PushKeys({"b", kEnter});
  bool seen = false;
  mem.SetKeyWaitHook([&] {
    // One key left means that a, the resize and b have been handled and only Enter remains.
    if (mem.PendingKeys() != 1 || std::exchange(seen, true)) return;
    // The place is worked out with the function the sizes test checks: 8 by 30 on 132x43 has its
    // top at row 18 and its left at column 52.
    const BoxRect box = PlaceBox({132, 43}, 8, 30, 0, 0, false);
    EXPECT_EQ(mem.RowText(box.top).substr(0, static_cast<std::size_t>(box.left - 1)),
              std::string(static_cast<std::size_t>(box.left - 1), ' '));
    EXPECT_EQ(mem.GetConsole().CellChar(box.top, box.left), 0xC9);  // the frame's corner
    std::string line;
    // Four cells from the second column inside the frame are read: the starting x, the typed a and
    // b, and one blank after them, which shows that nothing follows the text.
    for (int col = box.left + 2; col < box.left + 6; ++col)
      line += static_cast<char>(mem.GetConsole().CellChar(box.bottom - 3, col));
    EXPECT_EQ(line, "xab ");
    EXPECT_EQ(mem.GetConsole().CellAttr(box.bottom - 3, box.left + 2), 0x1F);  // the line, in its colours
  });
  const Outcome outcome =
      RunBox(mem.GetConsole(), Parsed({"--inputbox", "Name?", "8", "30", "x"}), [] { return std::nullopt; });
  EXPECT_TRUE(seen);
  EXPECT_EQ(outcome.values, std::vector<std::string>{"xab"});
}

TEST(Boxes, TextWrapsAtSpacesAndKeepsLineEnds) {
  // With eight columns, "one two" takes seven and the next word does not fit, so it moves down and
  // the space between is dropped. The line end in the text starts a new line though four would not
  // fit beside three anyway.
  EXPECT_EQ(WrapText("one two three\nfour", 8), (std::vector<std::string>{"one two", "three", "four"}));
  // A word longer than the width is cut at the width: ten letters in four columns make 4, 4 and 2.
  EXPECT_EQ(WrapText("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

}  // namespace

namespace {

// The focused button as the screen shows it: the highlighted cells of the
// row of buttons (the lowest row showing "<"), and whether the cursor stands
// on them when it should (dialog's lists keep it on the item).
std::string FocusedButton(MemoryConsole& mem, bool cursorOnButton) {
  const Console& console = mem.GetConsole();
  // The search goes up from the bottom, so a "<" in the box's text above the buttons is not taken
  // for them. If there is none it stops at row 1.
  int row = console.Height();
  while (row > 1 && mem.RowText(row).find('<') == std::string::npos) --row;
  std::string shown;
  // Every highlighted cell of the row is gathered, so two buttons highlighted at once would give
  // both labels and fail the comparison.
  for (int col = 1; col <= console.Width(); ++col)
    if (console.CellAttr(row, col) == 0x4F) shown += static_cast<char>(console.CellChar(row, col));
  const ScreenState& screen = console.Screen();
  // The cursor has to stand on a character of the label itself, neither on the opening bracket nor
  // on a space used as padding.
  const bool cursorOnIt = screen.cursorRow == row && console.CellAttr(row, screen.cursorCol) == 0x4F &&
                          console.CellChar(row, screen.cursorCol) != ' ' && console.CellChar(row, screen.cursorCol) != '<';
  // The remark is part of the returned text, so a misplaced cursor makes the comparison of steps
  // fail and says why. An empty text, when no button is highlighted, gets no remark.
  return shown + (shown.empty() || cursorOnIt || !cursorOnButton ? "" : " (cursor elsewhere)");
}

// Each step pairs a key with the highlighted label as the screen spells it, brackets and padding
// included. cursorOnButton is set to false for a box whose cursor stays in its list.
struct ButtonRowCase {
  const char* name;
  std::vector<std::string> args;
  Flavour flavour;
  std::vector<std::pair<KeyReport, std::string>> steps;  // a key and the button focused after it
  Button ended;  // by the last key
  bool cursorOnButton = true;
};

class ButtonRow : public ::testing::TestWithParam<ButtonRowCase> {};

// After every key of the row, exactly the focused button is highlighted and
// holds the cursor; moving back from the first button goes round to the last.
TEST_P(ButtonRow, HighlightsTheFocusedButtonAfterEveryKey) {
  const ButtonRowCase& c = GetParam();
  MemoryConsole mem;
  mem.SetFallbackKey(kEsc);
  std::vector<std::string> seen;
  mem.SetKeyWaitHook([&] {
    // One record is made before the first key and one after each step, steps.size() + 1 in all;
    // the limit keeps waits after the final Enter out of the comparison.
    if (seen.size() <= c.steps.size()) seen.push_back(FocusedButton(mem, c.cursorOnButton));
  });
  std::vector<std::string> want;
  // The keys and the expected labels are built from the same steps, so both lists keep the same
  // order and length.
  for (const auto& [key, focused] : c.steps) {
    mem.PushKey(key);
    want.push_back(focused);
  }
  // Enter is not among the steps; it presses whichever button the last step left focused, which
  // ended then confirms.
  mem.PushKey(kEnter);
  const Outcome outcome = RunBox(mem.GetConsole(), Parsed(c.args, c.flavour), [] { return std::nullopt; });
  // The first record shows the state before any step and has no entry in want, so it goes before
  // the lists are compared.
  seen.erase(seen.begin());  // before the first key
  EXPECT_EQ(seen, want);
  EXPECT_EQ(outcome.button, c.ended);
}

const std::vector<std::string> kYesNo = {"--yesno", "Sure?", "8", "30"};

// With two buttons, each move goes to the other one in either direction. In the input box and the
// whiptail menu the first Tab only leaves the line or the list and lands on Ok. The dialog menu
// has a button chosen from the start, so its first Left already goes from OK to Cancel; its labels
// are padded, and its cursor stays on the item, hence the last false.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonRow,
    ::testing::Values(
        ButtonRowCase{"yes/no",
                      kYesNo,
                      Flavour::Whiptail,
                      {{kLeft, "<No>"},
                       {kLeft, "<Yes>"},
                       {kRight, "<No>"},
                       {kRight, "<Yes>"},
                       {kTab, "<No>"},
                       {Key::Extended(scan::kUp).Report(), "<Yes>"},
                       {kDown, "<No>"}},
                      Button::Cancel},
        ButtonRowCase{"input box",
                      kInput,
                      Flavour::Whiptail,
                      {{kTab, "<Ok>"}, {kLeft, "<Cancel>"}, {kLeft, "<Ok>"}, {kRight, "<Cancel>"}},
                      Button::Cancel},
        ButtonRowCase{"whiptail menu",
                      kMenu,
                      Flavour::Whiptail,
                      {{kTab, "<Ok>"}, {kLeft, "<Cancel>"}, {kRight, "<Ok>"}, {kTab, "<Cancel>"}},
                      Button::Cancel},
        ButtonRowCase{"dialog menu",
                      kMenu,
                      Flavour::Dialog,
                      {{kLeft, "<Cancel>"}, {kLeft, "<  OK  >"}, {kTab, "<Cancel>"}, {kRight, "<  OK  >"},
                       {kRight, "<Cancel>"}},
                      Button::Cancel,
                      false}),
    fieldedit::testing::CaseTestName());

}  // namespace
