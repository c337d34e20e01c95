// SPDX-License-Identifier: MIT
#include <fieldedit/console/keys.hpp>

#include <array>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/utf8.hpp>

namespace fieldedit {
namespace {

using namespace modifier;

// Maps keys with their modifiers to PC key reports: one byte for a character, a scan code for an
// extended key, or UTF-8 bytes for typed text that has no such code. NamedKeyReport, WithAlt and
// the set of reported codes all read the kScanCodes rows, so a changed row shows in all three.
// CharacterKeyReport covers character keys with modifiers, and TypedReports covers plain text. An
// empty optional means that the combination has no report.
struct ScanCodes {
  int plain, shift, ctrl, alt;
};

// Indexed by NamedKey: one row per key, in the enum's order.
constexpr std::array<ScanCodes, static_cast<std::size_t>(NamedKey::None)> kScanCodes = {{
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kPgUp, scan::kPgUp, scan::kCtrlPgUp, scan::kAltPgUp},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kPgDn, scan::kPgDn, scan::kCtrlPgDn, scan::kAltPgDn},
    {scan::kIns, scan::kIns, scan::kCtrlIns, scan::kAltIns},
    {scan::kDel, scan::kDel, scan::kCtrlDel, scan::kAltDel},
    {scan::kF1, scan::kShiftF1, scan::kCtrlF1, scan::kAltF1},
    {scan::kF2, scan::kShiftF2, scan::kCtrlF2, scan::kAltF2},
    {scan::kF3, scan::kShiftF3, scan::kCtrlF3, scan::kAltF3},
    {scan::kF4, scan::kShiftF4, scan::kCtrlF4, scan::kAltF4},
    {scan::kF5, scan::kShiftF5, scan::kCtrlF5, scan::kAltF5},
    {scan::kF6, scan::kShiftF6, scan::kCtrlF6, scan::kAltF6},
    {scan::kF7, scan::kShiftF7, scan::kCtrlF7, scan::kAltF7},
    {scan::kF8, scan::kShiftF8, scan::kCtrlF8, scan::kAltF8},
    {scan::kF9, scan::kShiftF9, scan::kCtrlF9, scan::kAltF9},
    {scan::kF10, scan::kShiftF10, scan::kCtrlF10, scan::kAltF10},
    {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
}};
// A row left out would be zero-filled, not refused.
static_assert(kScanCodes.back().plain == scan::kF12, "a row for every named key");

constexpr std::array<int, 10> kAltDigits = {scan::kAlt0, scan::kAlt1, scan::kAlt2, scan::kAlt3, scan::kAlt4,
                                            scan::kAlt5, scan::kAlt6, scan::kAlt7, scan::kAlt8, scan::kAlt9};

// Every scan code some keyboard source reports: the named keys with their
// modifiers, the Alt letters, digits, minus and equals, and the few others.
std::array<bool, 256> ReportedScanCodes() {
  // The braces set every entry to false, so only marked codes count; a code marked twice, such as
  // Home in its plain and shift columns, does no harm.
  std::array<bool, 256> reported{};
  auto mark = [&](int code) { reported[static_cast<std::size_t>(code)] = true; };
  for (const ScanCodes& codes : kScanCodes)
    for (const int code : {codes.plain, codes.shift, codes.ctrl, codes.alt}) mark(code);
  for (char letter = 'a'; letter <= 'z'; ++letter) mark(AltLetterScan(letter));
  for (const int code : kAltDigits) mark(code);
  for (const int code : {scan::kAltMinus, scan::kAltEquals, scan::kCtrlAt, scan::kAltBackspace, scan::kShiftTab,
                         scan::kAltEnter})
    mark(code);
  return reported;
}

}  // namespace

bool KeyboardReportsScanCode(int scanCode) {
  static const std::array<bool, 256> reported = ReportedScanCodes();
  // The range test must come before the index: -1 or 256 gives false instead of reading outside
  // the 256 entries.
  return scanCode >= 0 && scanCode <= 255 && reported[static_cast<std::size_t>(scanCode)];
}

int AltLetterScan(char letter) {
  using namespace scan;
  static constexpr int kScan[26] = {kAltA, kAltB, kAltC, kAltD, kAltE, kAltF, kAltG, kAltH, kAltI,
                                    kAltJ, kAltK, kAltL, kAltM, kAltN, kAltO, kAltP, kAltQ, kAltR,
                                    kAltS, kAltT, kAltU, kAltV, kAltW, kAltX, kAltY, kAltZ};
  if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
  return 0;
}

std::optional<KeyReport> NamedKeyReport(NamedKey key, int modifiers) {
  // None is also the table's size, so as an index it would be one row past the end.
  if (key == NamedKey::None) return std::nullopt;
  const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(key)];
  int scan = codes.plain;
  // One column is picked, with Alt or Meta before Ctrl and Ctrl before Shift: Ctrl+Alt+F1 gives
  // the Alt F1 code.
  if (modifiers & (kAlt | kMeta))
    scan = codes.alt;
  else if (modifiers & kCtrl)
    scan = codes.ctrl;
  else if (modifiers & kShift)
    scan = codes.shift;
  return ExtendedKey(scan);
}

// The report for a character with modifiers, as the kitty protocol and
// xterm's modifyOtherKeys send it.
std::optional<KeyReport> CharacterKeyReport(int code, int modifiers) {
  const bool alt = modifiers & (kAlt | kMeta), ctrl = modifiers & kCtrl, shift = modifiers & kShift;
  switch (code) {
    case 27: return CharKey(27);
    case 13: return alt ? ExtendedKey(scan::kAltEnter) : CharKey(13);
    case 9: return shift ? ExtendedKey(scan::kShiftTab) : CharKey(9);
    case 8:
    case 127: return alt ? ExtendedKey(scan::kAltBackspace) : CharKey(8);
    default: break;
  }
  // What is left must be printable ASCII, 32..126; other control codes and anything above have no
  // report, which also keeps the cast to char in range.
  if (code < 32 || code > 126) return std::nullopt;
  const char ch = static_cast<char>(code);
  if (alt) {
    // AltLetterScan gives 0 for a character that is no letter, which lets the tests below have
    // their turn.
    if (const int s = AltLetterScan(ch)) return ExtendedKey(s);
    if (ch >= '0' && ch <= '9') return ExtendedKey(kAltDigits[static_cast<std::size_t>(ch - '0')]);
    if (ch == '-') return ExtendedKey(scan::kAltMinus);
    if (ch == '=') return ExtendedKey(scan::kAltEquals);
    return std::nullopt;
  }
  if (ctrl) {
    if (ch >= 'a' && ch <= 'z') return CharKey(ch - 'a' + 1);
    if (ch >= 'A' && ch <= 'Z') return CharKey(ch - 'A' + 1);
    // The five characters from [ to _ carry on after the letters: [ gives 27, the code of Esc, and
    // _ gives 95 - 91 + 27 = 31.
    if (ch >= '[' && ch <= '_') return CharKey(ch - '[' + 27);
    if (ch == ' ' || ch == '@' || ch == '2') return ExtendedKey(scan::kCtrlAt);
    return std::nullopt;
  }
  // Only small letters are raised here; a shifted digit or sign is passed on with the code it came
  // with.
  if (shift && ch >= 'a' && ch <= 'z') return CharKey(ch - 'a' + 'A');
  return CharKey(code);
}

std::optional<KeyReport> WithAlt(const std::optional<KeyReport>& report) {
  if (!report || report->size() != 2) return report;
  const int s = static_cast<unsigned char>((*report)[1]);
  // Finds the row from its code: F1, Shift F1 and Ctrl F1 all become Alt F1, and a code in none of
  // these three columns comes back unchanged.
  for (const ScanCodes& codes : kScanCodes)
    if (codes.plain == s || codes.shift == s || codes.ctrl == s) return ExtendedKey(codes.alt);
  return report;
}

std::vector<KeyReport> TypedReports(std::string_view utf8) {
  CheckUtf8(utf8, "typed text", -1, "text");
  std::vector<KeyReport> reports;
  for (std::size_t at = 0; at < utf8.size();) {
    // The dereference relies on the check above, as DecodeUtf8 gives nothing for malformed or
    // cut-off text.
    const Utf8Decoded decoded = *DecodeUtf8(utf8.substr(at));
    // A glyph of codes 1..31 (☺) is no key of its own code, which is a control key.
    const int code = decoded.codePoint < 0x80 ? static_cast<int>(decoded.codePoint) : Cp437CodeOf(decoded.codePoint);
    // ASCII and codes from 128 up go out as one byte, the rest as their own UTF-8 bytes: é is 130
    // in code page 437 and gives one byte, € is not in it and keeps its three.
    reports.push_back(code >= 0 && (code >= 0x80 || decoded.codePoint < 0x80) ? CharKey(code)
                                                                              : KeyReport(utf8.substr(at, decoded.length)));
    at += decoded.length;
  }
  return reports;
}

}  // namespace fieldedit
