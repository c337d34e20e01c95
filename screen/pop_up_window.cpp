// SPDX-License-Identifier: MIT
#include <fieldedit/console/console.hpp>

#include <optional>
#include <vector>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/screen/screen.hpp>

#include "window_engine.hpp"

namespace fieldedit {
namespace {

Text LineOf(const Table<Text>& winText, int k) { return winText.Holds(k) ? winText(k) : Text(); }

Text LineOf(const Window& window, int k) {
  const auto index = static_cast<std::size_t>(k);
  return index < window.lines.size() ? window.lines[index] : Text();
}

// Refuses the rectangle as creating the save tables (upside down) or saving
// its cells (off the screen) would, but before the tables are made, so bounds
// far off the screen never size an allocation. With the rectangle the right
// way up, its two far corners are on the screen only if all its cells are.
void CheckRectangle(const Console& console, int top, int bottom, int left, int right) {
  if (bottom < top || right < left) Refuse(ErrorKind::SubscriptOutOfRange);
  console.CellChar(top, left);
  console.CellChar(bottom, right);
}

// An open window: the cells under its rectangle saved in two tables of the
// rectangle's own bounds, its lines painted over them, and the cells put back
// when it closes. On a console that follows its view it is a layer, laid out
// again (and saving what is under it then) after each resize.
class OpenWindow : public ScreenLayer {
 public:
  OpenWindow(Console& console, const Window& window, LineText lineText, const WindowPainter& paint)
      : console_(console), description_(window), window_(Placed(window, console.Size())), lineText_(lineText),
        paint_(paint) {}

  void Show() {
    Save();
    Paint();
    if (paint_) paint_(window_);
  }
  void Lift() override { Restore(); }
  void Place() override {
    window_ = Placed(description_, console_.Size());
    Show();
  }
  ScreenSize Needs() const override {
    const Window& w = description_;
    return w.placement ? ScreenSize{w.right - w.left + 1, w.bottom - w.top + 1} : ScreenSize{w.right, w.bottom};
  }
  void Restore();

 private:
  void Save();
  void Paint();

  Console& console_;
  const Window& description_;
  Window window_;
  const LineText lineText_;
  const WindowPainter& paint_;
  // Each row's saved cells, from the first column saved: the rectangle's,
  // with the other half of a wide character that its sides cut.
  struct SavedRow {
    int first;
    std::vector<Cell> cells;
  };
  std::vector<SavedRow> saved_;
};

void OpenWindow::Save() {
  saved_.clear();
  for (int r = window_.top; r <= window_.bottom; ++r) {
    const auto [first, last] = console_.WholeCharacters(r, window_.left, window_.right);
    SavedRow& row = saved_.emplace_back(SavedRow{first, {}});
    for (int c = first; c <= last; ++c) {
      Cell cell = console_.CellAt(r, c);
      if (cell.IsBlank()) cell.code = ' ';  // a cell holding 0 reads, and comes back, as a space
      row.cells.push_back(cell);
    }
  }
}

// Column left is not painted: without a frame it keeps what it showed.
void OpenWindow::Paint() {
  const int top = window_.top, bottom = window_.bottom, left = window_.left, right = window_.right;
  const Colours colours = window_.colours;
  for (int r = top; r <= bottom; ++r) {
    console_.Locate(r, left + 1);
    console_.SetColours(colours.fg, colours.bg);
    console_.Write(Spaces(right - left));
    console_.Locate(r, left + 1);
    if (lineText_ == LineText::CodePage)
      console_.Write(LineOf(window_, r - top));
    else
      console_.WriteCharacters(LineOf(window_, r - top));
  }
  if (window_.framed) {
    RoutineScope scope("DoubleFrame");
    DrawFrameOn(console_, top, bottom, left, right, window_.frameColours.value_or(colours));
  }
}

// Each saved character goes back as the glyph it showed, so a cell holding a
// control code neither beeps nor moves the cursor on the way back.
void OpenWindow::Restore() {
  for (std::size_t k = 0; k < saved_.size(); ++k) {
    const int r = window_.top + static_cast<int>(k);
    int c = saved_[k].first;
    for (const Cell& cell : saved_[k].cells) {
      console_.Locate(r, c++);
      console_.SetColours(cell.attr % 16, (cell.attr / 16) % 8);
      console_.PutCellCharacter(cell);
    }
  }
}

bool IsResize(const Key& key) { return key.IsExtended(scan::kResize); }

}  // namespace

Key RunWindow(Console& console, const Window& window, LineText lineText, const WindowKeyHandler& handle,
              const WindowPainter& paint) {
  OpenWindow open(console, window, lineText, paint);
  open.Show();
  std::optional<LayerScope> layer;
  if (console.FollowsView()) layer.emplace(console, open);
  Key key = WaitForKey(console);
  while (IsResize(key) || !handle(key)) key = WaitForKey(console);
  open.Restore();
  return key;
}

void PopUpWindow(Int top, Int bottom, Int left, Int right, Int fg, Int bg, Table<Text>& winText, Int frameFlag) {
  RoutineScope scope("PopUpWindow");
  Console& console = ActiveConsole();
  frameBg = bg;
  frameFg = fg;
  CheckRectangle(console, top, bottom, left, right);
  Window window;
  window.top = top;
  window.bottom = bottom;
  window.left = left;
  window.right = right;
  window.colours = {fg, bg};
  window.framed = frameFlag == 1;
  for (int k = 1; k <= bottom - top + 1; ++k) window.lines.push_back(LineOf(winText, k));
  RunWindow(console, window, LineText::CodePage, [](const Key&) { return true; });
  winText.Discard();
}

}  // namespace fieldedit
