// SPDX-License-Identifier: MIT
#include <fieldedit/console/key.hpp>

#include <string>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>

namespace fieldedit {
namespace {

// Converts between Key values and raw key reports, where a character is one byte and an extended
// key is a zero byte followed by its scan code. Codes outside 0..255 throw here, before a Key
// exists. An empty report and Kind::None stand for each other.
int CheckedByte(int code, const char* what) {
  if (code < 0 || code > 255) throw DescriptionError("key", -1, std::string(what) + " " + std::to_string(code) + " outside 0..255");
  return code;
}

}  // namespace

Key Key::Char(int code) { return Key(Kind::Character, CheckedByte(code, "character code")); }

Key Key::Extended(int scanCode) { return Key(Kind::Extended, CheckedByte(scanCode, "scan code")); }

Key Key::FromReport(const KeyReport& report) {
  if (report.empty()) return Key();
  const int first = static_cast<unsigned char>(report.front());
  // A lone zero byte is character 0, not an extended key; after a non-zero first byte the rest is
  // ignored.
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

bool Key::IsReportable() const {
  switch (kind_) {
    case Kind::Character: return code_ != 0;
    case Kind::Extended: return KeyboardReportsScanCode(code_);
    case Kind::None: break;
  }
  return false;
}

Key WaitForKey(Console& console) { return Key::FromReport(console.NextKeyReport()); }

}  // namespace fieldedit
