// SPDX-License-Identifier: MIT
// The login form tested headlessly on in-memory consoles: at the terminal
// sizes people have, and across changes of size while the form or the
// question is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <fieldedit/fieldedit.hpp>

#include "login.hpp"

namespace {

using namespace fieldedit;

constexpr int kEsc = 27;

std::string Chars(const Console& console, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(console.CellChar(row, c));
  return out;
}

// Where a text starts on the screen; {0, 0} when it is not there.
Position Find(const Console& console, const std::string& text) {
  for (int row = 1; row <= console.Height(); ++row)
    for (int col = 1; col + static_cast<int>(text.size()) - 1 <= console.Width(); ++col)
      if (Chars(console, row, col, static_cast<int>(text.size())) == text) return {row, col};
  return {0, 0};
}

std::vector<KeyReport> LoginKeys(const char* pin, const KeyReport& answer) {
  std::vector<KeyReport> keys;
  for (const char ch : std::string("ada")) keys.push_back(CharKey(ch));
  keys.push_back(CharKey(9));  // Tab moves on
  for (const char ch : std::string("s3cret")) keys.push_back(CharKey(ch));
  keys.push_back(CharKey(13));
  for (const char* ch = pin; *ch; ++ch) keys.push_back(CharKey(*ch));
  keys.push_back(CharKey(13));
  keys.push_back(answer);
  return keys;
}

// The login's console on a view that starts at the given size.
ConsoleSize Following(ScreenSize view) {
  ConsoleSize sizing = login::LoginConsoleSize();
  sizing.size = view;
  return sizing;
}

struct Size {
  const char* name;
  ScreenSize size;
};

class LoginAt : public ::testing::TestWithParam<Size> {};

TEST_P(LoginAt, FrameSpansTheScreenFormCentredPasswordMasked) {
  MemoryConsole mem(Following(GetParam().size));
  for (const KeyReport& key : LoginKeys("1234", CharKey('y'))) mem.PushKey(key);
  const Console& console = mem.GetConsole();
  bool sawQuestion = false;
  mem.SetKeyWaitHook([&] {
    const Position question = Find(console, "Log in as ada? (Y/N)");
    if (question.row == 0) return;
    sawQuestion = true;
    const Position password = Find(console, "Password");
    EXPECT_EQ(Chars(console, password.row, password.col + 10, 8), "******  ");
    // The question is centred on the whole screen.
    const int width = 24;
    EXPECT_LE(std::abs((question.col - 2) - (console.Width() - (question.col - 2 + width - 1))), 1);
  });
  const login::Login result = login::RunLogin(mem.GetConsole());
  EXPECT_TRUE(sawQuestion);
  EXPECT_EQ(console.Size(), GetParam().size);
  EXPECT_EQ(result.user, "ada");
  EXPECT_EQ(result.password, "s3cret");
  EXPECT_EQ(result.pin, "1234");
  EXPECT_TRUE(result.confirmed);
  const int width = console.Width(), height = console.Height();
  EXPECT_EQ(console.CellChar(1, 1), 201);
  EXPECT_EQ(console.CellChar(1, width), 187);
  EXPECT_EQ(console.CellChar(height, 1), 200);
  EXPECT_EQ(console.CellChar(height, width), 188);
  // The widest line of the form (its help) and its title and outcome rows:
  // as far from the left edge as from the right, from the top as from the bottom.
  const Position help = Find(console, "Tab or Enter moves on; Enter on the PIN logs in; Esc leaves.");
  const Position title = Find(console, "Log in");
  const Position outcome = Find(console, "Logged in.");
  ASSERT_NE(help.row, 0) << mem.ScreenText();
  EXPECT_LE(std::abs((help.col - 1) - (width - (help.col + 60))), 1) << mem.ScreenText();
  EXPECT_LE(std::abs((title.row - 1) - (height - (title.row + 12))), 1) << mem.ScreenText();
  EXPECT_EQ(outcome.row, title.row + 10);
  EXPECT_EQ(outcome.col, help.col);
}

INSTANTIATE_TEST_SUITE_P(Terminals, LoginAt,
                         ::testing::Values(Size{"80x24", {80, 24}}, Size{"132x43", {132, 43}},
                                           Size{"200x60", {200, 60}}),
                         [](const auto& test) { return std::string(test.param.name); });

// The whole screen (glyphs, colours, cursor) at the first key wait after the
// keys ran out, on a console that follows its view from the given size.
struct Snapshot {
  std::vector<Cell> cells;
  ScreenSize size;
  int cursorRow, cursorCol;
  bool cursorVisible;
  std::string text;
  friend bool operator==(const Snapshot& a, const Snapshot& b) {
    return a.cells == b.cells && a.size == b.size && a.cursorRow == b.cursorRow && a.cursorCol == b.cursorCol &&
           a.cursorVisible == b.cursorVisible;
  }
};

Snapshot ScreenAfter(ScreenSize start, const std::vector<KeyReport>& keys, const std::vector<ScreenSize>& resizes) {
  MemoryConsole mem(Following(start));
  mem.PushKeysAndResizes(keys, resizes);
  mem.SetFallbackKey(CharKey(kEsc));
  Snapshot shot{};
  bool taken = false;
  mem.SetKeyWaitHook([&] {
    if (taken || mem.PendingKeys() != 0) return;
    const ScreenState& screen = mem.GetConsole().Screen();
    shot = {screen.cells, screen.Size(), screen.cursorRow, screen.cursorCol, screen.cursorVisible, mem.ScreenText()};
    taken = true;
  });
  login::RunLogin(mem.GetConsole());
  return shot;
}

const KeyReport kResize = ExtendedKey(scan::kResize);

struct ResizeCase {
  const char* name;
  ScreenSize start;
  std::vector<KeyReport> keys;  // kResize where the next of the sizes comes
  std::vector<ScreenSize> sizes;
};

class LoginResized : public ::testing::TestWithParam<ResizeCase> {};

// After a resize the screen is the one the login draws at that size from the
// start with the same keys: nothing lost, nothing left over.
TEST_P(LoginResized, ShowsWhatItWouldHaveDrawnAtTheNewSize) {
  const ResizeCase& c = GetParam();
  std::vector<KeyReport> plain;
  for (const KeyReport& key : c.keys)
    if (!IsResizeReport(key)) plain.push_back(key);
  const Snapshot resized = ScreenAfter(c.start, c.keys, c.sizes);
  const Snapshot fresh = ScreenAfter(resized.size, plain, {});
  // Never smaller than the form and its frame (65 x 15).
  const ScreenSize last = c.sizes.back();
  EXPECT_EQ(resized.size, (ScreenSize{std::max(last.cols, 65), std::max(last.rows, 15)}));
  EXPECT_TRUE(resized == fresh) << "resized:\n" << resized.text << "drawn at that size:\n" << fresh.text;
}

std::vector<KeyReport> Typed(const std::string& text) {
  std::vector<KeyReport> keys;
  for (const char ch : text) keys.push_back(CharKey(ch));
  return keys;
}

std::vector<KeyReport> Join(std::initializer_list<std::vector<KeyReport>> parts) {
  std::vector<KeyReport> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// Sizes from below the form's smallest to large, back and forth, with keys
// between some of them.
std::vector<ScreenSize> Storm() {
  std::vector<ScreenSize> sizes;
  for (int i = 0; i < 40; ++i) sizes.push_back({20 + (i * 37) % 230, 5 + (i * 23) % 80});
  sizes.push_back({132, 43});
  return sizes;
}

std::vector<KeyReport> StormKeys() {
  std::vector<KeyReport> keys;
  const std::string typed = "ada\tpw\r12";
  for (int i = 0; i < 41; ++i) {
    if (i < static_cast<int>(typed.size())) keys.push_back(CharKey(typed[static_cast<std::size_t>(i)]));
    keys.push_back(kResize);
  }
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LoginResized,
    ::testing::Values(
        ResizeCase{"ShrinkWhileTypingThePassword", {200, 60}, Join({Typed("ada\ts3"), {kResize}}), {{80, 24}}},
        ResizeCase{"GrowWhileTypingThePassword", {80, 24}, Join({Typed("ada\ts3"), {kResize}}), {{200, 60}}},
        ResizeCase{"GrowAndShrinkOnThePinsMessage", {80, 24}, Join({Typed("ada\ts3\r12\r"), {kResize, kResize}}),
                   {{132, 43}, {100, 30}}},
        ResizeCase{"WhileTheQuestionShows", {80, 24}, Join({Typed("ada\ts3\r1234\r"), {kResize}}), {{132, 43}}},
        ResizeCase{"BelowTheFormsSmallestSize", {80, 24}, Join({Typed("ada"), {kResize}}), {{30, 8}}},
        ResizeCase{"Storm", {80, 24}, StormKeys(), Storm()}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Login, ShortPinIsRefusedWithAMessageUntilCompleted) {
  MemoryConsole mem(login::LoginConsoleSize());
  for (const KeyReport& key : LoginKeys("12", CharKey('n'))) mem.PushKey(key);  // 'n' is refused in the PIN
  mem.PushText("34");
  mem.PushKeys({CharKey(13), CharKey('n')});
  bool sawMessage = false;
  mem.SetKeyWaitHook([&] { sawMessage |= Find(mem.GetConsole(), "The PIN is four digits.").row != 0; });
  const login::Login result = login::RunLogin(mem.GetConsole());
  EXPECT_TRUE(sawMessage);
  EXPECT_EQ(result.pin, "1234");
  EXPECT_FALSE(result.confirmed);
  EXPECT_NE(Find(mem.GetConsole(), "Not logged in.").row, 0);
}

TEST(Login, EscLeavesWithoutAsking) {
  MemoryConsole mem(login::LoginConsoleSize());
  mem.PushText("bob");
  mem.PushKey(CharKey(kEsc));
  const login::Login result = login::RunLogin(mem.GetConsole());
  EXPECT_FALSE(result.confirmed);
  EXPECT_EQ(result.user, "bob                 ");
  EXPECT_EQ(mem.ScreenText().find("(Y/N)"), std::string::npos);
}

// The resize handler belongs to the call: a resize after it has returned
// draws nothing of it.
TEST(Login, LeavesNoResizeHandlerBehind) {
  MemoryConsole mem(login::LoginConsoleSize());
  mem.PushKey(CharKey(kEsc));
  login::RunLogin(mem.GetConsole());
  mem.PushResize({100, 30});
  mem.GetConsole().NextKeyReport();
  EXPECT_EQ(mem.GetConsole().Size(), (ScreenSize{100, 30}));
  EXPECT_EQ(mem.GetConsole().CellChar(30, 100), ' ');
}

}  // namespace
