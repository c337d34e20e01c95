#pragma once
// PC key reports: a character key reports its code; an extended key reports
// NUL followed by its PC scan code.
#include <fieldedit/console/console.hpp>

namespace fieldedit {

inline KeyReport ExtendedKey(int scanCode) { return KeyReport{'\0', static_cast<char>(scanCode)}; }
inline KeyReport CharKey(int code) { return KeyReport(1, static_cast<char>(code)); }

// Scan codes of the extended keys.
namespace scan {
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kShiftF1 = 84;  // Shift F1..F10 are 84..93
inline constexpr int kCtrlF1 = 94;   // Ctrl F1..F10 are 94..103
inline constexpr int kCtrlF3 = 96, kCtrlF4 = 97, kCtrlF5 = 98, kCtrlF6 = 99, kCtrlF10 = 103;
inline constexpr int kAltF1 = 104;  // Alt F1..F10 are 104..113
inline constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
inline constexpr int kCtrlHome = 119, kCtrlPgUp = 132;
inline constexpr int kAlt1 = 120;  // Alt 1..9, 0 are 120..129
inline constexpr int kF11 = 133, kF12 = 134, kShiftF11 = 135, kShiftF12 = 136;
inline constexpr int kCtrlF11 = 137, kCtrlF12 = 138, kAltF11 = 139, kAltF12 = 140;
inline constexpr int kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
inline constexpr int kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155;
inline constexpr int kAltRight = 157, kAltEnd = 159, kAltDown = 160, kAltPgDn = 161;
inline constexpr int kAltIns = 162, kAltDel = 163;
inline constexpr int kShiftTab = 15;
}  // namespace scan

// The scan code of Alt with a letter a..z (either case), 0 when not a letter.
int AltLetterScan(char letter);

}  // namespace fieldedit
