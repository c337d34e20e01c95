// SPDX-License-Identifier: MIT
#include "focus_scenes.hpp"

#include <fieldedit/console/keys.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/list_window.hpp>
#include <fieldedit/screen/window.hpp>

namespace fieldedit::testing {
namespace {

// Supplies a table of scripted waits that other code replays, in memory or in a terminal. Small
// builders make a fresh form, list or window for each run, and every table entry pairs a callable
// that shows one of them with the keys to feed it and the cursor cells expected. Callers clear the
// screen, run the callable, and compare the cursor before each key is sent.
constexpr int kEnter = 13, kSpace = 32;

// The tests' byte limit for moving between fields counts these lengths, 8 and 6.
Form Address() {
  Form form;
  form.fields = {Field{.row = 5, .col = 10, .length = 8, .text = "Main"}, Field{.row = 7, .col = 20, .length = 6}};
  return form;
}

// Rows 4..10, columns 30..50: the list's rows from row 5, its items from column 32.
ListWindow Colours(ListKind kind) {
  // The frame leaves rows 5..9 for seven items, so End has to scroll: item 6 lands on row 9.
  // Counting from 0, item 1 starts on row 6. Columns 31..49 give the 19 cells the redraw limits
  // assume.
  return ListWindow{.kind = kind,
                    .title = "Colours",
                    .items = {{"red", "warm"},
                              {"green", "calm"},
                              {"blue", "cold"},
                              {"grey", "dull"},
                              {"white", "bright"},
                              {"black", "dark"},
                              {"pink", "soft"}},
                    .current = 1,
                    .listRows = 5,
                    .top = 4,
                    .bottom = 10,
                    .left = 30,
                    .right = 50};
}

// The frame moves the expected cursor from row 12 to row 13.
Window Notice(bool framed) {
  return Window{
      .top = 12, .bottom = 15, .left = 20, .right = 60, .lines = {"", " Saved.", " Press a key."}, .framed = framed};
}

}  // namespace

void ClearForScenes(Console& console) {
  console.SetColours(7, 0);
  console.ClearScreen();
}

// Keep keys and cursor equally long, since tests index both by wait. Tests also pick scenes 0 to 3
// by position, so add new ones at the end.
const std::vector<FocusScene>& FocusScenes() {
  static const std::vector<FocusScene> scenes = {
      {"form: the caret, after typing, in the next field",
       [](Console& console) { RunForm(console, Address()); },
       {CharKey('a'), CharKey('b'), CharKey(kEnter), CharKey(kEnter)},
       {{5, 10}, {5, 11}, {5, 12}, {7, 20}}},
      {"menu: the highlighted item's first cell, after Down and End (scrolled)",
       [](Console& console) { RunList(console, Colours(ListKind::Menu)); },
       {ExtendedKey(scan::kDown), ExtendedKey(scan::kEnd), CharKey(kEnter)},
       {{6, 32}, {7, 32}, {9, 32}}},
      {"radio list: the mark's cell, after Space and Up",
       [](Console& console) { RunList(console, Colours(ListKind::Radio)); },
       {CharKey(kSpace), ExtendedKey(scan::kUp), CharKey(kEnter)},
       {{6, 33}, {6, 33}, {5, 33}}},
      {"check list: the mark's cell, after a hot key and Home",
       [](Console& console) { RunList(console, Colours(ListKind::Check)); },
       {CharKey('w'), ExtendedKey(scan::kHome), CharKey(kEnter)},
       {{6, 33}, {9, 33}, {5, 33}}},
      {"framed window: its first line under the frame",
       [](Console& console) { ShowWindow(console, Notice(true)); },
       {CharKey(kSpace)},
       {{13, 21}}},
      {"window without a frame: its first line",
       [](Console& console) { ShowWindow(console, Notice(false)); },
       {CharKey(kSpace)},
       {{12, 21}}},
      {"window asking for one of some keys: its first line",
       [](Console& console) { AskWindow(console, Notice(true), {Key::Char('q')}); },
       {CharKey('x'), CharKey('q')},
       {{13, 21}, {13, 21}}},
      {"yes/no question: the answer's cell after (Y/N)",
       [](Console& console) { AskYesNo(console, "Save the file?"); },
       {CharKey('n')},
       {{13, 51}}},
  };
  return scenes;
}

}  // namespace fieldedit::testing
