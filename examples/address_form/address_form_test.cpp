// SPDX-License-Identifier: MIT
// The address form tested headlessly: scripted keys into the in-memory
// console, the returned address and the screen checked.
#include <gtest/gtest.h>

#include <fieldedit/fieldedit.hpp>

#include "address_form.hpp"

namespace {

using namespace fieldedit;

std::string Chars(const ScreenState& s, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length; ++c) out += static_cast<char>(s.At(row, c).code);
  return out;
}

TEST(AddressForm, FillsInTheFieldsAndShowsThemForConfirmation) {
  MemoryConsole mem;
  mem.PushText("Ada Lovelace");
  mem.PushKey(CharKey(13));
  mem.PushText("12 Analytical Way");
  mem.PushKey(CharKey(13));
  mem.PushText("1x2345");  // the postcode field refuses the letter
  mem.PushKey(CharKey(13));
  bool sawWindow = false;
  mem.SetKeyWaitHook([&] {
    if (mem.PendingKeys() != 0) return;
    const ScreenState& s = mem.GetConsole().Screen();
    sawWindow = true;
    EXPECT_EQ(Chars(s, 13, 9, 22), "Name:     Ada Lovelace");
    EXPECT_EQ(Chars(s, 15, 9, 15), "Postcode: 12345");
    EXPECT_EQ(s.At(12, 8).code, 201);  // the frame's corner
  });
  const address_form::Address address = address_form::RunAddressForm(mem.GetConsole());
  EXPECT_TRUE(sawWindow);
  EXPECT_EQ(address.name, "Ada Lovelace");
  EXPECT_EQ(address.street, "12 Analytical Way");
  EXPECT_EQ(address.postcode, "12345");
  EXPECT_EQ(mem.BeepCount(), 1);
  const ScreenState& s = mem.GetConsole().Screen();
  EXPECT_EQ(Chars(s, 8, 10, 6), "Street");  // the window put the form back
  EXPECT_EQ(Chars(s, 6, 20, 12), "Ada Lovelace");
}

}  // namespace
