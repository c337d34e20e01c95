// SPDX-License-Identifier: MIT
#include <fieldedit/console/utf8.hpp>

namespace fieldedit {

// Decodes one UTF-8 character from the start of a text. Utf8LeadOf gives the length, the lead's
// value bits and the range allowed for the second byte; DecodeUtf8 then checks each further byte
// with Continues.
bool Utf8Lead::Continues(std::size_t position, unsigned char byte) const {
  if (position == 1) return byte >= secondLow && byte <= secondHigh;
  return (byte & 0xC0) == 0x80;
}

std::optional<Utf8Lead> Utf8LeadOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return Utf8Lead{2, 0x1F, 0x80, 0xBF};
  if (lead == 0xE0) return Utf8Lead{3, 0x0F, 0xA0, 0xBF};
  if (lead == 0xED) return Utf8Lead{3, 0x0F, 0x80, 0x9F};
  // This must follow the tests for E0 and ED: its range takes in ED, whose narrower second byte
  // keeps surrogates out.
  if (lead >= 0xE1 && lead <= 0xEF) return Utf8Lead{3, 0x0F, 0x80, 0xBF};
  if (lead == 0xF0) return Utf8Lead{4, 0x07, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return Utf8Lead{4, 0x07, 0x80, 0xBF};
  if (lead == 0xF4) return Utf8Lead{4, 0x07, 0x80, 0x8F};
  return std::nullopt;
}

std::optional<Utf8Decoded> DecodeUtf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return Utf8Decoded{lead, 1};
  const std::optional<Utf8Lead> form = Utf8LeadOf(lead);
  if (!form || text.size() < form->length) return std::nullopt;
  char32_t cp = lead & form->bits;
  for (std::size_t i = 1; i < form->length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if (!form->Continues(i, next)) return std::nullopt;
    // Each byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is é.
    cp = (cp << 6) | (next & 0x3Fu);
  }
  return Utf8Decoded{cp, form->length};
}

}  // namespace fieldedit
