// SPDX-License-Identifier: MIT
#include <fieldedit/screen/window.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/text.hpp>

#include "window_engine.hpp"

namespace fieldedit {
namespace {

constexpr int kEsc = 27;

bool ColoursInRange(Colours colours) { return colours.fg >= 0 && colours.fg <= 31 && colours.bg >= 0 && colours.bg <= 15; }

[[noreturn]] void Refuse(const std::string& rule) { throw DescriptionError("window", -1, rule); }

// The lines cut (by whole characters) to what the window shows of them, so
// none leaks past it.
Window Clipped(const Window& window) {
  Window clipped = window;
  const int width = window.right - window.left - (window.framed ? 1 : 0);
  for (std::string& line : clipped.lines) line = std::string(FittingColumns(line, width));
  return clipped;
}

// A question's box: the frame and a space on either side of its lines.
constexpr int kQuestionMargin = 4;

// Breaks one line at spaces into lines of at most width columns; a word
// wider than that is cut between characters.
void WrapLine(const std::string& line, int width, std::vector<std::string>& lines) {
  std::string current;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    std::string word = line.substr(start, end - start);
    start = end + 1;
    if (!current.empty() && TextWidth(current) + 1 + TextWidth(word) > width)
      lines.push_back(std::exchange(current, {}));
    while (TextWidth(word) > width) {
      const std::size_t cut = std::max(FittingColumns(word, width).size(), NextCharacter(word, 0));
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    current += (current.empty() ? "" : " ") + word;
  }
  lines.push_back(current);
}

// The question's own lines (a line end, with or without a carriage return,
// ends one), each wrapped to the box.
std::vector<std::string> QuestionLines(const std::string& question, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = question.find('\n', start);
    std::string line = question.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    WrapLine(line, width, lines);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

Window Placed(const Window& window, ScreenSize screen) {
  Window placed = window;
  placed.placement.reset();
  if (!window.placement) return placed;
  const int rows = window.bottom - window.top, cols = window.right - window.left;
  const Position origin = Place(*window.placement, {cols + 1, rows + 1}, screen);
  placed.top = origin.row;
  placed.bottom = origin.row + rows;
  placed.left = origin.col;
  placed.right = origin.col + cols;
  return placed;
}

void CheckWindow(const Window& description, ScreenSize screen) {
  if (description.bottom < description.top || description.right < description.left)
    Refuse("upside down: bottom < top or right < left");
  const Window window = Placed(description, screen);
  const std::string rows = std::to_string(screen.rows), cols = std::to_string(screen.cols);
  if (window.top < 1 || window.bottom > screen.rows || window.left < 1 || window.right > screen.cols)
    Refuse("a cell off the screen (rows 1.." + rows + ", columns 1.." + cols + ")");
  if (window.left == screen.cols) Refuse("left = " + cols + " leaves no column for the lines");
  if (window.framed && window.right == window.left) Refuse("a frame needs right > left");
  if (std::cmp_greater(window.lines.size(), window.bottom - window.top + 1)) Refuse("more lines than rows");
  if (!ColoursInRange(window.colours) || !ColoursInRange(window.frameColours.value_or(window.colours)))
    Refuse("colours outside fg 0..31, bg 0..15");
  for (std::size_t k = 0; k < window.lines.size(); ++k) CheckUtf8(window.lines[k], "window", -1, "line " + std::to_string(k));
}

Key ShowWindow(Console& console, const Window& window) {
  CheckWindow(window, console.Size());
  return RunWindow(console, Clipped(window), LineText::Utf8, [](const Key&) { return true; });
}

Key AskWindow(Console& console, const Window& window, const std::vector<Key>& choices) {
  CheckWindow(window, console.Size());
  if (choices.empty()) Refuse("no key closes it: the choices are empty");
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (!choices[i].IsReportable())
      throw DescriptionError("window", -1, "choice " + std::to_string(i) + " is a key no keyboard reports");
  return RunWindow(console, Clipped(window), LineText::Utf8, [&](const Key& key) {
    if (std::find(choices.begin(), choices.end(), key) != choices.end()) return true;
    console.Beep();
    return false;
  });
}

bool AskYesNo(Console& console, const std::string& question, Colours colours) {
  CheckUtf8(question, "question", -1, "text");
  const std::vector<std::string> lines = QuestionLines(question + " (Y/N)", console.Width() - kQuestionMargin);
  if (std::cmp_greater(lines.size(), console.Height() - 2))
    throw DescriptionError("question", -1, "more lines than the screen holds");
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, TextWidth(line));
  Window window;
  window.bottom = static_cast<int>(lines.size()) + 2;
  window.right = widest + kQuestionMargin;
  window.lines = {""};
  for (const std::string& line : lines) window.lines.push_back(" " + line);
  window.colours = colours;
  window.placement = Placement::Centred();
  const Key answer = AskWindow(console, window, {Key::Char('y'), Key::Char('Y'), Key::Char('n'), Key::Char('N'), Key::Char(kEsc)});
  return answer.IsChar('y') || answer.IsChar('Y');
}

}  // namespace fieldedit
