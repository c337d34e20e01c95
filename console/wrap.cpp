// SPDX-License-Identifier: MIT
#include <fieldedit/console/wrap.hpp>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <fieldedit/console/characters.hpp>

namespace fieldedit {
namespace {

// Appends the lines of text[start, text.size()), which holds no line end.
// Each line is scanned once for itself and at most once more as the tail of
// the scan before it, so the work grows with the text's length.
void WrapLine(std::string_view text, std::size_t start, int width, std::vector<std::string>& lines) {
  const std::size_t end = text.size();
  for (;;) {
    std::size_t at = start, lastSpace = std::string_view::npos;
    for (int used = 0; at < end;) {
      const std::size_t next = NextCharacter(text, at);
      const int columns = CharacterWidth(text.substr(at, next - at));
      if (used + columns > width) break;
      if (text[at] == ' ') lastSpace = at;
      used += columns;
      at = next;
    }
    if (at >= end) {
      lines.emplace_back(text.substr(start));
      return;
    }
    // text[at] starts the first character past the width.
    std::size_t cut = at, resume = at;
    if (text[at] == ' ') {
      resume = at + 1;
    } else if (lastSpace != std::string_view::npos && lastSpace > start) {
      cut = lastSpace;
      resume = lastSpace + 1;
    } else if (at == start) {
      cut = resume = NextCharacter(text, at);  // wider than the width: alone on its line
    }
    lines.emplace_back(text.substr(start, cut - start));
    start = resume;
  }
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, int width) {
  width = std::max(1, width);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    WrapLine(std::string_view(text).substr(0, end), start, width, lines);
    if (end == text.size()) return lines;
    start = end + 1;
  }
}

}  // namespace fieldedit
