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
#include <fieldedit/console/theme.hpp>
#include <fieldedit/console/wrap.hpp>
#include <fieldedit/screen/line_questions.hpp>

#include "lines.hpp"
#include "window_engine.hpp"

namespace fieldedit {
namespace {

constexpr int kEsc = 27;

bool ColoursInRange(Colours colours) {
  return colours.fg >= 0 && colours.fg <= 31 && colours.bg >= 0 && colours.bg <= 15;
}

[[noreturn]] void Refuse(const std::string& rule) { throw DescriptionError("window", -1, rule); }

// The lines cut (by whole characters) to what the window shows of them, so
// none leaks past it, in the colours of the console's theme.
Window Prepared(const Window& window, ColourTheme theme) {
  // Works on a copy, so the caller's window keeps its full lines and its own colours.
  Window clipped = window;
  clipped.colours = Themed(theme, Role::Body, window.colours);
  if (window.frameColours) clipped.frameColours = Themed(theme, Role::Body, *window.frameColours);
  // The lines are painted from column left + 1, and a frame also takes the right column. With left
  // 1 and right 10 that leaves 8 columns framed and 9 unframed.
  const int width = window.right - window.left - (window.framed ? 1 : 0);
  for (std::string& line : clipped.lines) line = std::string(FittingColumns(line, width));
  return clipped;
}

// A question's box: the frame and a space on either side of its lines.
constexpr int kQuestionMargin = 4;

// The question's own lines (a line end, with or without a carriage return,
// ends one), each wrapped to the box.
std::vector<std::string> QuestionLines(const std::string& question, int width) {
  std::string lines;
  lines.reserve(question.size());
  // Drops a carriage return only where a line feed follows it, so "a\r\nb" becomes "a\nb"; one
  // standing alone stays in the text.
  for (std::size_t i = 0; i < question.size(); ++i)
    if (!(question[i] == '\r' && i + 1 < question.size() && question[i + 1] == '\n')) lines += question[i];
  return WrapText(lines, width);
}

// Where the cursor waits, from the window's top left corner: a screen reader
// or a braille line follows the terminal's cursor, hidden as it is.
struct Focus {
  // Column 1 from the left edge by default, since the window's left column holds the frame or is
  // left unpainted.
  int rows = 0, cols = 1;
};

// The first line's first cell, under the frame's top edge when framed.
Focus FirstLine(const Window& window) { return {window.framed && window.bottom > window.top ? 1 : 0, 1}; }

// The painter runs again each time the window is laid out, so the focus is an offset from the
// placed corner and not a screen position. It holds the console by reference and must not outlive
// it.
WindowPainter PlaceCursor(Console& console, Focus focus) {
  return [&console, focus](const Window& placed) { console.Locate(placed.top + focus.rows, placed.left + focus.cols); };
}

Key WaitForChoice(Console& console, const Window& window, const std::vector<Key>& choices, Focus focus) {
  CheckWindow(window, console.Size());
  // The handler below closes the window only on one of the choices, so with none the key loop
  // would not end. A choice no keyboard reports is refused next for the same reason.
  if (choices.empty()) Refuse("no key closes it: the choices are empty");
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (!choices[i].IsReportable())
      throw DescriptionError("window", -1, "choice " + std::to_string(i) + " is a key no keyboard reports");
  if (LineChannel* lines = console.Lines()) return AskWindowOnLines(*lines, window.lines, choices);
  // The prepared copy is a temporary that RunWindow refers to throughout; it lives until the call
  // returns.
  return RunWindow(
      console, Prepared(window, console.CurrentTheme()), LineText::Utf8,
      [&](const Key& key) {
        if (std::find(choices.begin(), choices.end(), key) != choices.end()) return true;
        console.Beep();
        return false;
      },
      PlaceCursor(console, focus));
}

}  // namespace

Window Placed(const Window& window, ScreenSize screen) {
  Window placed = window;
  // The result holds absolute edges, so placing it again changes nothing. A caller that must
  // follow a resize keeps the window it started from.
  placed.placement.reset();
  if (!window.placement) return placed;
  // These are distances between edges, one less than the size: top 1 and bottom 5 give 4, and
  // Place is asked for 5 rows.
  const int rows = window.bottom - window.top, cols = window.right - window.left;
  const Position origin = Place(*window.placement, {cols + 1, rows + 1}, screen);
  placed.top = origin.row;
  placed.bottom = origin.row + rows;
  placed.left = origin.col;
  placed.right = origin.col + cols;
  return placed;
}

void CheckWindow(const Window& description, ScreenSize screen) {
  // Comes before placing, which takes the window's size from these differences.
  if (description.bottom < description.top || description.right < description.left)
    Refuse("upside down: bottom < top or right < left");
  const Window window = Placed(description, screen);
  const std::string rows = std::to_string(screen.rows), cols = std::to_string(screen.cols);
  if (window.top < 1 || window.bottom > screen.rows || window.left < 1 || window.right > screen.cols)
    Refuse("a cell off the screen (rows 1.." + rows + ", columns 1.." + cols + ")");
  if (window.left == screen.cols) Refuse("left = " + cols + " leaves no column for the lines");
  if (window.framed && window.right == window.left) Refuse("a frame needs right > left");
  // Counted after the edges are known to be on the screen, so the subtraction cannot overflow.
  if (std::cmp_greater(window.lines.size(), window.bottom - window.top + 1)) Refuse("more lines than rows");
  if (!ColoursInRange(window.colours) || !ColoursInRange(window.frameColours.value_or(window.colours)))
    Refuse("colours outside fg 0..31, bg 0..15");
  for (std::size_t k = 0; k < window.lines.size(); ++k)
    CheckUtf8(window.lines[k], "window", -1, "line " + std::to_string(k));
}

Key ShowWindow(Console& console, const Window& window) {
  CheckWindow(window, console.Size());
  if (LineChannel* lines = console.Lines()) return ShowWindowOnLines(*lines, window.lines);
  // Every key closes the window, but a resize does not, as RunWindow keeps it from the handler.
  return RunWindow(
      console, Prepared(window, console.CurrentTheme()), LineText::Utf8, [](const Key&) { return true; },
      PlaceCursor(console, FirstLine(window)));
}

Key AskWindow(Console& console, const Window& window, const std::vector<Key>& choices) {
  return WaitForChoice(console, window, choices, FirstLine(window));
}

bool AskYesNo(Console& console, const std::string& question, Colours colours) {
  CheckUtf8(question, "question", -1, "text");
  const std::vector<std::string> lines = QuestionLines(question + " (Y/N)", console.Width() - kQuestionMargin);
  // Two rows go to the frame, so a screen of 25 rows takes at most 23 lines. This holds in the
  // line mode too, as the check precedes that branch.
  if (std::cmp_greater(lines.size(), console.Height() - 2))
    throw DescriptionError("question", -1, "more lines than the screen holds");
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, TextWidth(line));
  Window window;
  window.bottom = static_cast<int>(lines.size()) + 2;
  window.right = widest + kQuestionMargin;
  // The first entry lies on the row of the frame's top edge, so it is empty and the question
  // starts one row lower.
  window.lines = {""};
  for (const std::string& line : lines) window.lines.push_back(" " + line);
  window.colours = colours;
  window.placement = Placement::Centred();
  // The line mode gets the question as it came, neither wrapped nor with "(Y/N)" added here.
  if (LineChannel* channel = console.Lines())
    return AskLinesYesNo(*channel, question, std::nullopt) == YesNoAnswer::Yes;
  // The answer's cell: after "(Y/N)", where a typed answer would show.
  const Focus answer{static_cast<int>(lines.size()), 2 + TextWidth(lines.back())};
  const Key key = WaitForChoice(
      console, window, {Key::Char('y'), Key::Char('Y'), Key::Char('n'), Key::Char('N'), Key::Char(kEsc)}, answer);
  // The key is one of the five choices, so n, N and Esc all give false.
  return key.IsChar('y') || key.IsChar('Y');
}

}  // namespace fieldedit
