// SPDX-License-Identifier: MIT
#pragma once
// Turns the bytes a terminal sends into PC key reports. Pure: fed bytes and
// the time they came, no I/O. Understands the CSI and SS3 forms of xterm, VTE,
// the Linux console, rxvt/urxvt, PuTTY, tmux and GNU screen, xterm modifier
// parameters, the kitty keyboard protocol's CSI u, and ESC-prefixed Alt.
// Reports and replies a terminal may send unasked or late (mouse and status
// reports, OSC, DCS, APC, PM and SOS strings that arrive whole within the
// escape wait) are consumed whole and give no key. What a keyboard could
// have sent is keys: ESC and a string's letter followed by a pause or by a
// byte no reply holds is an Alt key, a control sequence longer than any key
// is an Alt key and the keys typed after it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/export.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kDefaultEscapeWait = std::chrono::milliseconds(40);

  // utf8: input characters above 127 arrive as UTF-8; otherwise as Latin-1 bytes.
  // escapeWait: how long the start of a sequence waits for its next byte.
  explicit KeyDecoder(bool utf8 = true, Clock::duration escapeWait = kDefaultEscapeWait)
      : utf8_(utf8), escapeWait_(escapeWait) {}

  // Bytes that arrived at the given time; the escape wait starts again from it.
  void Feed(std::string_view bytes, Clock::time_point at = {});
  // The caller was busy until now, so bytes may have come that it has not
  // read yet: the sequence held back waits a full escape wait from now.
  void RestartEscapeWait(Clock::time_point now);
  // Whether the sequence held back has waited a full escape wait with no
  // byte coming, and may be taken as all there is.
  bool PartialDue(Clock::time_point now) const { return HasPartial() && now >= EscapeDeadline(); }
  Clock::time_point EscapeDeadline() const { return lastByte_ + escapeWait_; }

  // The next complete report, or nothing when the buffer is empty or holds
  // only the start of a sequence. With endOfBurst the bytes so far are taken
  // as all there is: a lone ESC is the Esc key, an unfinished sequence is
  // dropped, an unfinished string is an Alt key and keys. Unknown and
  // malformed sequences are consumed and give no key.
  std::optional<KeyReport> Next(bool endOfBurst = false);

  // Bytes held back waiting for the rest of a sequence or string, or an
  // overlong reply still being skipped.
  bool HasPartial() const { return start_ < buffer_.size() || skippingSequence_; }
  void Clear();

 private:
  struct Step;

  Step ParseOne(std::string_view bytes, bool endOfBurst) const;
  Step ParseEscape(std::string_view bytes, bool endOfBurst) const;
  static Step ParseControlSequence(std::string_view bytes, bool endOfBurst);
  static Step ParseLinuxFunctionKey(std::string_view bytes, bool endOfBurst);
  static Step ParseMouseReport(std::string_view bytes, bool endOfBurst);
  static Step Unfinished(std::string_view bytes, bool endOfBurst);
  Step ParseEightBitIntroducer(std::string_view bytes, bool endOfBurst) const;
  Step ParseUtf8(std::string_view bytes, bool endOfBurst) const;
  static KeyReport CharacterReport(char32_t codePoint);
  static Step SkipControlSequence(std::string_view bytes);
  static Step IntroducerAlone(std::string_view bytes);
  Step ParseString(std::string_view bytes, bool endOfBurst) const;
  void Consume(std::size_t count);

  // Bytes before start_ are decoded; the buffer is compacted now and then,
  // so a long paste is decoded in linear time.
  std::string buffer_;
  std::size_t start_ = 0;
  bool skippingSequence_ = false;
  std::size_t stringChecked_ = 0;  // of a string held back at start_, the bytes already read
  bool utf8_;
  Clock::duration escapeWait_;
  Clock::time_point lastByte_{};
};

}  // namespace fieldedit

FIELDEDIT_API_END
