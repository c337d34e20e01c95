// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/key_decoder.hpp>

#include <array>
#include <vector>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/utf8.hpp>

namespace fieldedit {
namespace {

constexpr char kEsc = '\x1b';
constexpr unsigned char kCsi8 = 0x9b, kSs38 = 0x8f;
constexpr unsigned char kSt8 = 0x9c;
// The longest key a terminal sends as a control sequence: kitty's form with
// both alternate keys and the event type, for the last code point with every
// modifier. A longer sequence is no key, and its bytes are given back as keys.
constexpr std::size_t kLongestKey = std::string_view("\x1b[1114111:1114111:1114111;256:3u").size();
// Replies (a private marker first, which no key has) are read this far, and
// the rest of a longer one skipped.
constexpr std::size_t kMaxSequence = 64;

using Named = NamedKey;
using namespace modifier;

// CSI n ~ numbers (VT220, xterm, Linux console, rxvt, PuTTY). rxvt's shifted
// F3..F10 are 25..34, where xterm sends F13 and up.
std::pair<Named, int> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return {Named::Home, 0};
    case 2: return {Named::Ins, 0};
    case 3: return {Named::Del, 0};
    case 4:
    case 8: return {Named::End, 0};
    case 5: return {Named::PgUp, 0};
    case 6: return {Named::PgDn, 0};
    case 11: return {Named::F1, 0};
    case 12: return {Named::F2, 0};
    case 13: return {Named::F3, 0};
    case 14: return {Named::F4, 0};
    case 15: return {Named::F5, 0};
    case 17: return {Named::F6, 0};
    case 18: return {Named::F7, 0};
    case 19: return {Named::F8, 0};
    case 20: return {Named::F9, 0};
    case 21: return {Named::F10, 0};
    case 23: return {Named::F11, 0};
    case 24: return {Named::F12, 0};
    case 25: return {Named::F3, kShift};
    case 26: return {Named::F4, kShift};
    case 28: return {Named::F5, kShift};
    case 29: return {Named::F6, kShift};
    case 31: return {Named::F7, kShift};
    case 32: return {Named::F8, kShift};
    case 33: return {Named::F9, kShift};
    case 34: return {Named::F10, kShift};
    default: return {Named::None, 0};
  }
}

// CSI n z: xterm's Sun function keys.
Named SunKey(int number) {
  switch (number) {
    case 2: return Named::Ins;
    case 3: return Named::Del;
    case 192: return Named::F11;
    case 193: return Named::F12;
    case 214: return Named::Home;
    case 216: return Named::PgUp;
    case 220: return Named::End;
    case 222: return Named::PgDn;
    default:
      if (number >= 224 && number <= 233) return static_cast<Named>(static_cast<int>(Named::F1) + number - 224);
      return Named::None;
  }
}

// CSI with a final letter and no parameters, in the SCO keyboard (xterm's
// and PuTTY's SCO function keys): F1..F12 are M..X, Ins L, PgUp I. Its F1,
// CSI M, is read as the start of an X10 mouse report, which a terminal may
// send unasked after another program left mouse reporting on. Its PgDn,
// CSI G, is left alone: the Linux console and PuTTY send it for the keypad's
// centre key, which is no editing key. Old monochrome xterm entries (xtermm,
// xtermc) give CSI V, U and Y for PgUp, PgDn and End, which are SCO's F10, F9
// and Shift F1; the SCO meaning wins.
Named ScoKey(char final) {
  if (final >= 'M' && final <= 'X') return static_cast<Named>(static_cast<int>(Named::F1) + final - 'M');
  if (final == 'L') return Named::Ins;
  if (final == 'I') return Named::PgUp;
  return Named::None;
}

Named LetterKey(char final) {
  switch (final) {
    case 'A':
    case 'a': return Named::Up;
    case 'B':
    case 'b': return Named::Down;
    case 'C':
    case 'c': return Named::Right;
    case 'D':
    case 'd': return Named::Left;
    case 'H': return Named::Home;
    case 'F': return Named::End;
    case 'P': return Named::F1;
    case 'Q': return Named::F2;
    case 'R': return Named::F3;
    case 'S': return Named::F4;
    default: return Named::None;
  }
}

// Numbers of a parameter string "1;5" or "97;5:1"; sub-parameters after a
// colon are ignored. Missing numbers are 0.
std::vector<int> Parameters(std::string_view params) {
  std::vector<int> out{0};
  bool inSub = false;
  for (const char ch : params) {
    if (ch == ';') {
      out.push_back(0);
      inSub = false;
    } else if (ch == ':') {
      inSub = true;
    } else if (ch >= '0' && ch <= '9' && !inSub) {
      out.back() = std::min(out.back() * 10 + (ch - '0'), 100000);
    }
  }
  return out;
}

int ModifiersOf(const std::vector<int>& p, std::size_t index) {
  return index < p.size() && p[index] > 1 ? p[index] - 1 : 0;
}

bool IsPrivateMarker(char ch) { return ch == '?' || ch == '>' || ch == '<' || ch == '='; }

std::optional<KeyReport> DecodeCsi(std::string_view params, char final) {
  if (!params.empty() && IsPrivateMarker(params[0])) return std::nullopt;  // replies to queries, never keys
  const std::vector<int> p = Parameters(params);
  if (final == 'R' && p[0] > 1) return std::nullopt;  // a cursor position report; Ctrl F3 is CSI 1 ; 5 R
  switch (final) {
    case '~': {
      if (p[0] == 27 && p.size() >= 3) return CharacterKeyReport(p[2], ModifiersOf(p, 1));
      const auto [key, extra] = TildeKey(p[0]);
      return NamedKeyReport(key, ModifiersOf(p, 1) | extra);
    }
    case '^': return NamedKeyReport(TildeKey(p[0]).first, kCtrl);   // rxvt Ctrl
    case '$': return NamedKeyReport(TildeKey(p[0]).first, kShift);  // rxvt Shift
    case '@': return NamedKeyReport(TildeKey(p[0]).first, kCtrl);   // rxvt Ctrl Shift
    case 'u': return CharacterKeyReport(p[0], ModifiersOf(p, 1));
    case 'z': return NamedKeyReport(SunKey(p[0]), ModifiersOf(p, 1));
    case 'Z': return ExtendedKey(scan::kShiftTab);
    case 'a':
    case 'b':
    case 'c':
    case 'd': return NamedKeyReport(LetterKey(final), kShift);  // rxvt Shift arrows
    default:
      // xterm's F1..F4 always carry a modifier here (CSI 1;5P); bare, the
      // letters are SCO function keys.
      if (params.empty() && ScoKey(final) != Named::None) return NamedKeyReport(ScoKey(final), 0);
      return NamedKeyReport(LetterKey(final), ModifiersOf(p, 1));
  }
}

std::optional<KeyReport> DecodeSs3(std::string_view params, char final) {
  // The modifier stands alone in Konsole's SS3 5 R and second in older VTE's
  // SS3 1;5 R.
  const std::vector<int> p = Parameters(params);
  const int modifiers = params.empty() ? 0 : ModifiersOf(p, p.size() > 1 ? 1 : 0);
  if (final >= 'a' && final <= 'd')
    return NamedKeyReport(LetterKey(static_cast<char>(final - 'a' + 'A')), kCtrl);  // rxvt
  if (final == 'M') return CharKey(13);                                             // keypad Enter
  static constexpr std::string_view kKeypad = "*+,-./0123456789";  // SS3 j..y in keypad application mode
  if (final >= 'j' && final <= 'y') return CharKey(kKeypad[static_cast<std::size_t>(final - 'j')]);
  // SS3 T..[ are F5..F12 in PuTTY's VT100+ keyboard and older xterms
  // (whose F12, SS3 A, is Up in application cursor mode and reads as Up).
  if (final >= 'T' && final <= '[')
    return NamedKeyReport(static_cast<Named>(static_cast<int>(Named::F5) + final - 'T'), modifiers);
  return NamedKeyReport(LetterKey(final), modifiers);
}

std::optional<KeyReport> AltOf(char ch) { return CharacterKeyReport(static_cast<unsigned char>(ch), kAlt); }

bool IsParameterByte(unsigned char ch) { return ch >= 0x30 && ch <= 0x3f; }
bool IsIntermediateByte(unsigned char ch) { return ch >= 0x20 && ch <= 0x2f; }
bool IsFinalByte(unsigned char ch) { return ch >= 0x40 && ch <= 0x7e; }
bool IsStringIntroducer(char ch) { return ch == ']' || ch == 'P' || ch == '_' || ch == '^' || ch == 'X'; }
// What a terminal's reply string holds: printable characters and UTF-8 (or
// Latin-1). A control byte other than its end is a key typed after Alt ].
bool IsStringByte(unsigned char ch) { return (ch >= 0x20 && ch <= 0x7e) || ch >= 0x80; }

// rxvt's Shift forms end in '$' (CSI 3 $), where a mode report (CSI ? 1036 ;
// 1 $ y) has it as an intermediate byte: a '$' after a plain number ends the
// sequence, after anything else it does not.
bool DollarEnds(std::string_view params) {
  return !params.empty() && params.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

struct KeyDecoder::Step {
  Step(std::size_t usedBytes = 0, std::optional<KeyReport> report = std::nullopt, bool skipNext = false)
      : used(usedBytes), key(std::move(report)), skipping(skipNext) {}
  std::size_t used;  // 0 with then unchanged: the bytes are the start of a sequence; wait for more
  std::optional<KeyReport> key;
  bool skipping;  // the bytes after these belong to an overlong reply
  std::size_t stringChecked = 0;  // with used 0: this many bytes of a string held back are read already
};

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point at) {
  buffer_.append(bytes);
  lastByte_ = at;
}

void KeyDecoder::RestartEscapeWait(Clock::time_point now) { lastByte_ = std::max(lastByte_, now); }

void KeyDecoder::Clear() {
  buffer_.clear();
  start_ = 0;
  skippingSequence_ = false;
  stringChecked_ = 0;
}

void KeyDecoder::Consume(std::size_t count) {
  start_ += count;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 4096 && start_ > buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

std::optional<KeyReport> KeyDecoder::Next(bool endOfBurst) {
  while (start_ < buffer_.size()) {
    const std::string_view pending = std::string_view(buffer_).substr(start_);
    const Step step = skippingSequence_ ? SkipControlSequence(pending) : ParseOne(pending, endOfBurst);
    stringChecked_ = step.stringChecked;
    if (step.used == 0 && step.skipping == skippingSequence_) return std::nullopt;  // wait for the rest
    Consume(step.used);
    skippingSequence_ = step.skipping;
    if (step.key) return step.key;
  }
  if (endOfBurst) skippingSequence_ = false;  // a sequence cut off by the end of its burst
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::ParseOne(std::string_view b, bool endOfBurst) const {
  const auto byte = static_cast<unsigned char>(b[0]);
  if (byte == 0x1b) return ParseEscape(b, endOfBurst);
  if (!utf8_ && (byte == kCsi8 || byte == kSs38)) return ParseEightBitIntroducer(b, endOfBurst);
  if (byte >= 0x80) return ParseUtf8(b, endOfBurst);
  // A few old entries (gnome-rh62, konsole-vt420pc, xterm-xi, the SCO
  // keyboards) give DEL for Delete; it is Backspace nearly everywhere.
  if (byte == 0x7f || byte == 0x08) return {1, CharKey(8)};
  if (byte == 0) return {1, ExtendedKey(scan::kCtrlAt)};
  return {1, CharKey(byte)};
}

// The 8-bit CSI and SS3 of xterm's eight-bit controls, read as their 7-bit
// forms. In Latin-1 they are C1 controls, never characters; in UTF-8 the same
// bytes only continue a character, so there they are never introducers.
KeyDecoder::Step KeyDecoder::ParseEightBitIntroducer(std::string_view b, bool endOfBurst) const {
  constexpr std::size_t kWindow = kMaxSequence + 8;  // more than any sequence reads before it skips
  std::string seven(static_cast<unsigned char>(b[0]) == kCsi8 ? "\x1b[" : "\x1bO");
  seven.append(b.substr(1, kWindow));
  Step step = ParseEscape(seven, endOfBurst || b.size() > kWindow + 1);
  if (step.used > 0) --step.used;
  return step;
}

KeyDecoder::Step KeyDecoder::ParseUtf8(std::string_view b, bool endOfBurst) const {
  const auto lead = static_cast<unsigned char>(b[0]);
  if (!utf8_) return {1, CharacterReport(lead)};
  const std::optional<Utf8Lead> form = Utf8LeadOf(lead);
  if (!form) return {1};  // a stray continuation byte, or one that starts no character: no key
  char32_t cp = lead & form->bits;
  for (std::size_t i = 1; i < form->length; ++i) {
    if (i >= b.size()) return {endOfBurst ? std::size_t{1} : 0};
    const auto next = static_cast<unsigned char>(b[i]);
    if (!form->Continues(i, next)) return {i};  // malformed: drop what came so far, read this byte afresh
    cp = (cp << 6) | (next & 0x3F);
  }
  return {form->length, CharacterReport(cp)};
}

// A character of the code page is its code, as FieldEditor reads keys; any
// other goes on as its UTF-8, for the forms that take every script. A C1
// control is no character anyone types.
KeyReport KeyDecoder::CharacterReport(char32_t cp) {
  if (const std::uint8_t code = UnicodeToCp437High(cp)) return CharKey(code);
  if (cp < 0xA0) return ExtendedKey(scan::kLacksGlyph);
  return EncodeUtf8(cp);
}

// The bytes so far at the end of a burst are dropped; otherwise wait for more.
KeyDecoder::Step KeyDecoder::Unfinished(std::string_view b, bool endOfBurst) { return {endOfBurst ? b.size() : 0}; }

// Linux console F1..F5: ESC [ [ A..E.
KeyDecoder::Step KeyDecoder::ParseLinuxFunctionKey(std::string_view b, bool endOfBurst) {
  if (b.size() < 4) return Unfinished(b, endOfBurst);
  static constexpr std::array<int, 5> kKeys = {scan::kF1, scan::kF2, scan::kF3, scan::kF4, scan::kF5};
  if (b[3] >= 'A' && b[3] <= 'E') return {4, ExtendedKey(kKeys[static_cast<std::size_t>(b[3] - 'A')])};
  return {4};
}

// An X10 mouse report: ESC [ M and three bytes of button and position.
KeyDecoder::Step KeyDecoder::ParseMouseReport(std::string_view b, bool endOfBurst) {
  constexpr std::size_t kLength = 6;
  return b.size() >= kLength ? Step{kLength} : Unfinished(b, endOfBurst);
}

// CSI or SS3: parameter and intermediate bytes, then a final byte. A
// sequence longer than any key is an Alt key and keys typed after it (what a
// paste of ESC [ and digits holds); a reply is read to its final byte.
KeyDecoder::Step KeyDecoder::ParseControlSequence(std::string_view b, bool endOfBurst) {
  const bool csi = b[1] == '[';
  if (csi && b[2] == '[') return ParseLinuxFunctionKey(b, endOfBurst);
  if (csi && b[2] == 'M') return ParseMouseReport(b, endOfBurst);
  const bool reply = IsPrivateMarker(b[2]);
  for (std::size_t i = 2; i < b.size(); ++i) {
    const auto ch = static_cast<unsigned char>(b[i]);
    const std::string_view params = b.substr(2, i - 2);
    const bool final = IsFinalByte(ch) || (ch == '$' && DollarEnds(params));
    if (final) {
      const auto key = static_cast<char>(ch);
      return {i + 1, csi ? DecodeCsi(params, key) : DecodeSs3(params, key)};
    }
    if (!IsParameterByte(ch) && !IsIntermediateByte(ch)) return {i};  // cannot be in a sequence: ends it, unread
    if (!reply && i + 1 >= kLongestKey) return IntroducerAlone(b);
    if (i + 1 >= kMaxSequence) return {i + 1, std::nullopt, true};
  }
  return Unfinished(b, endOfBurst);
}

// ESC and the byte after it, read as an Alt key; the bytes after them are
// read afresh.
KeyDecoder::Step KeyDecoder::IntroducerAlone(std::string_view b) { return {2, AltOf(b[1])}; }

// ESC and a string introducer's letter. The whole string up to its end (BEL
// for OSC, ST, or the 8-bit ST in Latin-1), with no pause of an escape wait,
// is a terminal's reply and gives no key; a pause or a byte no reply holds
// makes the introducer an Alt key, and the bytes after it keys. A long reply
// held over many reads is read once: where the last look stopped is kept.
KeyDecoder::Step KeyDecoder::ParseString(std::string_view b, bool endOfBurst) const {
  const bool osc = b[1] == ']';
  const auto isEnd8 = [this](unsigned char ch) { return !utf8_ && ch == kSt8; };
  std::size_t i = std::max<std::size_t>(2, stringChecked_);
  while (i < b.size() && IsStringByte(static_cast<unsigned char>(b[i])) && !isEnd8(static_cast<unsigned char>(b[i])))
    ++i;
  if (i == b.size() || (b[i] == kEsc && i + 1 == b.size())) {
    if (endOfBurst) return IntroducerAlone(b);
    Step held;
    held.stringChecked = i;
    return held;
  }
  const auto end = static_cast<unsigned char>(b[i]);
  if ((osc && end == 0x07) || isEnd8(end)) return {i + 1};
  if (end == kEsc && b[i + 1] == '\\') return {i + 2};
  return IntroducerAlone(b);
}

KeyDecoder::Step KeyDecoder::ParseEscape(std::string_view b, bool endOfBurst) const {
  if (b.size() == 1) return endOfBurst ? Step{1, CharKey(27)} : Step{};
  const char second = b[1];
  const bool sequence = second == '[' || second == 'O';
  if (sequence && b.size() == 2) return endOfBurst ? Step{2, AltOf(second)} : Step{};  // Alt [, Alt O
  if (sequence) return ParseControlSequence(b, endOfBurst);
  if (IsStringIntroducer(second)) return ParseString(b, endOfBurst);
  // ESC and a character is Alt with it. The HP and VT52 keyboards of xterm
  // and GNU screen 2 send the same for their arrows and F-keys (ESC A, ESC p);
  // those read as Alt keys.
  if (second != kEsc) return {2, AltOf(second)};
  // rxvt sends Alt with a key as ESC and the key's own sequence.
  if (b.size() == 2) return endOfBurst ? Step{1, CharKey(27)} : Step{};
  if (b[2] != '[' && b[2] != 'O') return {1, CharKey(27)};  // Esc, then the second ESC starts afresh
  Step inner = ParseEscape(b.substr(1), endOfBurst);
  if (inner.used == 0) return inner;
  ++inner.used;
  inner.key = WithAlt(inner.key);
  return inner;
}

// Inside an overlong reply: everything up to its final byte.
KeyDecoder::Step KeyDecoder::SkipControlSequence(std::string_view b) {
  for (std::size_t i = 0; i < b.size(); ++i) {
    const auto ch = static_cast<unsigned char>(b[i]);
    if (IsFinalByte(ch)) return {i + 1};
    if (!IsParameterByte(ch) && !IsIntermediateByte(ch)) return {i};  // ends it, unread
  }
  return {b.size(), std::nullopt, true};
}

}  // namespace fieldedit
