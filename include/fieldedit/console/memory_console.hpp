// SPDX-License-Identifier: MIT
#pragma once
// An in-memory console for tests and headless use: key reports come from a
// script, the screen stays in the model. When the script runs out, waiting for
// a key returns the fallback key (Ctrl F10 unless set), so a routine under test
// can never hang; after many fallbacks it throws instead.
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

class MemoryConsole : public ConsoleBackend {
 public:
  // 80 x 25 unless given; a console that follows its view starts at the
  // view's size, which is size.size.
  explicit MemoryConsole(ConsoleSize size = {});

  Console& GetConsole() { return console_; }

  void PushKey(const KeyReport& report);
  void PushKeys(std::initializer_list<KeyReport> reports);
  // One report per code point of the text, as a keyboard types it: the text
  // is UTF-8, a character of code page 437 its code (é is 130), any other its
  // UTF-8 (TypedReports). Bytes that are not UTF-8 throw DescriptionError.
  void PushText(const std::string& utf8);
  void SetFallbackKey(const KeyReport& report) { fallback_ = report; }
  // Called each time a routine asks for a key, before it gets one: the place
  // to look at the screen while a form or a window waits.
  void SetKeyWaitHook(std::function<void()> hook) { keyWaitHook_ = std::move(hook); }
  std::size_t PendingKeys() const { return keys_.size(); }
  // Queues a change of the view's size among the keys: when the routine
  // reads that far, the view has the new size and the key wait reports it.
  void PushResize(ScreenSize size);
  // The keys, each resize report among them (ExtendedKey(scan::kResize))
  // queued as a change of the view to the next of the sizes.
  void PushKeysAndResizes(const std::vector<KeyReport>& keys, const std::vector<ScreenSize>& sizes);

  int BeepCount() const { return beeps_; }
  int PresentCount() const { return presents_; }

  // A row as UTF-8 glyphs, and the whole screen as such lines.
  std::string RowText(int row) const;
  std::string ScreenText() const;

 private:
  void Present(const ScreenState& screen) override;
  void Bell() override { ++beeps_; }
  KeyReport ReadKey(bool wait) override;
  void DiscardTypeAhead() override;
  std::optional<ScreenSize> ViewSize() override { return view_; }

  ScreenSize view_;  // before console_, which reads it when it is made
  std::deque<ScreenSize> resizes_;  // the sizes of the resize reports among keys_, in order
  Console console_;
  std::deque<KeyReport> keys_;
  KeyReport fallback_;
  std::function<void()> keyWaitHook_;
  int fallbacksGiven_ = 0;
  int beeps_ = 0;
  int presents_ = 0;
};

}  // namespace fieldedit

FIELDEDIT_API_END
