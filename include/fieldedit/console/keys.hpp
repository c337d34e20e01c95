// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>
#include <vector>
// PC key reports: a character key reports its code; an extended key reports
// NUL followed by its PC scan code.
#include <optional>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

inline KeyReport ExtendedKey(int scanCode) { return KeyReport{'\0', static_cast<char>(scanCode)}; }
inline KeyReport CharKey(int code) { return KeyReport(1, static_cast<char>(code)); }

// Scan codes of the extended keys, as a PC keyboard reports them.
namespace scan {
inline constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67;
inline constexpr int kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr int kShiftF1 = 84, kShiftF2 = 85, kShiftF3 = 86, kShiftF4 = 87, kShiftF5 = 88, kShiftF6 = 89;
inline constexpr int kShiftF7 = 90, kShiftF8 = 91, kShiftF9 = 92, kShiftF10 = 93, kShiftF11 = 135, kShiftF12 = 136;
inline constexpr int kCtrlF1 = 94, kCtrlF2 = 95, kCtrlF3 = 96, kCtrlF4 = 97, kCtrlF5 = 98, kCtrlF6 = 99;
inline constexpr int kCtrlF7 = 100, kCtrlF8 = 101, kCtrlF9 = 102, kCtrlF10 = 103, kCtrlF11 = 137, kCtrlF12 = 138;
inline constexpr int kAltF1 = 104, kAltF2 = 105, kAltF3 = 106, kAltF4 = 107, kAltF5 = 108, kAltF6 = 109;
inline constexpr int kAltF7 = 110, kAltF8 = 111, kAltF9 = 112, kAltF10 = 113, kAltF11 = 139, kAltF12 = 140;

inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kCtrlHome = 119, kCtrlUp = 141, kCtrlPgUp = 132, kCtrlLeft = 115, kCtrlRight = 116;
inline constexpr int kCtrlEnd = 117, kCtrlDown = 145, kCtrlPgDn = 118, kCtrlIns = 146, kCtrlDel = 147;
inline constexpr int kAltHome = 151, kAltUp = 152, kAltPgUp = 153, kAltLeft = 155, kAltRight = 157;
inline constexpr int kAltEnd = 159, kAltDown = 160, kAltPgDn = 161, kAltIns = 162, kAltDel = 163;

inline constexpr int kCtrlAt = 3;  // Ctrl @ (Ctrl 2, Ctrl Space): the NUL character
inline constexpr int kAltBackspace = 14, kShiftTab = 15, kAltEnter = 28;
inline constexpr int kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21, kAltU = 22, kAltI = 23;
inline constexpr int kAltO = 24, kAltP = 25, kAltA = 30, kAltS = 31, kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35;
inline constexpr int kAltJ = 36, kAltK = 37, kAltL = 38, kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48;
inline constexpr int kAltN = 49, kAltM = 50;
inline constexpr int kAlt1 = 120, kAlt2 = 121, kAlt3 = 122, kAlt4 = 123, kAlt5 = 124, kAlt6 = 125, kAlt7 = 126;
inline constexpr int kAlt8 = 127, kAlt9 = 128, kAlt0 = 129, kAltMinus = 130, kAltEquals = 131;
// Not a key: the screen of a console that follows its view changed size. No
// PC key has this code.
inline constexpr int kResize = 254;
// Not a PC key: a character was typed that code page 437 lacks (say €).
// Forms refuse it with a beep; FieldEditor ignores it, as any key it lacks.
inline constexpr int kLacksGlyph = 255;
}  // namespace scan

inline bool IsResizeReport(const KeyReport& report) { return report == ExtendedKey(scan::kResize); }

// The reports a keyboard gives for typing a UTF-8 text, a code point at a
// time: ASCII and a character of code page 437's codes 128..255 as its code,
// any other as its UTF-8 (☺ too: code 1 is Ctrl A). Bytes
// that are not UTF-8 throw DescriptionError naming the "typed text".
std::vector<KeyReport> TypedReports(std::string_view utf8);

// The scan code of Alt with a letter a..z (either case), 0 when not a letter.
int AltLetterScan(char letter);

// Whether some keyboard source reports an extended key with this scan code.
bool KeyboardReportsScanCode(int scanCode);

// Modifier bits, as xterm's parameter (less one) and the kitty protocol give
// them; every keyboard source speaks these.
namespace modifier {
inline constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;
}  // namespace modifier

// The keys whose scan code depends on Shift, Ctrl and Alt.
enum class NamedKey {
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  None
};

// The report of a named key with modifiers (Alt or Meta before Ctrl before
// Shift); none for NamedKey::None.
std::optional<KeyReport> NamedKeyReport(NamedKey key, int modifiers);
// The report of a character code with modifiers: Alt letters, digits, minus
// and equals, Alt Enter and Alt Backspace, Shift Tab, Ctrl letters and Ctrl @;
// none for a combination a PC keyboard cannot report.
std::optional<KeyReport> CharacterKeyReport(int code, int modifiers);
// A named key's report with Alt added; any other report as it is.
std::optional<KeyReport> WithAlt(const std::optional<KeyReport>& report);

}  // namespace fieldedit

FIELDEDIT_API_END
