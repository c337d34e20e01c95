// SPDX-License-Identifier: MIT
#pragma once
// Testing one's own forms on a MemoryConsole: read what a field and the
// message row show, and give a running form its keys in a script with named
// points (a text on the screen, the cursor in a field) where checks run,
// instead of counting the keys still pending by hand.
//
//   MemoryConsole mem;
//   ScriptedKeys keys(mem);
//   keys.Type("12").Press(Key::Extended(scan::kDown))
//       .WhenShown("four digits", [&] { EXPECT_EQ(MessageOnScreen(mem.GetConsole(), form), "PIN: four digits"); })
//       .Type("34\r")
//       .WhenInField(form, 1, [&] { EXPECT_EQ(FieldTextOnScreen(mem.GetConsole(), form, 0), "1234"); });
//   RunForm(mem.GetConsole(), form);
//   EXPECT_EQ(keys.Missed(), std::vector<std::string>{});
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// What the screen shows in the form's field (its mask, for a masked field),
// as UTF-8 without trailing spaces.
std::string FieldTextOnScreen(const Console& console, const Form& form, int field);

// What the form's message area shows (columns messageFirst..messageLast of
// its message row), as UTF-8 without trailing spaces; empty for a form
// without one.
std::string MessageOnScreen(const Console& console, const Form& form);

// Whether the screen shows the text (UTF-8) within one of its rows.
bool ScreenShows(const Console& console, const std::string& text);

// Keys and named points for whatever runs on the console next. The script
// holds the console's key-wait hook while it lives and hands out one key at
// each wait. A point is tested at each wait once every key written before it
// has been read, and its check runs at the first wait where it holds; points
// run in the order written, and the keys after one still waiting go on being
// given. When the keys run out, the console's fallback key follows (Ctrl F10
// ends a form).
class ScriptedKeys {
 public:
  explicit ScriptedKeys(MemoryConsole& mem);
  ~ScriptedKeys();
  ScriptedKeys(const ScriptedKeys&) = delete;
  ScriptedKeys& operator=(const ScriptedKeys&) = delete;

  // Each character as its key (UTF-8 in; a line end is Enter). A character
  // code page 437 lacks throws DescriptionError.
  ScriptedKeys& Type(const std::string& utf8);
  ScriptedKeys& Press(const Key& key);
  // The view changes to this size when the routine reads that far, as a
  // terminal window resized by the user does (the console, if it follows
  // the view, lays itself out again and the key wait reports the resize).
  ScriptedKeys& Resize(ScreenSize size);
  // A point: the screen shows the text (UTF-8).
  ScriptedKeys& WhenShown(const std::string& text, std::function<void()> check);
  // A point: the cursor stands in field `field` of the form.
  ScriptedKeys& WhenInField(const Form& form, int field, std::function<void()> check);

  // The points never reached, by name ("shown \"PIN\"", "in field 2").
  std::vector<std::string> Missed() const;

 private:
  struct Step {
    KeyReport key;                              // a key, or empty for a point
    std::string name;                           // a point's name
    std::function<bool(const Console&)> holds;  // a point's condition
    std::function<void()> check;
    std::optional<ScreenSize> resize{};  // for a resize step (key is the resize report)
  };
  void OnKeyWait();

  MemoryConsole& mem_;
  std::deque<Step> steps_;
};

}  // namespace fieldedit

FIELDEDIT_API_END
