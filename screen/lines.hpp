// SPDX-License-Identifier: MIT
#pragma once
// Windows and lists in the plain-line mode. A list is its own session run
// through LineList, so what it chooses and gives back is the screen mode's.
#include <optional>
#include <string>
#include <vector>

#include <fieldedit/console/key.hpp>
#include <fieldedit/console/plain_lines.hpp>
#include <fieldedit/screen/list_window.hpp>

namespace fieldedit {

// The window's lines (trailing spaces dropped), then "Press Enter to go
// on: "; the key is Enter for an empty line, the line's first character for
// another, Esc at the end of input.
Key ShowWindowOnLines(LineChannel& lines, const std::vector<std::string>& text);

// The window's lines, then the choices named; reads until a line names one
// (a character, in either case where only one case is a choice; "Enter" for
// an empty line). The end of input is Esc where that is a choice, else the
// last choice (as a key no one pressed, the one that usually says no).
Key AskWindowOnLines(LineChannel& lines, const std::vector<std::string>& text, const std::vector<Key>& choices);

// What the line mode asks of the list's session. Items count from 0.
class LineList {
 public:
  virtual void Highlight(int item) = 0;
  virtual void MarkHighlighted() = 0;  // as Space: a radio list's one mark, a check list's toggle
  virtual bool Marked(int item) const = 0;
  // The item the typed character (the text's first) jumps to in the screen
  // mode, if any.
  virtual std::optional<int> ItemStartingWith(const std::string& typed) const = 0;
  virtual ListResult Finish(bool cancelled) = 0;

 protected:
  ~LineList() = default;
};

// Numbered items with their marks; a menu or radio list takes a number or a
// tag's first character (the next item with it after the highlighted one)
// and ends, an empty line taking the highlighted item (a radio list: its
// marks as they are); a check list toggles the items its numbers or
// characters name and ends on an empty line. The end of input cancels.
ListResult RunListOnLines(LineChannel& lines, const ListWindow& list, LineList& session);

}  // namespace fieldedit
