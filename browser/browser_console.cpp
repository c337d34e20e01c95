// SPDX-License-Identifier: MIT
#include <fieldedit/browser/browser_console.hpp>

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include <fieldedit/console/palette.hpp>

namespace fieldedit {
namespace {

// clang-format off
EM_JS(void, WriteToPage, (const char* bytes, int length), {
  Module.fieldeditWrite(HEAPU8.slice(bytes, bytes + length));
});

EM_JS(void, BellOnPage, (), { Module.fieldeditBell(); });

EM_JS(void, ResizePage, (int cols, int rows), { Module.fieldeditResize(cols, rows); });
// The page's terminal takes its sixteen colours from here, in the PC's order.
EM_JS(void, PaletteToPage, (const std::uint32_t* colours, int count), {
  Module.fieldeditPalette(Array.from(HEAPU32.subarray(colours >> 2, (colours >> 2) + count)));
});

// What was typed since the last call, as UTF-8 in memory the caller frees;
// null when nothing was.
EM_JS(char*, TakeFromPage, (), {
  const typed = Module.fieldeditTakeInput();
  if (!typed) return 0;
  const size = lengthBytesUTF8(typed) + 1;
  const bytes = _malloc(size);
  stringToUTF8(typed, bytes, size);
  return bytes;
});

EM_ASYNC_JS(void, WaitOnPage, (), { await Module.fieldeditWaitInput(); });
// clang-format on

}  // namespace

RenderOptions XtermJsRenderOptions() {
  RenderOptions options;
  options.colours = 16;
  options.repeat = true;
  options.insertDelete = true;
  return options;
}

BrowserConsole::BrowserConsole() : renderer_(XtermJsRenderOptions()) {
  PaletteToPage(kVgaPalette, static_cast<int>(std::size(kVgaPalette)));
}

// The page's terminal takes the screen's size before the screen is drawn.
void BrowserConsole::Present(const ScreenState& screen) {
  if (screen.Size() != pageSize_) {
    pageSize_ = screen.Size();
    ResizePage(pageSize_.cols, pageSize_.rows);
  }
  out_.clear();
  renderer_.Render(screen, out_);
  if (!out_.empty()) WriteToPage(out_.data(), static_cast<int>(out_.size()));
}

void BrowserConsole::Bell() { BellOnPage(); }

// xterm.js hands over each key's sequence whole, so the end of what the page
// held is the end of a burst: a lone ESC is the Esc key at once, with no
// escape wait.
KeyReport BrowserConsole::ReadKey(bool wait) {
  for (;;) {
    if (auto report = decoder_.Next()) return *report;
    if (decoder_.HasPartial()) {
      if (auto report = decoder_.Next(true)) return *report;
      continue;
    }
    if (TakeInput()) continue;
    if (!wait) return {};
    WaitOnPage();
  }
}

bool BrowserConsole::TakeInput() {
  char* typed = TakeFromPage();
  if (!typed) return false;
  decoder_.Feed(typed);
  std::free(typed);
  return true;
}

void BrowserConsole::DiscardTypeAhead() {
  while (TakeInput()) {
  }
  decoder_.Clear();
}

}  // namespace fieldedit
