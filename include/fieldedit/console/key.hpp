// SPDX-License-Identifier: MIT
#pragma once
// Key: one key report as a value. A character key carries its code (0..255),
// an extended key its PC scan code (the names in scan::), a characters key
// the UTF-8 of characters code page 437 lacks (one typed, or several pasted
// or committed by an input method at once); the empty report is the key
// None. Report() gives back the form the console reads.
#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>
#include <string>

FIELDEDIT_API_BEGIN

namespace fieldedit {

class Key {
 public:
  enum class Kind { None, Character, Extended, Characters };

  Key() = default;
  // A code outside 0..255 throws DescriptionError: it is no key, and wrapping
  // it would make it another one.
  static Key Char(int code);
  static Key Extended(int scanCode);
  // Bytes that are not UTF-8, or that start with NUL, throw DescriptionError.
  static Key Characters(const std::string& utf8);
  // One byte is a character; NUL followed by a byte is an extended key; a
  // longer report is UTF-8 characters.
  static Key FromReport(const KeyReport& report);

  Kind GetKind() const { return kind_; }
  bool IsNone() const { return kind_ == Kind::None; }
  bool IsChar() const { return kind_ == Kind::Character; }
  bool IsExtended() const { return kind_ == Kind::Extended; }
  bool IsCharacters() const { return kind_ == Kind::Characters; }
  // The UTF-8 of a characters key; empty for any other.
  std::string Typed() const;
  // The character code for a character key, the scan code for an extended
  // one (for a characters key, a number standing for them).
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
  int code_ = 0;  // a characters key: their id (characters.hpp), so a key copies as a number

};

// Waits on the console for the next key.
Key WaitForKey(Console& console);

}  // namespace fieldedit

FIELDEDIT_API_END
