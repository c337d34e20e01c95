// SPDX-License-Identifier: MIT
// order-entry: the order entry forms on the terminal or the console; says what
// was ordered once the terminal is back to normal.
#include <cstdio>
#include <fieldedit/fieldedit.hpp>

#include "order_entry.hpp"

int main() {
  order_entry::Order order;
  const int status = fieldedit::RunOnConsole("order-entry", [&order](fieldedit::Console& console) {
    order = order_entry::RunOrderEntry(console);
    return 0;
  });
  if (status != 0) return status;
  if (order.placed)
    std::printf("%s: %s at %s, %s on %s\n", order.name.c_str(), order.quantity.c_str(), order.price.c_str(),
                order.delivery.c_str(), order.deliveryDate.c_str());
  else
    std::printf("no order placed\n");
  return 0;
}
