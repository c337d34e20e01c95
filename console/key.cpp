// SPDX-License-Identifier: MIT
#include <fieldedit/console/key.hpp>

#include <fieldedit/console/keys.hpp>

namespace fieldedit {

Key Key::FromReport(const KeyReport& report) {
  if (report.empty()) return Key();
  const int first = static_cast<unsigned char>(report.front());
  if (report.size() == 1 || first != 0) return Char(first);
  return Extended(static_cast<unsigned char>(report[1]));
}

KeyReport Key::Report() const {
  switch (kind_) {
    case Kind::Character: return CharKey(code_);
    case Kind::Extended: return ExtendedKey(code_);
    case Kind::None: break;
  }
  return KeyReport();
}

Key WaitForKey(Console& console) { return Key::FromReport(console.NextKeyReport()); }

}  // namespace fieldedit
