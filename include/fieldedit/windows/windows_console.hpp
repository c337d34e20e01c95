// SPDX-License-Identifier: MIT
#pragma once
// The console shown in a Windows console window. Its cells take the model's
// attribute byte as they are, so the model is written cell for cell, with the
// CP437 glyphs as their Unicode characters; keys come from the console's key
// events, whose scan codes and Ctrl, Alt and Shift state are the PC's own.
//
// The model's screen is the part of the screen buffer the window showed when
// the backend started, from its top left cell; the window's size is the view
// a console that follows it takes. The console's modes, cursor and code pages
// are put back by Restore(), the destructor, std::exit, Ctrl C, Ctrl Break,
// closing the window, an unhandled exception and std::terminate, whichever
// comes first. A process has one console, so one WindowsConsole at a time.
#include <deque>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

class WindowsConsole : public ConsoleBackend {
 public:
  // Takes over the console of the process (CONIN$ and CONOUT$, also when the
  // standard handles are redirected). Throws std::system_error when the
  // process has no console or it cannot be set up.
  WindowsConsole();
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  // Gives the console back as it was, the cursor shown and on the line under
  // the screen. Only the first call does anything.
  void Restore();

 private:
  void Present(const ScreenState& screen) override;
  void Bell() override;
  KeyReport ReadKey(bool wait) override;
  void DiscardTypeAhead() override;
  std::optional<ScreenSize> ViewSize() override { return view_; }

  // Saves the console's state where every way out finds it, then sets it up.
  void TakeOver();
  void PresentRow(const ScreenState& screen, int row, bool everything);
  void PresentCursor(const ScreenState& screen);
  unsigned long PendingEvents();
  void TakeEvent();
  void FindOrigin();
  void TakeSize(const ScreenState& screen);

  void* input_;
  void* output_;
  int originRow_ = 0;  // buffer coordinates of the model's row 1, column 1
  int originCol_ = 0;
  ScreenSize size_;  // of the screen shown
  ScreenSize view_;  // the window's
  std::vector<Cell> shown_ = std::vector<Cell>(static_cast<std::size_t>(kRows * kCols));
  bool repaint_ = false;  // the buffer changed under us: show every cell again
  const ScreenState* lastScreen_ = nullptr;
  std::deque<KeyReport> pending_;
  char32_t highHalf_ = 0;  // the first UTF-16 half of a character past U+FFFF, until its second comes
};

}  // namespace fieldedit

FIELDEDIT_API_END
