// SPDX-License-Identifier: MIT
#include "cast_screens.hpp"

#include <cstdio>
#include <deque>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/terminal/key_decoder.hpp>
#include <fieldedit/terminal/renderer.hpp>

namespace fieldedit::replay {

// Takes a checkpoint at an input event only if output came since the previous input, so keys sent
// in a burst share the first one's screen. Events o, i, i, o, i give points before events 1 and 4,
// plus the closing one.
std::vector<Checkpoint> RecordedScreens(const Cast& cast) {
  std::vector<Checkpoint> points;
  VtermScreen screen({cast.header.width, cast.header.height});
  bool answered = true;
  for (std::size_t k = 0; k < cast.events.size(); ++k) {
    const CastEvent& event = cast.events[k];
    if (event.kind == 'o') {
      screen.Feed(event.data);
      answered = true;
    } else if (event.kind == 'r') {
      screen.Resize(ParseCastResize(event.data));
    } else if (event.kind == 'i') {
      if (answered) points.push_back({k, event.time, screen.Grid()});
      answered = false;
    }
  }
  // Its beforeEvent is the event count, an index no event has; a cast without events still gets
  // this one point, at time 0.
  points.push_back({cast.events.size(), cast.events.empty() ? 0 : cast.events.back().time, screen.Grid()});
  return points;
}

// The index counts from 0 and the name from 1: index 0 of 3 at 1.5 s reads "screen 1 of 3 (before
// the input at 1.500 s)".
std::string CheckpointName(const Checkpoint& point, std::size_t index, std::size_t count) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", point.time);
  return "screen " + std::to_string(index + 1) + " of " + std::to_string(count) +
         (index + 1 == count ? " (at the end, " : " (before the input at ") + time + " s)";
}

namespace {

// Thrown through the program once the recording's input is used up.
struct InputUsedUp {};

class CastBackend : public ConsoleBackend {
 public:
  explicit CastBackend(const Cast& cast)
      : cast_(cast), points_(RecordedScreens(cast)), view_{cast.header.width, cast.header.height}, shown_(view_) {}

  // The first difference, or empty.
  std::string Difference() const { return difference_; }

 private:
  // Only the pointer is kept and nothing is drawn until Compare, so the screen state must stay
  // alive between calls.
  void Present(const ScreenState& screen) override { last_ = &screen; }
  void Bell() override {}
  void DiscardTypeAhead() override { keys_.clear(); }
  std::optional<ScreenSize> ViewSize() override { return view_; }

  KeyReport ReadKey(bool wait) override {
    // The recording moves on only when the program waits; a poll with no key queued gets an empty
    // report.
    if (keys_.empty() && wait) TakeInput();
    if (keys_.empty()) return KeyReport();
    KeyReport key = keys_.front();
    keys_.pop_front();
    return key;
  }

  // The events up to and with the next input, as the recorded program got
  // them, the screen compared first where the recording waited there.
  void TakeInput() {
    for (; event_ < cast_.events.size(); ++event_) {
      const CastEvent& event = cast_.events[event_];
      if (event.kind == 'r') {
        view_ = ParseCastResize(event.data);
        shown_.Resize(view_);
        renderer_.Invalidate();
        keys_.push_back(ExtendedKey(scan::kResize));
        // Stepped by hand, because the return skips the loop's own increment and the resize would
        // be taken again.
        ++event_;
        return;
      }
      if (event.kind != 'i') continue;
      // Compared before the input is decoded, while last_ still shows the program's state ahead of
      // these keys.
      if (next_ < points_.size() && points_[next_].beforeEvent == event_) {
        Compare(points_[next_], next_);
        ++next_;
      }
      decoder_.Feed(event.data);
      while (auto key = decoder_.Next()) keys_.push_back(*key);
      // The recorded program waited out the rest of a lone Esc.
      if (decoder_.HasPartial())
        if (auto key = decoder_.Next(true)) keys_.push_back(*key);
      ++event_;
      if (!keys_.empty()) return;
    }
    // Not a std::exception, so a program's handler for those does not swallow it;
    // ReplayCastOnConsole catches it as the normal end.
    throw InputUsedUp{};
  }

  void Compare(const Checkpoint& point, std::size_t index) {
    // The first difference stands and later points are not even rendered; before the first Present
    // there is nothing to compare.
    if (!difference_.empty() || !last_) return;
    std::string bytes;
    renderer_.SetTerminalWidth(view_.cols);
    renderer_.Render(*last_, bytes);
    shown_.Feed(bytes);
    const std::string difference = DescribeDifference(point.screen, shown_.Grid(), "recorded", "replayed");
    if (!difference.empty()) difference_ = CheckpointName(point, index, points_.size()) + " differs\n" + difference;
  }

  const Cast& cast_;
  std::vector<Checkpoint> points_;
  // Declared before shown_, whose constructor takes its size from it.
  ScreenSize view_;
  VtermScreen shown_;
  Renderer renderer_;
  KeyDecoder decoder_;
  const ScreenState* last_ = nullptr;
  std::deque<KeyReport> keys_;
  std::size_t event_ = 0, next_ = 0;
  std::string difference_;
};

}  // namespace

std::string ReplayCastOnConsole(const Cast& cast, const std::function<void(Console&)>& program) {
  CastBackend backend(cast);
  Console console(backend, ConsoleSize::FollowView());
  try {
    program(console);
  } catch (const InputUsedUp&) {
  }
  return backend.Difference();
}

}  // namespace fieldedit::replay
