// SPDX-License-Identifier: MIT
#include <fieldedit/console/memory_console.hpp>

#include <stdexcept>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/keys.hpp>

namespace fieldedit {
namespace {
// Runs a console from a script in memory: the Push methods queue key reports, ReadKey hands them
// out in order, and RowText and ScreenText read back the drawn cells. New sizes wait in a queue of
// their own and are matched by order to the resize reports among the keys. Once the keys run out,
// a waiting read gets the fallback key, until the count of these passes the limit and it throws.
constexpr int kFallbackLimit = 10000;
}

MemoryConsole::MemoryConsole(ConsoleSize size)
    : view_(size.size), console_(*this, size), fallback_(ExtendedKey(scan::kCtrlF10)) {}

void MemoryConsole::PushResize(ScreenSize size) {
  resizes_.push_back(size);
  PushKey(ExtendedKey(scan::kResize));
}

void MemoryConsole::PushKeysAndResizes(const std::vector<KeyReport>& keys, const std::vector<ScreenSize>& sizes) {
  auto size = sizes.begin();
  for (const KeyReport& key : keys) {
    // A resize report beyond the last size is queued as an ordinary key, and sizes beyond the last
    // such report are left unused.
    if (IsResizeReport(key) && size != sizes.end())
      PushResize(*size++);
    else
      PushKey(key);
  }
}

// A resize queued among the keys stays: the view changed whatever was typed.
void MemoryConsole::DiscardTypeAhead() {
  std::erase_if(keys_, [](const KeyReport& report) { return !IsResizeReport(report); });
}

void MemoryConsole::PushKey(const KeyReport& report) { keys_.push_back(report); }

void MemoryConsole::PushKeys(std::initializer_list<KeyReport> reports) {
  for (const auto& report : reports) PushKey(report);
}

void MemoryConsole::PushText(const std::string& utf8) {
  for (const KeyReport& report : TypedReports(utf8)) PushKey(report);
}

std::string MemoryConsole::RowText(int row) const {
  std::string line;
  for (int col = 1; col <= console_.Width(); ++col) AppendCellText(console_.Screen().At(row, col), line);
  return line;
}

std::string MemoryConsole::ScreenText() const {
  std::string text;
  for (int row = 1; row <= console_.Height(); ++row) text += RowText(row) + "\n";
  return text;
}

void MemoryConsole::Present(const ScreenState&) { ++presents_; }

KeyReport MemoryConsole::ReadKey(bool wait) {
  // The hook runs before the queue is looked at, so a key it pushes can be the one this read
  // returns.
  if (keyWaitHook_) keyWaitHook_();
  if (!keys_.empty()) {
    KeyReport report = keys_.front();
    keys_.pop_front();
    // The view takes its new size only when the report is read, not when it is pushed.
    if (IsResizeReport(report) && !resizes_.empty()) {
      view_ = resizes_.front();
      resizes_.pop_front();
    }
    return report;
  }
  if (!wait) return KeyReport();
  if (++fallbacksGiven_ > kFallbackLimit)
    throw std::runtime_error("MemoryConsole: the key script ran out and the routine keeps waiting for keys");
  return fallback_;
}

}  // namespace fieldedit
