// SPDX-License-Identifier: MIT
#include "field_kinds.hpp"

#include <cmath>
#include <cstdio>

namespace fieldedit {
namespace {

// Holds the rules for what patterned, choice and number fields may contain, for the form check and
// the editor alike. Pattern and choice functions work on Columns, indexed cell by cell, while
// single typed characters come in as UTF-8 or as a char. Number texts and range bounds are both
// turned into whole units of 10^-decimals before they are compared, so binary fractions play no
// part in the comparison. The functions keep no state, and several rely on limits that
// RangeRuleBroken or the form check has tested first.
constexpr int kMaxDecimals = 6;
constexpr double kLargestBound = 1e12;  // scaled by 10^6 it stays exact in a long long

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

long long Scale(int decimals) {
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  return scale;
}

// The number in units of 10^-decimals, or nullopt when the text is not one:
// an optional minus sign, digits, and at most `decimals` digits after a full
// stop, with at least one digit in all.
std::optional<long long> ScaledNumber(const std::string& text, int decimals) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  long long whole = 0;
  int digits = 0, fraction = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char ch = text[at];
    // A second point, or a point when decimals is 0, falls through to the digit test below and is
    // refused there.
    if (ch == '.' && !point && decimals > 0) {
      point = true;
      continue;
    }
    if (!IsDigit(ch) || digits >= 15 || (point && fraction >= decimals)) return std::nullopt;
    whole = whole * 10 + (ch - '0');
    ++digits;
    if (point) ++fraction;
  }
  // Refuses the empty text, a lone minus and a lone point, which the loop lets through.
  if (digits == 0) return std::nullopt;
  // Pads the fraction digits that were not typed: "1.5" with 2 decimals leaves whole 15 and
  // fraction 1, so 15 * 10 gives 150.
  const long long scaled = whole * Scale(decimals - fraction);
  return negative ? -scaled : scaled;
}

// The bound in units of 10^-decimals, rounded half away from zero. Within
// kLargestBound the scaled value fits a long long, whose truncation leaves an
// exact fraction to round by; no libm call for it.
long long ScaledBound(double bound, int decimals) {
  const double scaled = bound * static_cast<double>(Scale(decimals));
  // The cast truncates towards zero, so the fraction keeps the bound's sign: -2.5 with 0 decimals
  // gives -2 and -0.5, then -3.
  long long whole = static_cast<long long>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (fraction >= 0.5) ++whole;
  if (fraction <= -0.5) --whole;
  return whole;
}

std::string BoundText(double bound, int decimals) {
  // Within the limits of RangeRuleBroken the longest text is a sign, 13 digits, a point and 6
  // decimals, 21 characters.
  char text[40];
  std::snprintf(text, sizeof text, "%.*f", decimals, bound);
  return text;
}

}  // namespace

// There is no escape: a pattern cannot show 9, A or X as a literal. Lower-case letters are
// literals.
bool IsMarked(char32_t patternUnit) { return patternUnit == '9' || patternUnit == 'A' || patternUnit == 'X'; }

std::vector<int> MarkedPositions(const Columns& pattern) {
  std::vector<int> positions;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    if (IsMarked(pattern[i])) positions.push_back(static_cast<int>(i) + 1);
  return positions;
}

bool FitsMark(char32_t patternUnit, std::string_view character) {
  if (character == " ") return true;
  switch (patternUnit) {
    case '9': return IsDecimalDigit(character);
    case 'A': return IsLetter(character);
    default: return true;
  }
}

// Missing entry units show as blanks and surplus ones are dropped: pattern "99-99" with entry
// "123" gives "12-3 ".
Columns WithLiterals(const Columns& pattern, const Columns& entry) {
  Columns shown = pattern;
  std::size_t next = 0;
  for (char32_t& unit : shown)
    if (IsMarked(unit)) unit = next < entry.size() ? entry[next++] : U' ';
  return shown;
}

// With pattern "99-99", "12-34" gives "1234", while "1234" differs in length and comes back whole.
Columns EntryOfText(const Columns& pattern, const Columns& text) {
  bool literalsInPlace = text.size() == pattern.size();
  // The flag in the loop condition also guards pattern[i], which is read only when both sizes are
  // equal.
  for (std::size_t i = 0; literalsInPlace && i < text.size(); ++i)
    literalsInPlace = IsMarked(pattern[i]) || text[i] == pattern[i];
  if (!literalsInPlace) return text;
  Columns entry;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (IsMarked(pattern[i])) entry += text[i];
  return entry;
}

// The match is exact, case included, and the first of equal choices wins. The 0 for an empty text
// is a valid index only if there are choices.
std::optional<int> ChoiceOf(const std::vector<Columns>& choices, const Columns& text) {
  if (text.empty()) return 0;
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == text) return static_cast<int>(i);
  return std::nullopt;
}

// Needs at least one choice, since count is the divisor, and a current index within the list.
std::optional<int> ChoiceAfterKey(const std::vector<Columns>& choices, int current, std::string_view key,
                                  Encoding encoding) {
  const int count = static_cast<int>(choices.size());
  if (key == " " || key == "+") return (current + 1) % count;
  // Adding count keeps the dividend from going negative: from 0 of 3 choices, (0 + 3 - 1) % 3 is
  // 2, the last.
  if (key == "-") return (current + count - 1) % count;
  const std::string folded = FoldedCase(key);
  // Running up to count itself tries the current choice last, so a key that only it matches
  // returns it instead of nullopt.
  for (int step = 1; step <= count; ++step) {
    const int i = (current + step) % count;
    const Columns& choice = choices[static_cast<std::size_t>(i)];
    if (!choice.empty() && FoldedCase(UnitText(choice[0], encoding)) == folded) return i;
  }
  return std::nullopt;
}

bool RangeTakes(const NumberRange& range, char ch) {
  return IsDigit(ch) || ch == ' ' || (ch == '-' && range.min < 0) || (ch == '.' && range.decimals > 0);
}

std::optional<std::string> RangeRefusal(const NumberRange& range, const std::string& text) {
  const std::optional<long long> number = ScaledNumber(text, range.decimals);
  if (number && *number >= ScaledBound(range.min, range.decimals) && *number <= ScaledBound(range.max, range.decimals))
    return std::nullopt;
  const std::string bounds =
      "from " + BoundText(range.min, range.decimals) + " to " + BoundText(range.max, range.decimals);
  if (range.decimals == 0) return "Enter a whole number " + bounds + ".";
  return "Enter a number " + bounds + ", at most " + std::to_string(range.decimals) +
         (range.decimals == 1 ? " digit" : " digits") + " after the point.";
}

std::string RangeRuleBroken(const NumberRange& range) {
  if (range.decimals < 0 || range.decimals > kMaxDecimals) return "range decimals outside 0..6";
  // Written as a negated <= so that a NaN bound, for which every comparison is false, is refused
  // too.
  if (!(std::fabs(range.min) <= kLargestBound && std::fabs(range.max) <= kLargestBound))
    return "range bound beyond 10^12";
  if (range.min > range.max) return "range minimum above its maximum";
  return {};
}

}  // namespace fieldedit
