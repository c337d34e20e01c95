// SPDX-License-Identifier: MIT
#pragma once
// Random texts for round trips: pieces of several scripts, combining marks,
// emoji sequences and wide characters, never starting or ending with a space
// (a form trims trailing spaces, by design).
#include <random>
#include <string>

namespace fieldedit::testing {

inline std::string RandomText(std::mt19937& rng, int maxPieces) {
  static const char* const kPieces[] = {
      "a", "Z", "7", " ", "-", "ł", "Ł", "ö", "ß", "Д", "ж", "Ω", "λ", "ש", "ع", "١", "山", "田", "한", "ｶ", "Ａ",
      "e\u0301", "a\u0308\u0301", "\u0915\u094D\u0937", "👩\u200D💻", "👍🏽", "🇵🇱", "€", "™", "½", "☺", "▒", "–"};
  constexpr auto kCount = sizeof kPieces / sizeof kPieces[0];
  const int pieces = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxPieces));
  std::string text;
  for (int i = 0; i < pieces; ++i) text += kPieces[rng() % kCount];
  const auto first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return first == std::string::npos ? "x" : text.substr(first, last - first + 1);
}

}  // namespace fieldedit::testing
