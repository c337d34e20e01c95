// SPDX-License-Identifier: MIT
#include <fieldedit/console/wrap.hpp>

#include <algorithm>
#include <cstddef>

namespace fieldedit {
namespace {

bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::size_t NextCharacter(const std::string& text, std::size_t at, std::size_t end) {
  ++at;
  while (at < end && Continues(text[at])) ++at;
  return at;
}

// Appends the lines of text[start, end), which holds no line end. Each line
// is scanned once for itself and at most once more as the tail of the scan
// before it, so the work grows with the text's length.
void WrapLine(const std::string& text, std::size_t start, std::size_t end, std::size_t width,
              std::vector<std::string>& lines) {
  for (;;) {
    std::size_t at = start, lastSpace = std::string::npos;
    for (std::size_t count = 0; at < end && count < width; ++count) {
      if (text[at] == ' ') lastSpace = at;
      at = NextCharacter(text, at, end);
    }
    if (at >= end) {
      lines.push_back(text.substr(start, end - start));
      return;
    }
    // text[at] is the first character past the width.
    std::size_t cut = at, next = at;
    if (text[at] == ' ') {
      next = at + 1;
    } else if (lastSpace != std::string::npos && lastSpace > start) {
      cut = lastSpace;
      next = lastSpace + 1;
    }
    lines.push_back(text.substr(start, cut - start));
    start = next;
  }
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, int width) {
  const auto columns = static_cast<std::size_t>(std::max(1, width));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    WrapLine(text, start, end, columns, lines);
    if (end == text.size()) return lines;
    start = end + 1;
  }
}

}  // namespace fieldedit
