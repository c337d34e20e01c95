// SPDX-License-Identifier: MIT
#include <fieldedit/console/text.hpp>

#include <algorithm>

#include <fieldedit/console/error.hpp>

namespace fieldedit {
namespace {
// Cuts, pads, trims and overwrites texts by 1-based position. Negative counts and positions below
// 1 are refused as illegal calls, while a count that runs past the end just takes what is there.
// The filling routines share one range check, and FitText is built from the cutting and filling
// ones.
void RefuseUnless(bool ok, const char* operation) {
  if (!ok) Refuse(ErrorKind::IllegalFunctionCall, operation);
}

Text Repeated(int n, int code, const char* operation) {
  RefuseUnless(n >= 0 && code >= 0 && code <= 255, operation);
  return Text(static_cast<std::size_t>(n), static_cast<char>(code));
}
}  // namespace

Text RepeatChar(int n, int code) { return Repeated(n, code, "RepeatChar"); }

Text Spaces(int n) { return Repeated(n, ' ', "Spaces"); }

Text TextLeft(const Text& text, int n) {
  RefuseUnless(n >= 0, "TextLeft");
  return text.substr(0, static_cast<std::size_t>(n));
}

Text TextRight(const Text& text, int n) {
  RefuseUnless(n >= 0, "TextRight");
  const auto count = static_cast<std::size_t>(n);
  // The size test comes first because the unsigned subtraction would wrap for a count above the
  // size.
  return count >= text.size() ? text : text.substr(text.size() - count);
}

Text TextMid(const Text& text, int p, int n) {
  RefuseUnless(p >= 1 && n >= 0, "TextMid");
  const auto start = static_cast<std::size_t>(p - 1);
  // substr throws for a start beyond the end, so that case gives an empty text here.
  return start >= text.size() ? Text() : text.substr(start, static_cast<std::size_t>(n));
}

Text TextFrom(const Text& text, int p) {
  RefuseUnless(p >= 1, "TextFrom");
  const auto start = static_cast<std::size_t>(p - 1);
  return start >= text.size() ? Text() : text.substr(start);
}

void OverwriteText(Text& text, int p, int n, const Text& source) {
  // The position must lie inside the text, so an empty text is refused even when n is 0.
  RefuseUnless(p >= 1 && n >= 0 && static_cast<std::size_t>(p) <= text.size(), "OverwriteText");
  const auto start = static_cast<std::size_t>(p - 1);
  std::size_t count = std::min(static_cast<std::size_t>(n), source.size());
  // The text keeps its length: writing "xyz" into "ABCDE" at 4 with n 5 cuts the count to 3, then
  // 2, and gives "ABCxy".
  count = std::min(count, text.size() - start);
  text.replace(start, count, source, 0, count);
}

int FirstCode(const Text& text) {
  RefuseUnless(!text.empty(), "FirstCode");
  // Through unsigned char, codes above 127 stay positive where char is signed.
  return static_cast<unsigned char>(text.front());
}

Text CharOf(int code) { return Repeated(1, code, "CharOf"); }

int TextLength(const Text& text) { return static_cast<int>(text.size()); }

Text TrimLeading(const Text& text) {
  const auto first = text.find_first_not_of(' ');
  return first == Text::npos ? Text() : text.substr(first);
}

Text TrimTrailing(const Text& text) {
  const auto last = text.find_last_not_of(' ');
  return last == Text::npos ? Text() : text.substr(0, last + 1);
}

Text TrimBoth(const Text& text) { return TrimLeading(TrimTrailing(text)); }

Text FitText(const Text& text, int n) {
  const Text cut = TextLeft(text, n);
  // The cut is never longer than n, so the count of spaces cannot be negative.
  return cut + Spaces(n - TextLength(cut));
}

}  // namespace fieldedit
