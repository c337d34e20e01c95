// SPDX-License-Identifier: MIT
// address-form: a three-field address entry on the terminal. Prints what was
// entered once the terminal is back to normal.
#include <cstdio>
#include <fieldedit/fieldedit.hpp>

#include "address_form.hpp"

int main() {
  address_form::Address address;
  const int status = fieldedit::RunOnConsole("address-form", [&address](fieldedit::Console& console) {
    address = address_form::RunAddressForm(console);
    return 0;
  });
  if (status == 0) std::printf("%s\n%s\n%s\n", address.name.c_str(), address.street.c_str(), address.postcode.c_str());
  return status;
}
