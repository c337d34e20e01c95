// SPDX-License-Identifier: MIT
#include <fieldedit/console/key.hpp>

#include <string>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>

namespace fieldedit {
namespace {

int CheckedByte(int code, const char* what) {
  if (code < 0 || code > 255) throw DescriptionError("key", -1, std::string(what) + " " + std::to_string(code) + " outside 0..255");
  return code;
}

}  // namespace

Key Key::Char(int code) { return Key(Kind::Character, CheckedByte(code, "character code")); }

Key Key::Extended(int scanCode) { return Key(Kind::Extended, CheckedByte(scanCode, "scan code")); }

Key Key::Characters(const std::string& utf8) {
  CheckUtf8(utf8, "key", -1, "characters");
  // A leading NUL would make FromReport read the reported bytes as a scan code, since a first byte
  // of 0 marks that form.
  if (utf8.empty() || utf8.front() == '\0') throw DescriptionError("key", -1, "characters empty or starting with NUL");
  return Key(Kind::Characters, static_cast<int>(IdOfCharacter(utf8)));
}

std::string Key::Typed() const {
  std::string typed;
  if (kind_ == Kind::Characters) AppendCharacter(static_cast<CharacterId>(code_), typed);
  return typed;
}

Key Key::FromReport(const KeyReport& report) {
  if (report.empty()) return Key();
  const int first = static_cast<unsigned char>(report.front());
  // A single byte is taken as a character code even when it is text: the report "a" gives
  // Char(97), not Characters.
  if (report.size() == 1) return Char(first);
  if (first != 0) return Characters(report);
  return Extended(static_cast<unsigned char>(report[1]));
}

KeyReport Key::Report() const {
  switch (kind_) {
    case Kind::Character: return CharKey(code_);
    case Kind::Extended: return ExtendedKey(code_);
    case Kind::Characters: return Typed();
    case Kind::None: break;
  }
  return KeyReport();
}

bool Key::IsReportable() const {
  switch (kind_) {
    case Kind::Character: return code_ != 0;
    case Kind::Extended: return KeyboardReportsScanCode(code_);
    case Kind::Characters: return true;
    case Kind::None: break;
  }
  return false;
}

Key WaitForKey(Console& console) { return Key::FromReport(console.NextKeyReport()); }

}  // namespace fieldedit
