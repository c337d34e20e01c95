// SPDX-License-Identifier: MIT
// The login form tested headlessly on an in-memory console.
#include <gtest/gtest.h>

#include <fieldedit/fieldedit.hpp>

#include "login.hpp"

namespace {

using namespace fieldedit;

std::string Chars(Console& console, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(console.CellChar(row, c));
  return out;
}

void TypeLogin(MemoryConsole& mem, const char* pin, const KeyReport& answer) {
  mem.PushText("ada");
  mem.PushKey(CharKey(9));  // Tab moves on
  mem.PushText("s3cret");
  mem.PushKey(CharKey(13));
  mem.PushText(pin);
  mem.PushKey(CharKey(13));
  mem.PushKey(answer);
}

TEST(Login, PasswordShowsMaskedAndComesBackInClear) {
  MemoryConsole mem;
  TypeLogin(mem, "1234", CharKey('y'));
  bool sawQuestion = false;
  mem.SetKeyWaitHook([&] {
    if (mem.ScreenText().find("Log in as ada? (Y/N)") == std::string::npos) return;
    sawQuestion = true;
    EXPECT_EQ(Chars(mem.GetConsole(), 8, 20, 8), "******  ");
  });
  const login::Login result = login::RunLogin(mem.GetConsole());
  EXPECT_TRUE(sawQuestion);
  EXPECT_EQ(result.user, "ada");
  EXPECT_EQ(result.password, "s3cret");
  EXPECT_EQ(result.pin, "1234");
  EXPECT_TRUE(result.confirmed);
  EXPECT_EQ(Chars(mem.GetConsole(), 18, 10, 10), "Logged in.");
}

TEST(Login, ShortPinIsRefusedWithAMessageUntilCompleted) {
  MemoryConsole mem;
  TypeLogin(mem, "12", CharKey('n'));  // Enter refused; 'n' is typed into the PIN field as a non-digit
  mem.PushText("34");
  mem.PushKeys({CharKey(13), CharKey('n')});
  bool sawMessage = false;
  mem.SetKeyWaitHook([&] { sawMessage |= Chars(mem.GetConsole(), 20, 1, 23) == "The PIN is four digits."; });
  const login::Login result = login::RunLogin(mem.GetConsole());
  EXPECT_TRUE(sawMessage);
  EXPECT_EQ(result.pin, "1234");
  EXPECT_FALSE(result.confirmed);
  EXPECT_EQ(Chars(mem.GetConsole(), 18, 10, 14), "Not logged in.");
}

TEST(Login, EscLeavesWithoutAsking) {
  MemoryConsole mem;
  mem.PushText("bob");
  mem.PushKey(CharKey(27));
  const login::Login result = login::RunLogin(mem.GetConsole());
  EXPECT_FALSE(result.confirmed);
  EXPECT_EQ(result.user, "bob                 ");
  EXPECT_EQ(mem.ScreenText().find("(Y/N)"), std::string::npos);
}

}  // namespace
