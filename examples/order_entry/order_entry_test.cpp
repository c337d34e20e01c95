// SPDX-License-Identifier: MIT
// The order entry forms tested headlessly on an in-memory console: the keys
// a user types, the screens the forms show and the order that comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fieldedit/fieldedit.hpp>

#include "order_entry.hpp"

namespace {

using namespace fieldedit;

// Runs the whole order entry from keys queued beforehand on a MemoryConsole, then checks the
// returned Order, the screen and the number of beeps. Screens in the middle of a run are caught by
// a hook called whenever the program waits for a key; RowsWhen keeps the first one for which a
// test's condition holds. Those conditions count pending keys or beeps, so a key added to a
// script, or one more refusal, can move the moment that is caught. Each script must also carry the
// keys that end the run.
const KeyReport kEnter = CharKey(13);
const KeyReport kTab = CharKey(9);

// Keys for the whole order form, each field's text then Enter (Tab after the
// quantity, to show it moves on too).
void TypeOrder(MemoryConsole& mem, const std::string& customer, const std::string& quantity = "3",
               const std::string& price = "12.50") {
  mem.PushText(customer);
  mem.PushKey(kEnter);  // on to the date: the name is passed over
  // Digits are enough, as the date's pattern supplies the full stops: the order comes back with
  // 24.12.2026.
  mem.PushText("24122026");
  mem.PushKey(kEnter);
  mem.PushText(quantity);
  mem.PushKey(kTab);
  mem.PushText(price);
  mem.PushKey(kEnter);
  mem.PushText("4711");
  mem.PushKey(kEnter);
  mem.PushText(" ");  // Post -> Courier
  mem.PushKey(kEnter);
}

// Runs the order entry and keeps the screen rows seen while `when` holds.
std::vector<std::string> RowsWhen(MemoryConsole& mem, const std::function<bool()>& when, order_entry::Order& order) {
  std::vector<std::string> rows;
  mem.SetKeyWaitHook([&] {
    // Once rows are kept, later waits are ignored; otherwise each further match would append
    // another whole screen.
    if (!rows.empty() || !when()) return;
    for (int r = 1; r <= kRows; ++r) rows.push_back(mem.RowText(r));
  });
  order = order_entry::RunOrderEntry(mem.GetConsole());
  return rows;
}

// Fills a row up to the screen's width with blanks. The text must be plain ASCII of at most kCols
// characters, because size() counts bytes and the unsigned subtraction would wrap round for a
// longer one.
std::string Pad(const std::string& text) {
  return text + std::string(static_cast<std::size_t>(kCols) - text.size(), ' ');
}

TEST(OrderEntry, FilledFormShowsLabelsFieldsMaskedPinAndHelpThenPlacesTheOrder) {
  MemoryConsole mem;
  TypeOrder(mem, "1002");
  mem.PushKey(CharKey('y'));
  mem.PushText("+");  // Courier -> Pick-up in the delivery form
  // The Enters accept the method and the prefilled date, and the space closes the summary. With
  // the form's last Enter, the y and the + they are the six keys still pending when the screen is
  // caught.
  mem.PushKeys({kEnter, kEnter, CharKey(' ')});
  order_entry::Order order;
  // The order form just before the question: the last key typed was the space.
  const std::vector<std::string> rows = RowsWhen(
      mem, [&] { return mem.PendingKeys() == 6; }, order);
  ASSERT_EQ(rows.size(), 25u);
  // A box character is three bytes in UTF-8, so the bottom row below gets its line from
  // frameTop.substr(3, size - 6), which cuts off both corners.
  const std::string frameTop = "\u2554" + [] {
    std::string line;
    for (int c = 2; c < kCols; ++c) line += "\u2550";
    return line;
  }() + "\u2557";
  // Labels start at column 5, after four blanks, and field texts at column 22. The 34 blanks
  // before the title centre its 11 letters in 80 columns: (80 - 11) / 2, rounded down.
  const std::vector<std::string> want = {Pad(""),
                                         Pad(std::string(34, ' ') + "Order entry"),
                                         Pad(""),
                                         Pad(""),
                                         Pad("    Customer number  1002"),
                                         Pad("    Name             Alan Turing"),
                                         Pad(""),
                                         Pad("    Order date       24.12.2026"),
                                         Pad(""),
                                         Pad("    Quantity         3"),
                                         Pad("    Unit price       12.50"),
                                         Pad(""),
                                         Pad("    PIN              ****"),
                                         Pad(""),
                                         Pad("    Delivery         Courier"),
                                         Pad(""),
                                         Pad(""),
                                         Pad("    F1 keys   Esc leaves"),
                                         Pad(""),
                                         frameTop,
                                         "\u2551" + std::string(78, ' ') + "\u2551",
                                         "\u255a" + frameTop.substr(3, frameTop.size() - 6) + "\u255d",
                                         Pad(""),
                                         Pad("Space, + or - changes the method; a letter jumps to it."),
                                         Pad("")};
  for (std::size_t r = 0; r < want.size(); ++r) EXPECT_EQ(rows[r], want[r]) << "row " << r + 1;
  EXPECT_TRUE(order.placed);
  EXPECT_EQ(order.customer, "1002");
  EXPECT_EQ(order.name, "Alan Turing");
  EXPECT_EQ(order.orderDate, "24.12.2026");
  EXPECT_EQ(order.quantity, "3");
  EXPECT_EQ(order.price, "12.50");
  EXPECT_EQ(order.pin, "4711");
  // Courier was chosen in the order form; the + in the delivery form moved it on, and that later
  // choice is the one returned.
  EXPECT_EQ(order.delivery, "Pick-up");
  EXPECT_EQ(order.deliveryDate, "24.12.2026");
  EXPECT_EQ(mem.BeepCount(), 0);
}

TEST(OrderEntry, UnknownCustomerIsRefusedInsideTheFrameUntilCorrected) {
  MemoryConsole mem;
  mem.PushText("9999");
  mem.PushKey(kEnter);  // refused
  mem.PushKey(ExtendedKey(scan::kCtrlF3));
  TypeOrder(mem, "1001");
  mem.PushKey(CharKey('n'));
  order_entry::Order order;
  // The first wait after the first beep shows the refusal while its message still stands, before
  // the next key is taken.
  const std::vector<std::string> rows = RowsWhen(
      mem, [&] { return mem.BeepCount() == 1; }, order);
  ASSERT_EQ(rows.size(), 25u);
  // Index 20 is screen row 21, the message row. The message has 41 characters, and 37 blanks fill
  // the 78 cells inside the frame.
  EXPECT_EQ(rows[20],
            "\u2551" + std::string("No customer 9999: try 1001, 1002 or 1003.") + std::string(37, ' ') + "\u2551");
  EXPECT_FALSE(order.placed);
  // Answering n keeps what was typed in the returned order, the looked-up name included; placed
  // alone tells that it was not confirmed.
  EXPECT_EQ(order.name, "Ada Lovelace");
  EXPECT_EQ(mem.RowText(21), "\u2551" + std::string(78, ' ') + "\u2551");  // the frame's inside given back
}

TEST(OrderEntry, QuantityOutsideItsRangeAndTooLargeAnOrderAreRefused) {
  struct Case {
    std::string quantity, price;
    std::string message;
  };
  // The first case breaks the quantity's own range. In the second both fields are within theirs,
  // and the check of the whole form refuses the product, 999000.
  for (const Case& c : {Case{"0", "1", "Enter a whole number from 1 to 999."},
                        Case{"999", "1000", "An order is at most 99999.99 in all: fewer, please."}}) {
    MemoryConsole mem;
    TypeOrder(mem, "1003", c.quantity, c.price);
    // Esc ends the run, which the refusal has kept from reaching the question.
    mem.PushKey(CharKey(27));
    order_entry::Order order;
    const std::vector<std::string> rows = RowsWhen(
        mem, [&] { return mem.BeepCount() == 1; }, order);
    ASSERT_EQ(rows.size(), 25u) << c.quantity;
    // The row begins with the frame's side, three bytes long, so the message starts at byte 3.
    EXPECT_EQ(rows[20].substr(3, c.message.size()), c.message);
    EXPECT_FALSE(order.placed);
  }
}

TEST(OrderEntry, GoingBackToFixAnEarlierFieldIsNotStoppedByTheCurrentOne) {
  MemoryConsole mem;
  mem.PushText("1001");
  mem.PushKey(kEnter);
  mem.PushText("99");  // not yet a date
  // Up leaves the date without checking it. Were it checked, RealDate would refuse the unfinished
  // date and the beep count below would not be 0.
  mem.PushKey(ExtendedKey(scan::kUp));
  mem.PushKey(ExtendedKey(scan::kCtrlF3));
  mem.PushText("1003");
  mem.PushKeys({kEnter, CharKey(27)});
  const order_entry::Order order = order_entry::RunOrderEntry(mem.GetConsole());
  EXPECT_FALSE(order.placed);
  EXPECT_EQ(mem.BeepCount(), 0);
  // Enter on the corrected number ran the lookup again, so the new name has replaced Ada
  // Lovelace's.
  EXPECT_NE(mem.ScreenText().find("Grace Hopper"), std::string::npos);
}

TEST(OrderEntry, DeliveryFormIsPrefilledAndRefusesADateBeforeTheOrder) {
  MemoryConsole mem;
  TypeOrder(mem, "1001");
  mem.PushKey(CharKey('y'));
  mem.PushKey(kEnter);  // the method as ordered: Courier
  // Typing goes over the prefilled 24.12.2026 from its start, so two digits change the day and
  // leave month and year. The same holds for the 31 after the refusal.
  mem.PushText("01");   // 01.12.2026: before the order
  mem.PushKey(kEnter);  // refused
  mem.PushText("31");   // 31.12.2026
  mem.PushKeys({kEnter, CharKey(' ')});
  order_entry::Order order;
  const std::vector<std::string> rows = RowsWhen(
      mem, [&] { return mem.BeepCount() == 1; }, order);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[4].substr(0, 35), "    Customer         Ada Lovelace  ");
  EXPECT_EQ(rows[6].substr(0, 31), "    Ordered on       24.12.2026");
  EXPECT_EQ(rows[8].substr(0, 28), "    Method           Courier");
  EXPECT_EQ(rows[10].substr(0, 31), "    Deliver on       01.12.2026");
  EXPECT_EQ(rows[20].substr(3, 41), "Delivery cannot be before the order date.");
  EXPECT_TRUE(order.placed);
  EXPECT_EQ(order.deliveryDate, "31.12.2026");
}

TEST(OrderEntry, F1ShowsTheKeysAndPutsTheFormBack) {
  MemoryConsole mem;
  mem.PushKeys({ExtendedKey(scan::kF1), CharKey('x'), CharKey(27)});
  std::vector<std::string> screens;  // before F1, in the window, after it
  mem.SetKeyWaitHook([&] { screens.push_back(mem.ScreenText()); });
  order_entry::RunOrderEntry(mem.GetConsole());
  // Each of the three keys is waited for once, and each wait adds one screen.
  ASSERT_EQ(screens.size(), 3u);
  // The heading names the customer numbers because the form starts in the customer field; in other
  // fields it is plain Keys.
  EXPECT_NE(screens[1].find("Keys (customers 1001..1003)"), std::string::npos);
  EXPECT_EQ(screens[2], screens[0]);  // 'x' closed the window, and the form is as it was
  EXPECT_EQ(mem.BeepCount(), 0);
}

}  // namespace
