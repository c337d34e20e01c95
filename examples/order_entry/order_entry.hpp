// SPDX-License-Identifier: MIT
#pragma once
// Order entry: a customer number looked up in a table (the name filled in),
// an order date, a quantity and a price in their ranges, a masked PIN and a
// delivery method; a yes/no confirmation; then a delivery form prefilled from
// the order, whose date may not be before the order's; a summary window.
// Runs on the console it is given.
#include <fieldedit/console/console.hpp>
#include <string>

namespace order_entry {

struct Order {
  std::string customer;
  std::string name;
  std::string orderDate;  // dd.mm.yyyy
  std::string quantity;
  std::string price;
  std::string pin;  // in clear: only the screen shows it masked
  std::string delivery;
  std::string deliveryDate;  // dd.mm.yyyy
  bool placed = false;       // false also when a form was left with Esc
};

Order RunOrderEntry(fieldedit::Console& console);

}  // namespace order_entry
