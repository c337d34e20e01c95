// SPDX-License-Identifier: MIT
#pragma once
// Which bytes make a well-formed UTF-8 character, as Unicode's table of
// well-formed sequences has it: the one rule for every reader of UTF-8 here,
// whether it holds a whole text or gets a stream byte by byte.
#include <cstddef>
#include <fieldedit/console/export.hpp>
#include <optional>
#include <string_view>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// A lead byte of a sequence of two to four bytes: its length, the bits of the
// code point it carries, and the range its second byte must fall in. The
// narrower second ranges refuse overlong forms, UTF-16 surrogates and code
// points past U+10FFFF.
struct Utf8Lead {
  std::size_t length;
  unsigned char bits, secondLow, secondHigh;

  // Whether `byte` may stand at `position` (1 up to length - 1) of the sequence.
  bool Continues(std::size_t position, unsigned char byte) const;
};

// The form a byte of 0x80 and up leads; none for a continuation byte and for
// C0, C1 and F5..FF, which start nothing.
std::optional<Utf8Lead> Utf8LeadOf(unsigned char lead);

// One character decoded from the front of a UTF-8 text: its code point and
// length in bytes; none for bytes that are not UTF-8 (a stray continuation
// byte, a cut sequence, an overlong form, a surrogate, past U+10FFFF) and for
// the empty text.
struct Utf8Decoded {
  char32_t codePoint;
  std::size_t length;
};
std::optional<Utf8Decoded> DecodeUtf8(std::string_view text);

}  // namespace fieldedit

FIELDEDIT_API_END
