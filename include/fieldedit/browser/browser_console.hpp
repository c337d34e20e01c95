// SPDX-License-Identifier: MIT
#pragma once
// The console shown in a web page: the program is compiled to WebAssembly and
// the page's xterm.js terminal draws the Renderer's bytes, while what xterm.js
// reports as typed goes through the KeyDecoder, as on a real terminal. The
// page supplies these functions on the module (see web/fieldedit.js):
// fieldeditPalette(colours), given the VGA palette as 0xRRGGBB numbers in the
// PC's order when the console is made, fieldeditWrite(bytes), fieldeditBell(),
// fieldeditResize(cols, rows), which sizes the page's terminal to the console,
// fieldeditTakeInput(), and fieldeditWaitInput(), a promise that settles when
// something was typed. The key wait suspends the program there (emscripten's
// ASYNCIFY), so the page stays alive while the program waits.
#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>
#include <fieldedit/terminal/key_decoder.hpp>
#include <fieldedit/terminal/renderer.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// What xterm.js understands of the Renderer's sequences; the page's theme
// holds the VGA palette the console hands it, so the sixteen colours are the
// PC's.
RenderOptions XtermJsRenderOptions();

class BrowserConsole : public ConsoleBackend {
 public:
  BrowserConsole();

 private:
  void Present(const ScreenState& screen) override;
  void Bell() override;
  KeyReport ReadKey(bool wait) override;
  void DiscardTypeAhead() override;

  // Feeds the decoder what the page holds; false when it held nothing.
  bool TakeInput();

  Renderer renderer_;
  KeyDecoder decoder_;
  std::string out_;
  ScreenSize pageSize_;  // the page's terminal starts at 80 x 25
};

}  // namespace fieldedit

FIELDEDIT_API_END
