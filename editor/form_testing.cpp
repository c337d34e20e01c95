// SPDX-License-Identifier: MIT
#include <fieldedit/editor/form_testing.hpp>

#include <algorithm>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/text.hpp>

#include "field_rules.hpp"

namespace fieldedit {
namespace {

std::string CellsAsUtf8(const Console& console, int row, int first, int last) {
  std::string cells;
  for (int col = first; col <= last; ++col) AppendCellText(console.CellAt(row, col), cells);
  return cells.substr(0, cells.find_last_not_of(' ') + 1);
}

}  // namespace

// A placed form is read where it is on the console's screen now.
std::string FieldTextOnScreen(const Console& console, const Form& form, int field) {
  const Form placed = Placed(form, console.Size());
  // at() throws for an index the form lacks, including a negative one, which the cast turns into a
  // huge number.
  const Field& place = placed.fields.at(static_cast<std::size_t>(field));
  return CellsAsUtf8(console, place.row, place.col, place.col + place.length - 1);
}

// Only the message area's columns: a frame or labels beside it on its row
// are not the message.
std::string MessageOnScreen(const Console& console, const Form& form) {
  if (form.messageRow == 0) return {};
  const Span area = MessageSpan(Placed(form, console.Size()), console.Size());
  return CellsAsUtf8(console, area.row, area.first, area.last);
}

bool ScreenShows(const Console& console, const std::string& text) {
  // Rows are searched one at a time, so a text that runs on to the next row is not found.
  for (int row = 1; row <= console.Height(); ++row)
    if (CellsAsUtf8(console, row, 1, console.Width()).find(text) != std::string::npos) return true;
  return false;
}

ScriptedKeys::ScriptedKeys(MemoryConsole& mem) : mem_(mem) {
  // The hook keeps this object's address, so the object must not move while attached; the
  // destructor removes the hook.
  mem_.SetKeyWaitHook([this] { OnKeyWait(); });
}

ScriptedKeys::~ScriptedKeys() { mem_.SetKeyWaitHook(nullptr); }

ScriptedKeys& ScriptedKeys::Type(const std::string& utf8) {
  for (const KeyReport& report : TypedReports(utf8))
    steps_.push_back({report == "\n" || report == "\r" ? CharKey(13) : report, {}, {}, {}});
  return *this;
}

ScriptedKeys& ScriptedKeys::Press(const Key& key) {
  steps_.push_back({key.Report(), {}, {}, {}});
  return *this;
}

ScriptedKeys& ScriptedKeys::Resize(ScreenSize size) {
  steps_.push_back({ExtendedKey(scan::kResize), {}, {}, {}, size});
  return *this;
}

ScriptedKeys& ScriptedKeys::WhenShown(const std::string& text, std::function<void()> check) {
  // A step with an empty key is a point to check. The text is captured by value because the test
  // runs later, during a key wait.
  steps_.push_back({{}, "shown \"" + text + "\"", [text](const Console& c) { return ScreenShows(c, text); },
                    std::move(check)});
  return *this;
}

ScriptedKeys& ScriptedKeys::WhenInField(const Form& form, int field, std::function<void()> check) {
  form.fields.at(static_cast<std::size_t>(field));  // a field the form lacks is refused at once
  steps_.push_back({{},
                    "in field " + std::to_string(field),
                    [form, field](const Console& c) {
                      // The place is worked out anew at each wait for the console's current size,
                      // but from the form as copied when the step was added.
                      const Field place = Placed(form, c.Size()).fields.at(static_cast<std::size_t>(field));
                      const ScreenState& s = c.Screen();
                      return s.cursorVisible && s.cursorRow == place.row && s.cursorCol >= place.col &&
                             s.cursorCol < place.col + place.length;
                    },
                    std::move(check)});
  return *this;
}

// At each wait, once the key given before has been read: the checks of the
// points at the front of the script that hold now, in order; then the next
// key, also past a point still waiting to hold.
void ScriptedKeys::OnKeyWait() {
  if (mem_.PendingKeys() > 0) return;
  while (!steps_.empty() && steps_.front().key.empty() && steps_.front().holds(mem_.GetConsole())) {
    const std::function<void()> check = std::move(steps_.front().check);
    steps_.pop_front();
    check();
  }
  const auto next = std::find_if(steps_.begin(), steps_.end(), [](const Step& step) { return !step.key.empty(); });
  if (next == steps_.end()) return;
  if (next->resize)
    mem_.PushResize(*next->resize);
  else
    mem_.PushKey(next->key);
  steps_.erase(next);
}

// Meant for after the run: it lists the points still queued, which includes those stuck behind one
// that did not hold.
std::vector<std::string> ScriptedKeys::Missed() const {
  std::vector<std::string> missed;
  for (const Step& step : steps_)
    if (step.key.empty()) missed.push_back(step.name);
  return missed;
}

}  // namespace fieldedit
