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

// The length in bytes of the well-formed character the text starts with
// (1 for ASCII), or 0 for an empty text and for a byte that starts none.
std::size_t WellFormedLength(std::string_view text);

}  // namespace fieldedit

FIELDEDIT_API_END
