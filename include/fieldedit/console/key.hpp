// SPDX-License-Identifier: MIT
#pragma once
// Key: one key report as a value. A character key carries its code (0..255),
// an extended key its PC scan code (the names in scan::); the empty report is
// the key None. Report() gives back the 1-2 byte form the console reads.
#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

class Key {
 public:
  enum class Kind { None, Character, Extended };

  Key() = default;
  // A code outside 0..255 throws DescriptionError: it is no key, and wrapping
  // it would make it another one.
  static Key Char(int code);
  static Key Extended(int scanCode);
  // One byte is a character; NUL followed by a byte is an extended key.
  static Key FromReport(const KeyReport& report);

  Kind GetKind() const { return kind_; }
  bool IsNone() const { return kind_ == Kind::None; }
  bool IsChar() const { return kind_ == Kind::Character; }
  bool IsExtended() const { return kind_ == Kind::Extended; }
  // The character code for a character key, the scan code for an extended one.
  int Code() const { return code_; }
  bool IsChar(int code) const { return IsChar() && code_ == code; }
  bool IsExtended(int scanCode) const { return IsExtended() && code_ == scanCode; }
  KeyReport Report() const;
  // Whether a keyboard can report this key: a character 1..255 (NUL comes as
  // Ctrl @, an extended key) or an extended key whose scan code one reports.
  bool IsReportable() const;

  friend bool operator==(const Key&, const Key&) = default;

 private:
  Key(Kind kind, int code) : kind_(kind), code_(code) {}
  Kind kind_ = Kind::None;
  int code_ = 0;
};

// Waits on the console for the next key.
Key WaitForKey(Console& console);

}  // namespace fieldedit

FIELDEDIT_API_END
