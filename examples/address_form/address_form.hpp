#pragma once
// An address entry form: three fields edited with FieldEditor, then a framed
// window that shows what was entered. Runs on the active console.
#include <string>

namespace address_form {

struct Address {
  std::string name;
  std::string street;
  std::string postcode;  // digits and spaces only
};

Address RunAddressForm();

}  // namespace address_form
