// SPDX-License-Identifier: MIT
#include "key_table.hpp"

namespace fieldedit::testing {
namespace {

// Lists the bytes that terminals send for each key together with the report the decoder must give
// for them. KeyMatrix builds the rows terminal by terminal, using shared helpers where families
// agree and writing out the rest. KeySequences takes those rows, drops the ones marked as unable
// to work, and adds forms that fit no single terminal. The matrix thus documents limits that the
// decoder tests leave out.
KeyReport X(int scanCode) { return ExtendedKey(scanCode); }
KeyReport C(int code) { return CharKey(code); }

const KeyReport kUp = X(72), kDown = X(80), kLeft = X(75), kRight = X(77), kHome = X(71), kEnd = X(79);
const KeyReport kPgUp = X(73), kPgDn = X(81), kIns = X(82), kDel = X(83), kCtrlHome = X(119), kCtrlEnd = X(117);
// Function keys count up in runs: plain ones from 59, Ctrl from 94 and Alt from 104. Ctrl F3 is
// therefore 94 + 2 = 96, and Alt F10 is 104 + 9 = 113.
const KeyReport kF1 = X(59), kCtrlF1 = X(94), kCtrlF3 = X(96), kCtrlF4 = X(97), kCtrlF5 = X(98), kCtrlF6 = X(99);
const KeyReport kCtrlF10 = X(103), kAltF10 = X(113), kAltR = X(19), kAltO = X(24);

// Keys that are the same single bytes on every terminal.
void AddControlKeys(std::vector<KeySequence>& rows, const char* terminal, const char* backspace = "\x7f") {
  // The byte for Backspace varies, 0x7f by default and 0x08 for urxvt, but both must report 8.
  rows.push_back({terminal, "Backspace", backspace, C(8)});
  rows.push_back({terminal, "Enter", "\r", C(13)});
  rows.push_back({terminal, "Tab", "\t", C(9)});
  // A control byte is the letter's low five bits: D is 0x44, which leaves 4.
  rows.push_back({terminal, "Ctrl D", "\x04", C(4)});
  rows.push_back({terminal, "Ctrl S", "\x13", C(19)});
  rows.push_back({terminal, "Ctrl E", "\x05", C(5)});
  rows.push_back({terminal, "Ctrl X", "\x18", C(24)});
}

// Home and End are parameters because xterm and VTE send letter finals for them, while tmux and
// screen send numbered tilde forms.
void AddXtermStyle(std::vector<KeySequence>& rows, const char* t, const char* home, const char* end) {
  rows.push_back({t, "Up", "\x1b[A", kUp});
  rows.push_back({t, "Down", "\x1b[B", kDown});
  rows.push_back({t, "Right", "\x1b[C", kRight});
  rows.push_back({t, "Left", "\x1b[D", kLeft});
  rows.push_back({t, "Up (application mode)", "\x1bOA", kUp});
  rows.push_back({t, "Home", home, kHome});
  rows.push_back({t, "End", end, kEnd});
  rows.push_back({t, "PgUp", "\x1b[5~", kPgUp});
  rows.push_back({t, "PgDn", "\x1b[6~", kPgDn});
  rows.push_back({t, "Ins", "\x1b[2~", kIns});
  rows.push_back({t, "Del", "\x1b[3~", kDel});
  // The second parameter is one plus the modifier bits, Shift 1, Alt 2 and Ctrl 4. So 5 means Ctrl
  // here, and 3 means Alt in the Alt F10 row.
  rows.push_back({t, "Ctrl Home", "\x1b[1;5H", kCtrlHome});
  rows.push_back({t, "Ctrl End", "\x1b[1;5F", kCtrlEnd});
  rows.push_back({t, "F1", "\x1bOP", kF1});
  rows.push_back({t, "Ctrl F1", "\x1b[1;5P", kCtrlF1});
  // A cursor position report also ends in R. The decoder has to tell this key from a reply such as
  // ESC [ 12;40R, which must give no key.
  rows.push_back({t, "Ctrl F3", "\x1b[1;5R", kCtrlF3});
  rows.push_back({t, "Ctrl F4", "\x1b[1;5S", kCtrlF4});
  rows.push_back({t, "Ctrl F5", "\x1b[15;5~", kCtrlF5});
  rows.push_back({t, "Ctrl F6", "\x1b[17;5~", kCtrlF6});
  rows.push_back({t, "Ctrl F10", "\x1b[21;5~", kCtrlF10});
  rows.push_back({t, "Alt F10", "\x1b[21;3~", kAltF10});
  rows.push_back({t, "Alt R", "\x1br", kAltR});
  rows.push_back({t, "Alt O", "\x1bo", kAltO});
  AddControlKeys(rows, t);
}

const char* kNoCtrlFKeys = "the console has no Ctrl F-keys and sends the plain F-key; no other key does this";

}  // namespace

// The order of these blocks is the order of the matrix columns, and xterm's keys, coming first,
// lead its rows. A pair of terminal and key should be unique here, since the matrix keeps just the
// last row of a pair.
std::vector<KeySequence> KeyMatrix() {
  std::vector<KeySequence> rows;
  AddXtermStyle(rows, "xterm", "\x1b[H", "\x1b[F");
  rows.push_back({"xterm", "Home (application mode)", "\x1bOH", kHome});
  rows.push_back({"xterm", "Ctrl F3 (old SS3 form)", "\x1bO5R", kCtrlF3});
  AddXtermStyle(rows, "VTE", "\x1b[H", "\x1b[F");
  AddXtermStyle(rows, "tmux", "\x1b[1~", "\x1b[4~");
  AddXtermStyle(rows, "screen", "\x1b[1~", "\x1b[4~");

  const char* u = "urxvt";
  rows.push_back({u, "Up", "\x1b[A", kUp});
  rows.push_back({u, "Down", "\x1b[B", kDown});
  rows.push_back({u, "Right", "\x1b[C", kRight});
  rows.push_back({u, "Left", "\x1b[D", kLeft});
  rows.push_back({u, "Home", "\x1b[7~", kHome});
  rows.push_back({u, "End", "\x1b[8~", kEnd});
  rows.push_back({u, "PgUp", "\x1b[5~", kPgUp});
  rows.push_back({u, "PgDn", "\x1b[6~", kPgDn});
  rows.push_back({u, "Ins", "\x1b[2~", kIns});
  rows.push_back({u, "Del", "\x1b[3~", kDel});
  // urxvt marks Ctrl by ending the sequence in ^ instead of ~, with no modifier parameter.
  rows.push_back({u, "Ctrl Home", "\x1b[7^", kCtrlHome});
  rows.push_back({u, "Ctrl End", "\x1b[8^", kCtrlEnd});
  rows.push_back({u, "F1", "\x1b[11~", kF1});
  rows.push_back({u, "Ctrl F1", "\x1b[11^", kCtrlF1});
  rows.push_back({u, "Ctrl F3", "\x1b[13^", kCtrlF3});
  rows.push_back({u, "Ctrl F4", "\x1b[14^", kCtrlF4});
  rows.push_back({u, "Ctrl F5", "\x1b[15^", kCtrlF5});
  rows.push_back({u, "Ctrl F6", "\x1b[17^", kCtrlF6});
  rows.push_back({u, "Ctrl F10", "\x1b[21^", kCtrlF10});
  // Alt is an extra ESC before the key's own sequence, so the decoder must not report the first
  // ESC as a key by itself.
  rows.push_back({u, "Alt F10", "\x1b\x1b[21~", kAltF10});
  rows.push_back({u, "Alt R", "\x1br", kAltR});
  rows.push_back({u, "Alt O", "\x1bo", kAltO});
  // The lower-case final marks Ctrl: ESC O d is Ctrl Left, whereas ESC O D is plain Left.
  rows.push_back({u, "Ctrl Left", "\x1bOd", X(115)});
  AddControlKeys(rows, u, "\x08");

  const char* l = "Linux console";
  rows.push_back({l, "Up", "\x1b[A", kUp});
  rows.push_back({l, "Down", "\x1b[B", kDown});
  rows.push_back({l, "Right", "\x1b[C", kRight});
  rows.push_back({l, "Left", "\x1b[D", kLeft});
  rows.push_back({l, "Home", "\x1b[1~", kHome});
  rows.push_back({l, "End", "\x1b[4~", kEnd});
  rows.push_back({l, "PgUp", "\x1b[5~", kPgUp});
  rows.push_back({l, "PgDn", "\x1b[6~", kPgDn});
  rows.push_back({l, "Ins", "\x1b[2~", kIns});
  rows.push_back({l, "Del", "\x1b[3~", kDel});
  // The second bracket is part of the sequence, so the decoder must not take it for the final byte
  // and deliver A as a typed letter.
  rows.push_back({l, "F1", "\x1b[[A", kF1});
  rows.push_back({l, "F5", "\x1b[[E", X(63)});
  rows.push_back({l, "Alt R", "\x1br", kAltR});
  rows.push_back({l, "Alt O", "\x1bo", kAltO});
  // For a key that cannot work, the row holds the report that really arrives, here plain Home, and
  // a reason that becomes the note in the matrix.
  rows.push_back({l, "Ctrl Home", "\x1b[1~", kHome,
                  "sends plain Home; Home goes to the first non-blank character, Left the rest of the way"});
  rows.push_back({l, "Ctrl End", "\x1b[4~", kEnd,
                  "sends plain End; End goes just after the last non-blank character, Right the rest of the way"});
  rows.push_back({l, "Ctrl F3", "\x1b[[C", X(61), "sends plain F3; clear a field with Home and Del"});
  rows.push_back({l, "Ctrl F4", "\x1b[[D", X(62), kNoCtrlFKeys});
  rows.push_back({l, "Ctrl F5", "\x1b[[E", X(63), kNoCtrlFKeys});
  rows.push_back({l, "Ctrl F6", "\x1b[17~", X(64), kNoCtrlFKeys});
  rows.push_back({l, "Ctrl F10", "\x1b[21~", X(68), "sends F10; end with Enter on the last field (PgDn, Enter)"});
  AddControlKeys(rows, l);

  const char* p = "PuTTY";
  rows.push_back({p, "Up", "\x1b[A", kUp});
  rows.push_back({p, "Down", "\x1b[B", kDown});
  rows.push_back({p, "Right", "\x1b[C", kRight});
  rows.push_back({p, "Left", "\x1b[D", kLeft});
  rows.push_back({p, "Home", "\x1b[1~", kHome});
  rows.push_back({p, "End", "\x1b[4~", kEnd});
  rows.push_back({p, "PgUp", "\x1b[5~", kPgUp});
  rows.push_back({p, "PgDn", "\x1b[6~", kPgDn});
  rows.push_back({p, "Ins", "\x1b[2~", kIns});
  rows.push_back({p, "Del", "\x1b[3~", kDel});
  rows.push_back({p, "F1", "\x1b[11~", kF1});
  rows.push_back({p, "Alt R", "\x1br", kAltR});
  rows.push_back({p, "Alt O", "\x1bo", kAltO});
  rows.push_back({p, "Ctrl Home", "\x1b[1~", kHome, "sends plain Home in the default keyboard mode; Home, then Left"});
  rows.push_back(
      {p, "Ctrl F3", "\x1b[13~", X(61), "default mode sends F3; choose Xterm R6 function keys for Ctrl F-keys"});
  rows.push_back({p, "Ctrl F10", "\x1b[21~", X(68), "sends F10; end with Enter on the last field (PgDn, Enter)"});
  // The key name differs from the default-mode row above, so both get a line of their own in the
  // matrix.
  rows.push_back({p, "Ctrl F3 (Xterm R6 keys)", "\x1b[1;5R", kCtrlF3});
  AddControlKeys(rows, p);

  const char* k = "kitty protocol";
  // Esc arrives as its code 27 in a complete sequence, so unlike a lone ESC byte it needs no wait
  // for the end of the burst.
  rows.push_back({k, "Esc", "\x1b[27u", C(27)});
  rows.push_back({k, "Up", "\x1b[A", kUp});
  rows.push_back({k, "Home", "\x1b[H", kHome});
  rows.push_back({k, "Ctrl Home", "\x1b[1;5H", kCtrlHome});
  rows.push_back({k, "Ctrl End", "\x1b[1;5F", kCtrlEnd});
  rows.push_back({k, "F1", "\x1bOP", kF1});
  rows.push_back({k, "Ctrl F1", "\x1b[1;5P", kCtrlF1});
  // This form of F3 ends in a tilde, which keeps it apart from cursor position reports.
  rows.push_back({k, "Ctrl F3", "\x1b[13;5~", kCtrlF3});
  rows.push_back({k, "Ctrl F5", "\x1b[15;5~", kCtrlF5});
  rows.push_back({k, "Ctrl F10", "\x1b[21;5~", kCtrlF10});
  rows.push_back({k, "Alt F10", "\x1b[21;3~", kAltF10});
  // The first number is the character code, 100 for d, and 5 means Ctrl, so the report must be the
  // control code 4. Alt R below has 3 and must give an extended key instead.
  rows.push_back({k, "Ctrl D", "\x1b[100;5u", C(4)});
  rows.push_back({k, "Ctrl S", "\x1b[115;5u", C(19)});
  rows.push_back({k, "Ctrl X", "\x1b[120;5u", C(24)});
  rows.push_back({k, "Alt R", "\x1b[114;3u", kAltR});
  rows.push_back({k, "Alt O", "\x1b[111;3u", kAltO});
  rows.push_back({k, "Shift Tab", "\x1b[9;2u", X(15)});
  rows.push_back({k, "Enter", "\r", C(13)});
  rows.push_back({k, "Backspace", "\x7f", C(8)});
  return rows;
}

std::vector<KeySequence> KeySequences() {
  std::vector<KeySequence> rows;
  // An empty reason marks a working key. Rows with a reason are left out because they record a
  // plain key under the name of the one pressed.
  for (auto& row : KeyMatrix())
    if (*row.cannot == '\0') rows.push_back(row);
  // Sequences that belong to no single family.
  rows.push_back({"any", "Esc (lone)", "\x1b", C(27)});
  // Built by count, because a string made from a literal would stop at the zero byte and come out
  // empty.
  rows.push_back({"any", "Ctrl Space", std::string(1, '\0'), X(3)});
  rows.push_back({"any", "Shift Tab", "\x1b[Z", X(15)});
  // Here 27 is a fixed prefix, 5 the modifier and 100 the character d, so the order differs from
  // the kitty form.
  rows.push_back({"any", "modifyOtherKeys Ctrl D", "\x1b[27;5;100~", C(4)});
  rows.push_back({"any", "keypad Enter", "\x1bOM", C(13)});
  rows.push_back({"any", "Alt Backspace", "\x1b\x7f", X(14)});
  // The literal is split because a hex escape takes every hex digit that follows, and the 1 would
  // become part of it.
  rows.push_back({"any", "Alt 1",
                  "\x1b"
                  "1",
                  X(120)});
  rows.push_back({"any", "Shift F1", "\x1b[1;2P", X(84)});
  rows.push_back({"any", "Alt F1", "\x1b[1;3P", X(104)});
  rows.push_back({"any", "F12", "\x1b[24~", X(134)});
  // 7 is 1 + 2 + 4, Alt and Ctrl together.
  rows.push_back({"any", "Ctrl Alt Del", "\x1b[3;7~", X(163)});
  // In keypad-transmit mode, which the driver sets up: the cursor keys as SS3
  // (checked in xterm 379, st 0.9, tmux 3.3a and screen 4.9).
  const char* kx = "keypad mode";
  rows.push_back({kx, "Up", "\x1bOA", kUp});
  rows.push_back({kx, "Down", "\x1bOB", kDown});
  rows.push_back({kx, "Right", "\x1bOC", kRight});
  rows.push_back({kx, "Left", "\x1bOD", kLeft});
  rows.push_back({kx, "End", "\x1bOF", kEnd});
  // The final letter is the keypad character plus 0x40: 7 is 0x37 and w is 0x77, and likewise
  // minus is 0x2d and m is 0x6d.
  rows.push_back({kx, "keypad 7", "\x1bOw", C('7')});
  rows.push_back({kx, "keypad minus", "\x1bOm", C('-')});
  // st sends the standard forms only in keypad-transmit mode (outside it Ins
  // is ESC [ 4 h and Del ESC [ P, checked in st 0.9).
  const char* st = "st (keypad mode)";
  rows.push_back({st, "Ins", "\x1b[2~", kIns});
  rows.push_back({st, "Del", "\x1b[3~", kDel});
  rows.push_back({st, "Home", "\x1b[1~", kHome});
  rows.push_back({st, "End", "\x1b[4~", kEnd});
  rows.push_back({st, "Ctrl End", "\x1b[1;5F", kCtrlEnd});
  // Shift makes no difference to the report, which is 83 as for plain Del.
  rows.push_back({st, "Shift Del", "\x1b[3;2~", X(83)});
  return rows;
}

}  // namespace fieldedit::testing
