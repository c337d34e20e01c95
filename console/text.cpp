// SPDX-License-Identifier: MIT
#include <fieldedit/console/text.hpp>

#include <algorithm>

#include <fieldedit/console/error.hpp>

namespace fieldedit {
namespace {
void RefuseUnless(bool ok) {
  if (!ok) Refuse(ErrorKind::IllegalFunctionCall);
}
}  // namespace

Text RepeatChar(int n, int code) {
  RefuseUnless(n >= 0 && code >= 0 && code <= 255);
  return Text(static_cast<std::size_t>(n), static_cast<char>(code));
}

Text Spaces(int n) { return RepeatChar(n, ' '); }

Text TextLeft(const Text& text, int n) {
  RefuseUnless(n >= 0);
  return text.substr(0, static_cast<std::size_t>(n));
}

Text TextRight(const Text& text, int n) {
  RefuseUnless(n >= 0);
  const auto count = static_cast<std::size_t>(n);
  return count >= text.size() ? text : text.substr(text.size() - count);
}

Text TextMid(const Text& text, int p, int n) {
  RefuseUnless(p >= 1 && n >= 0);
  const auto start = static_cast<std::size_t>(p - 1);
  return start >= text.size() ? Text() : text.substr(start, static_cast<std::size_t>(n));
}

Text TextFrom(const Text& text, int p) {
  RefuseUnless(p >= 1);
  const auto start = static_cast<std::size_t>(p - 1);
  return start >= text.size() ? Text() : text.substr(start);
}

void OverwriteText(Text& text, int p, int n, const Text& source) {
  RefuseUnless(p >= 1 && n >= 0 && static_cast<std::size_t>(p) <= text.size());
  const auto start = static_cast<std::size_t>(p - 1);
  std::size_t count = std::min(static_cast<std::size_t>(n), source.size());
  count = std::min(count, text.size() - start);
  text.replace(start, count, source, 0, count);
}

int FirstCode(const Text& text) {
  RefuseUnless(!text.empty());
  return static_cast<unsigned char>(text.front());
}

Text CharOf(int code) { return RepeatChar(1, code); }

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
  return cut + Spaces(n - TextLength(cut));
}

}  // namespace fieldedit
