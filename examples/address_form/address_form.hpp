// SPDX-License-Identifier: MIT
#pragma once
// An address entry form: three fields, then a framed window that shows what
// was entered. Runs on the console it is given.
#include <fieldedit/console/console.hpp>
#include <string>

namespace address_form {

struct Address {
  std::string name;
  std::string street;
  std::string postcode;  // digits and spaces only
};

Address RunAddressForm(fieldedit::Console& console);

}  // namespace address_form
