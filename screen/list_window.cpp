// SPDX-License-Identifier: MIT
#include <fieldedit/screen/list_window.hpp>

#include <algorithm>
#include <utility>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/console/theme.hpp>
#include <fieldedit/screen/window.hpp>

#include "lines.hpp"
#include "window_engine.hpp"

namespace fieldedit {
namespace {

// Shows a framed list of items as a menu, a radio list or a check list, and returns what the user
// chose. A ListWindow is first checked and turned into a Layout, which holds the converted texts
// and the rectangle. ListSession then hands RunWindow two callbacks: Paint draws the contents
// whenever the window is shown or placed again, and Handle takes the keys until one closes it.
// Both work on the same highlighted item, first shown row and marks, from which Result is read at
// the end.
constexpr int kEnter = 13, kEsc = 27, kSpace = 32;
constexpr int kArrowUp = 24, kArrowDown = 25;  // code page 437 glyphs

[[noreturn]] void Refuse(const std::string& rule) { throw DescriptionError("list", -1, rule); }

bool ColoursInRange(Colours colours) {
  return colours.fg >= 0 && colours.fg <= 31 && colours.bg >= 0 && colours.bg <= 15;
}

// The list's texts in the code page, and where everything goes on the screen.
struct Layout {
  Window window;  // the rectangle, framed, in the list's colours
  Text title;
  std::vector<Text> text;         // the lines above the list
  std::vector<Text> tags, texts;  // the items
  int tagWidth = 0;
  int width = 0;    // inner columns: window.left + 1 .. window.right - 1
  int listTop = 0;  // the first row of the list
  int listRows = 0;
};

int TextRows(const ListWindow& list) {
  const int lines = static_cast<int>(list.text.size());
  return lines == 0 ? 0 : lines + 1;  // a blank row between the text and the list
}

// The 4 columns are those of "(*) " or "[X] " as ItemRow writes them, so the two must change
// together.
int MarkWidth(ListKind kind) { return kind == ListKind::Menu ? 0 : 4; }

int ItemWidth(const ListWindow& list, const Layout& layout) {
  int texts = 0;
  for (const Text& text : layout.texts) texts = std::max(texts, TextWidth(text));
  const int gap = layout.tagWidth > 0 && texts > 0 ? 2 : 0;
  return 1 + MarkWidth(list.kind) + layout.tagWidth + gap + texts + 1;
}

// One nonzero coordinate is enough to ask for a cell; CheckedLayout then refuses the list unless
// both are on the screen.
bool NearACell(const ListWindow& list) { return list.nearRow != 0 || list.nearCol != 0; }

// A drop-down's rows: under the cell, else over it, else centred.
void PlaceNear(const ListWindow& list, int width, int height, ScreenSize screen, Layout& layout) {
  // On 25 rows with height 6, a cell on row 5 puts the window on rows 6 to 11, and one on row 22
  // puts it on rows 16 to 21. Neither covers the cell's own row.
  if (list.nearRow + height <= screen.rows)
    layout.window.top = list.nearRow + 1;
  else if (list.nearRow > height)
    layout.window.top = list.nearRow - height;
  else
    layout.window.top = (screen.rows - height) / 2 + 1;
  // The frame, the leading blank and the mark come before an item's tag or text, so going back 2
  // columns plus the mark lines that up with the cell. The upper bound keeps the right side on the
  // screen, and is at least 1 because FitRectangle caps width at screen.cols - 2.
  layout.window.left = std::clamp(list.nearCol - 2 - MarkWidth(list.kind), 1, screen.cols - width - 1);
}

// Sized to fit its contents and the screen, near a cell or centred on the
// screen, where the window engine puts it again after a resize.
void FitRectangle(const ListWindow& list, Layout& layout, ScreenSize screen) {
  int width = std::max({ItemWidth(list, layout), TextWidth(layout.title) + 4, list.footWidth});
  for (const Text& line : layout.text) width = std::max(width, TextWidth(line) + 2);
  width = std::min(width, screen.cols - 2);
  const int fits = screen.rows - 2 - TextRows(list) - list.footRows;
  if (fits < 1) Refuse("the text leaves no row for the items");
  const int items = static_cast<int>(list.items.size());
  const int rows = std::min(list.listRows > 0 ? list.listRows : items, fits);
  const int height = rows + TextRows(list) + list.footRows + 2;
  if (NearACell(list)) {
    PlaceNear(list, width, height, screen, layout);
    layout.window.bottom = layout.window.top + height - 1;
    layout.window.right = layout.window.left + width + 1;
    return;
  }
  layout.window.top = 1;
  layout.window.bottom = height;
  layout.window.left = 1;
  layout.window.right = width + 2;
  layout.window.placement = Placement::Centred();
}

bool GivenRectangle(const ListWindow& list) {
  return list.top != 0 || list.bottom != 0 || list.left != 0 || list.right != 0;
}

// Where the list's rows are in its window.
void PlaceRows(const ListWindow& list, Layout& layout) {
  layout.width = layout.window.right - layout.window.left - 1;
  layout.listTop = layout.window.top + 1 + TextRows(list);
  const int room = layout.window.bottom - layout.listTop - list.footRows;
  layout.listRows = list.listRows > 0 ? std::min(list.listRows, room) : room;
}

Layout MakeLayout(const ListWindow& list, ScreenSize screen) {
  Layout layout;
  CheckUtf8(list.title, "list", -1, "title");
  layout.title = list.title;
  for (std::size_t k = 0; k < list.text.size(); ++k) {
    CheckUtf8(list.text[k], "list", -1, "text line " + std::to_string(k));
    layout.text.push_back(list.text[k]);
  }
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const int index = static_cast<int>(i);
    CheckUtf8(list.items[i].tag, "items", index, "tag");
    CheckUtf8(list.items[i].text, "items", index, "text");
    layout.tags.push_back(list.showTags ? list.items[i].tag : Text());
    layout.texts.push_back(list.items[i].text);
    layout.tagWidth = std::max(layout.tagWidth, TextWidth(layout.tags.back()));
  }
  layout.window.colours = list.colours;
  if (GivenRectangle(list)) {
    layout.window.top = list.top;
    layout.window.bottom = list.bottom;
    layout.window.left = list.left;
    layout.window.right = list.right;
  } else {
    FitRectangle(list, layout, screen);
  }
  return layout;
}

void CheckMarks(const ListWindow& list) {
  const auto marked = std::count_if(list.items.begin(), list.items.end(), [](const ListItem& i) { return i.marked; });
  if (list.kind == ListKind::Radio && marked > 1) Refuse("more than one item marked in a radio list");
}

// The layout of a list that can be shown; throws DescriptionError otherwise.
Layout CheckedLayout(const ListWindow& list, ScreenSize screen) {
  if (list.items.empty()) Refuse("no items");
  if (list.current < 0 || std::cmp_greater_equal(list.current, list.items.size()))
    Refuse("current outside 0.." + std::to_string(list.items.size() - 1));
  if (list.listRows < 0) Refuse("listRows below 0");
  if (list.footRows < 0 || list.footWidth < 0) Refuse("footRows or footWidth below 0");
  if (NearACell(list) &&
      (list.nearRow < 1 || list.nearRow > screen.rows || list.nearCol < 1 || list.nearCol > screen.cols))
    Refuse("nearRow, nearCol not a cell of the screen");
  if (!ColoursInRange(list.colours) || !ColoursInRange(list.highlightColours))
    Refuse("colours outside fg 0..31, bg 0..15");
  CheckMarks(list);
  Layout layout = MakeLayout(list, screen);
  // The rectangle first: a caller's rectangle anywhere in int's range must
  // be refused before the rows are counted from its edges.
  CheckWindow(layout.window, screen);
  PlaceRows(list, layout);
  if (layout.width < 1 || layout.listRows < 1) Refuse("the rectangle leaves no row or column for the items");
  return layout;
}

class ListSession final : public LineList {
 public:
  ListSession(Console& console, const ListWindow& list, Layout layout)
      : console_(console),
        list_(list),
        layout_(std::move(layout)),
        theme_(console.CurrentTheme()),
        colours_(Themed(theme_, Role::Body, list.colours)),
        focusColours_(Themed(theme_, Role::Focus, list.highlightColours)),
        current_(list.current) {
    layout_.window.colours = colours_;
    for (const ListItem& item : list.items) marked_.push_back(item.marked);
    Scroll();
  }

  ListResult Run() {
    RunWindow(
        console_, layout_.window, LineText::Utf8, [this](const Key& key) { return Handle(key); },
        [this](const Window& placed) { Paint(placed); });
    return Result();
  }

  // The plain-line mode's way in (lines.hpp).
  void Highlight(int item) override { current_ = item; }
  void MarkHighlighted() override { Mark(); }
  bool Marked(int item) const override { return marked_[static_cast<std::size_t>(item)]; }
  std::optional<int> ItemStartingWith(const std::string& typed) const override {
    const std::string folded = FoldedFirstCharacter(typed);
    for (int step = 1; step <= Count(); ++step) {
      const int i = (current_ + step) % Count();
      const auto at = static_cast<std::size_t>(i);
      const Text& key = layout_.tags[at].empty() ? layout_.texts[at] : layout_.tags[at];
      if (!key.empty() && FoldedFirstCharacter(key) == folded) return i;
    }
    return std::nullopt;
  }
  ListResult Finish(bool cancelled) override {
    cancelled_ = cancelled;
    return Result();
  }

 private:
  int Count() const { return static_cast<int>(list_.items.size()); }

  // The window engine painted the window where it is now: the list's rows
  // follow it.
  void Paint(const Window& placed) {
    layout_.window.top = placed.top;
    layout_.window.bottom = placed.bottom;
    layout_.window.left = placed.left;
    layout_.window.right = placed.right;
    PlaceRows(list_, layout_);
    const Window& w = layout_.window;
    console_.SetColours(colours_.fg, colours_.bg);
    if (!layout_.title.empty()) {
      const std::string title(FittingColumns(" " + layout_.title + " ", layout_.width));
      console_.Locate(w.top, w.left + 1 + (layout_.width - TextWidth(title)) / 2);
      console_.WriteCharacters(title);
    }
    for (std::size_t k = 0; k < layout_.text.size(); ++k) {
      console_.Locate(w.top + 1 + static_cast<int>(k), w.left + 1);
      console_.WriteCharacters(FitToColumns(" " + layout_.text[k], layout_.width));
    }
    if (list_.paintHook) list_.paintHook(layout_.window);
    PaintItems();
  }

  Text ItemRow(int i) const {
    const auto at = static_cast<std::size_t>(i);
    Text mark;
    if (list_.kind == ListKind::Radio) mark = marked_[at] ? "(*) " : "( ) ";
    if (list_.kind == ListKind::Check) mark = marked_[at] ? "[X] " : "[ ] ";
    const bool gap = layout_.tagWidth > 0 && !layout_.texts[at].empty();
    const std::string lead = i == current_ && MarksFocus(theme_) ? ">" : " ";
    return FitToColumns(lead + mark + FitToColumns(layout_.tags[at], layout_.tagWidth) + (gap ? "  " : "") + layout_.texts[at],
                        layout_.width);
  }

  void PaintItems() {
    const Window& w = layout_.window;
    for (int row = 0; row < layout_.listRows; ++row) {
      const int i = first_ + row;
      const Colours colours = i == current_ ? focusColours_ : colours_;
      console_.SetColours(colours.fg, colours.bg);
      console_.Locate(layout_.listTop + row, w.left + 1);
      console_.WriteCharacters(i < Count() ? ItemRow(i) : Spaces(layout_.width));
    }
    PaintScrollMark(layout_.listTop, first_ > 0 ? kArrowUp : 0);
    PaintScrollMark(layout_.listTop + layout_.listRows - 1, first_ + layout_.listRows < Count() ? kArrowDown : 0);
    PlaceCursorOnFocus();
  }

  // A screen reader or a braille line follows the terminal's cursor, hidden
  // as it is: it stands on the highlighted item's first cell, the mark's in
  // a radio or check list, after every change.
  void PlaceCursorOnFocus() {
    const int markCell = list_.kind == ListKind::Menu ? 0 : 1;
    const Window& w = layout_.window;
    console_.Locate(layout_.listTop + current_ - first_, std::min(w.left + 2 + markCell, w.right - 1));
  }

  // An arrow on the right edge of the frame says more items lie that way.
  void PaintScrollMark(int row, int arrow) {
    const Window& w = layout_.window;
    console_.SetColours(colours_.fg, colours_.bg);
    console_.Locate(row, w.right);
    console_.WriteGlyphs(CharOf(arrow != 0 ? arrow : 0xBA));
  }

  // Keeps the highlighted item among the rows shown.
  void Scroll() { first_ = std::clamp(first_, std::max(0, current_ - layout_.listRows + 1), current_); }

  void MoveTo(int item) {
    // Moves stop at the ends instead of going round, so callers may pass an index outside the
    // list.
    current_ = std::clamp(item, 0, Count() - 1);
    Scroll();
    PaintItems();
  }

  // Returns false, which keeps the window open, so that key handlers can return its result
  // directly.
  bool Refused() {
    console_.Beep();
    return false;
  }

  bool Handle(const Key& key) {
    switch (list_.keyHook ? list_.keyHook(key) : ListKeyAnswer::Default) {
      case ListKeyAnswer::Default: break;
      case ListKeyAnswer::Taken: PaintItems(); return false;
      case ListKeyAnswer::Accept: return true;
      case ListKeyAnswer::Cancel: return Cancel();
    }
    if (key.IsExtended()) return HandleExtended(key.Code());
    if (key.IsChar(kEnter)) return true;
    if (key.IsChar(kEsc)) return list_.escCancels ? Cancel() : Refused();
    if (key.IsChar(kSpace)) return Mark();
    if (key.IsChar() && key.Code() > kSpace && key.Code() != 127)
      return JumpTo(std::string(Cp437Utf8(static_cast<std::uint8_t>(key.Code()))));
    if (key.IsCharacters()) return JumpTo(key.Typed());
    return Refused();
  }

  bool HandleExtended(int scanCode) {
    switch (scanCode) {
      case scan::kUp: MoveTo(current_ - 1); return false;
      case scan::kDown: MoveTo(current_ + 1); return false;
      case scan::kPgUp: MoveTo(current_ - layout_.listRows); return false;
      // With 10 items, 4 rows and item 8 highlighted, this asks for 12 and MoveTo settles on 9.
      case scan::kPgDn: MoveTo(current_ + layout_.listRows); return false;
      case scan::kHome: MoveTo(0); return false;
      case scan::kEnd: MoveTo(Count() - 1); return false;
      default: return Refused();
    }
  }

  bool Mark() {
    const auto at = static_cast<std::size_t>(current_);
    if (list_.kind == ListKind::Menu) return Refused();
    if (list_.kind == ListKind::Radio) std::fill(marked_.begin(), marked_.end(), false);
    // Space on a radio item always leaves it marked, even if it was before; on a check item it
    // flips the mark.
    marked_[at] = list_.kind == ListKind::Radio || !marked_[at];
    PaintItems();
    return false;
  }

  // The next item after the highlighted one, round the end, whose tag (or
  // text, for an item without one) starts with the character typed (the
  // first of several), case folded in any script.
  bool JumpTo(const std::string& typed) {
    const std::optional<int> item = ItemStartingWith(typed);
    if (!item) return Refused();
    MoveTo(*item);
    return false;
  }

  bool Cancel() {
    cancelled_ = true;
    return true;
  }

  ListResult Result() const {
    ListResult result;
    result.cancelled = cancelled_;
    result.current = current_;
    // A cancelled list still reports the highlighted item, but chosen and tags stay empty.
    if (cancelled_) return result;
    for (int i = 0; i < Count(); ++i) {
      // A menu yields just the highlighted item; the other kinds yield the marked ones in list
      // order, possibly none.
      const bool chosen = list_.kind == ListKind::Menu ? i == current_ : marked_[static_cast<std::size_t>(i)];
      if (!chosen) continue;
      result.chosen.push_back(i);
      // Taken from the caller's items, not the layout, so tags come back unconverted and even when
      // showTags is off.
      result.tags.push_back(list_.items[static_cast<std::size_t>(i)].tag);
    }
    return result;
  }

  Console& console_;
  const ListWindow& list_;
  Layout layout_;  // moved with the window on a resize
  ColourTheme theme_;
  Colours colours_, focusColours_;  // the list's, through the console's theme
  int current_;
  int first_ = 0;  // the item on the list's first row
  std::vector<bool> marked_;
  bool cancelled_ = false;
};

}  // namespace

// Runs the checks RunList makes and drops the layout, so a description can be tested without
// opening a window.
void CheckListWindow(const ListWindow& list, ScreenSize screen) { CheckedLayout(list, screen); }

ListResult RunList(Console& console, const ListWindow& list) {
  ListSession session(console, list, CheckedLayout(list, console.Size()));
  if (LineChannel* lines = console.Lines()) return RunListOnLines(*lines, list, session);
  return session.Run();
}

}  // namespace fieldedit
