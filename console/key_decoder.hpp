#pragma once
// Turns the bytes a terminal sends into PC key reports. Pure: fed bytes, no
// I/O. Understands the CSI and SS3 forms of xterm, VTE, the Linux console,
// rxvt/urxvt, PuTTY, tmux and GNU screen, xterm modifier parameters, the
// kitty keyboard protocol's CSI u, and ESC-prefixed Alt.
#include <optional>
#include <string>
#include <string_view>

#include "console.hpp"

namespace fieldedit {

class KeyDecoder {
 public:
  // utf8: input characters above 127 arrive as UTF-8; otherwise as Latin-1 bytes.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  void Feed(std::string_view bytes) { buffer_.append(bytes); }

  // The next complete report, or nothing when the buffer is empty or holds
  // only the start of a sequence. With endOfBurst the bytes so far are taken
  // as all there is: a lone ESC is the Esc key, an unfinished sequence is
  // dropped. Unknown and malformed sequences are consumed and give no key.
  std::optional<KeyReport> Next(bool endOfBurst = false);

  // Bytes held back waiting for the rest of a sequence.
  bool HasPartial() const { return !buffer_.empty(); }
  void Clear() { buffer_.clear(); }

 private:
  enum class Parse { Done, NeedMore };
  Parse ParseEscape(bool endOfBurst, std::optional<KeyReport>& out, std::size_t& used) const;
  Parse ParseUtf8(std::optional<KeyReport>& out, std::size_t& used) const;

  std::string buffer_;
  bool utf8_;
};

}  // namespace fieldedit
