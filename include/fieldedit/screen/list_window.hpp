// SPDX-License-Identifier: MIT
#pragma once
// List windows as values, on the window engine of ShowWindow: pick one item
// (a menu), one of many shown as radio buttons, or several (a check list).
// The window saves what it covers, shows a title, lines of text and the
// items, scrolls a list longer than its rows, and puts every cell back.
//
// Keys: Up and Down move the highlight, PgUp and PgDn by a page, Home and End
// to the first and last item; a character jumps to the next item whose tag
// starts with it (either case); Space marks the highlighted item (a radio
// list: that one only; a check list: toggles it); Enter accepts; Esc cancels.
// Keys with no meaning beep. The cursor (hidden) stands on the highlighted
// item, where screen readers look for it.
#include <functional>
#include <string>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/types.hpp>
#include <fieldedit/screen/window.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

enum class ListKind {
  Menu,   // pick one: Enter takes the highlighted item
  Radio,  // pick one of many: "(*)" marks the one chosen
  Check,  // pick several: "[X]" marks each chosen
};

// What a list's key hook makes of a key.
enum class ListKeyAnswer {
  Default,  // the list takes the key as it would without the hook
  Taken,    // the hook took it; the list shows its highlight again
  Accept,   // the list ends as on Enter
  Cancel,   // the list ends as on Esc
};

struct ListItem {
  std::string tag{};   // UTF-8; shown first, the item's id and what a typed character jumps by
  std::string text{};  // UTF-8; shown after the tags, in a column of its own
  bool marked = false; // chosen at the start (Radio and Check; at most one in a radio list)
};

// Every member has a default member initialiser (designated initialisers
// compile without -Wmissing-field-initializers warnings).
struct ListWindow {
  ListKind kind = ListKind::Menu;
  std::string title{};              // UTF-8; on the top edge of the frame, centred
  std::vector<std::string> text{};  // UTF-8; lines above the list (a blank row follows them)
  std::vector<ListItem> items{};
  int current = 0;    // the item highlighted at the start (index into items)
  int listRows = 0;   // rows the list takes; 0: every item, as far as the screen holds them
  // The window's rectangle, frame included; all 0: sized to fit the console's
  // screen and centred on it (again after each resize of a console that
  // follows its view).
  int top = 0, bottom = 0, left = 0, right = 0;
  // With the rectangle all 0, a drop-down for the cell at nearRow, nearCol
  // (both 0: none): the window sized to fit opens on the rows under it (over
  // them where the screen has no room below; centred where neither fits),
  // its items (after the marks) starting in the cell's column as far as the
  // screen allows.
  int nearRow = 0, nearCol = 0;
  Colours colours{0, 7};           // the window, its text and its items
  Colours highlightColours{15, 1}; // the highlighted item
  bool escCancels = true;          // false: Esc beeps like a key with no meaning
  bool showTags = true;            // false: only the texts show, and a typed character jumps by them
  // Rows kept blank under the list, inside the frame, for the caller to draw
  // in (a row of buttons); a window sized to fit grows by them.
  int footRows = 0;
  int footWidth = 0;  // columns inside the frame the foot rows need (a window sized to fit is that wide at least)
  // Called after the window is painted (at the start and after each resize)
  // with its rectangle where it is now, to draw the foot rows.
  std::function<void(const Window& placed)> paintHook{};
  // Called with each key before the list takes it (a resize is no key). The
  // hook may read keys itself (buttons that take the focus) and beeps at a
  // key it refuses.
  std::function<ListKeyAnswer(const Key& key)> keyHook{};
};

struct ListResult {
  bool cancelled = false;         // Esc
  int current = 0;                // the item highlighted at the end
  std::vector<int> chosen{};      // Menu: the highlighted item; Radio: the marked one (if any); Check: every
                                  // marked one, in list order; empty when cancelled
  std::vector<std::string> tags{};  // the tags of the chosen items (UTF-8)
};

// Throws DescriptionError, before anything is drawn, for a list it cannot
// show: no items; current out of range; more than one item marked in a radio
// list; a text the code page lacks a character of; a rectangle that is not
// all 0 and not on the screen, or too small for the text and one list row;
// listRows below 0; colours out of range; nearRow and nearCol not both 0 and
// not a cell of the screen. The screen is 80 x 25 unless given.
void CheckListWindow(const ListWindow& list, ScreenSize screen = {});

// Shows the list until Enter or Esc and returns what was chosen. On a console
// that follows its view the list stays open across resizes, laid out again
// (a centred one centred again), and the console never gets smaller than it.
ListResult RunList(Console& console, const ListWindow& list);

}  // namespace fieldedit

FIELDEDIT_API_END
