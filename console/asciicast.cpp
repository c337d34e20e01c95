// SPDX-License-Identifier: MIT
#include <fieldedit/console/asciicast.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/utf8.hpp>

namespace fieldedit {
namespace {

// Turns a terminal recording in asciicast version 2 into a Cast and back: one JSON header line,
// then one JSON array per event. ParseCast cuts the text into lines and gives each non-blank one
// to a fresh JsonReader, first through ReadHeader, then through ReadEvent. WriteCast goes the
// other way through CastHeaderLine and CastEventLine. Both directions share one convention for
// bytes that are not UTF-8, so terminal output cut inside a character survives the trip. Input
// that breaks the format ends in a CastError, with no partial result.
constexpr char kHex[] = "0123456789abcdef";

// Writes four lower-case hex digits, highest first, so value must fit in 16 bits: 0x1b gives the
// digits 0, 0, 1, b.
void AppendUnicodeEscape(std::string& out, unsigned value) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// The length of the well-formed UTF-8 sequence at the start of bytes, 0 when
// none starts there.
std::size_t Utf8SequenceAt(std::string_view bytes) {
  // Reads the first byte unchecked, so bytes must not be empty. A sequence cut off by the end of
  // bytes counts as none.
  const auto lead = Utf8LeadOf(static_cast<unsigned char>(bytes[0]));
  if (!lead || bytes.size() < lead->length) return 0;
  for (std::size_t i = 1; i < lead->length; ++i)
    if (!lead->Continues(i, static_cast<unsigned char>(bytes[i]))) return 0;
  return lead->length;
}

void AppendEscapedAscii(std::string& out, char ch) {
  switch (ch) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      if (static_cast<unsigned char>(ch) < 0x20)
        AppendUnicodeEscape(out, static_cast<unsigned char>(ch));
      else
        out += ch;
  }
}

// Fixed notation never gives an exponent; digits past the sixth decimal are rounded away.
std::string Number(double value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.6f", value);
  return std::string(text, static_cast<std::size_t>(n));
}

// A reader of the JSON the format uses, over one line.
class JsonReader {
 public:
  // Keeps only a view, so the text must outlive the reader. The line number serves the error
  // messages alone.
  JsonReader(std::string_view text, std::size_t line) : text_(text), line_(line) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw CastError("line " + std::to_string(line_) + ": " + what);
  }
  void SkipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
      ++at_;
  }
  // Skips white space even when it then returns false; the character that did not match stays
  // unread.
  bool Take(char ch) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == ch) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char ch) {
    if (!Take(ch)) Fail(std::string("expected '") + ch + "'");
  }
  // Gives a NUL at the end of the line, which matches no token the callers look for.
  char Peek() {
    SkipSpace();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }

  // JSON's number syntax, read by hand: the library's floating-point
  // readers bring in the maths library or the C locale's decimal point.
  double ReadNumber() {
    SkipSpace();
    // From here on TakeChar is used, not Take, so a space inside a number ends it.
    const bool negative = TakeChar('-');
    double value = 0;
    const std::size_t digitsAt = at_;
    while (IsDigit()) value = value * 10 + (text_[at_++] - '0');
    if (at_ == digitsAt) Fail("expected a number");
    if (TakeChar('.')) {
      // The scale shrinks before each digit is added: .25 adds 2 x 0.1, then 5 x 0.01.
      double scale = 1;
      const std::size_t fractionAt = at_;
      while (IsDigit()) value += (text_[at_++] - '0') * (scale /= 10);
      if (at_ == fractionAt) Fail("expected a number");
    }
    if (TakeChar('e') || TakeChar('E')) {
      const bool down = TakeChar('-');
      if (!down) TakeChar('+');
      // The cap of 400 keeps the int from overflowing and the loop below short. It is already past
      // a double's range, so 1e400 becomes infinity, which the callers' range checks refuse.
      int exponent = 0;
      const std::size_t exponentAt = at_;
      while (IsDigit()) exponent = std::min(exponent * 10 + (text_[at_++] - '0'), 400);
      if (at_ == exponentAt) Fail("expected a number");
      for (int i = 0; i < exponent; ++i) value = down ? value / 10 : value * 10;
    }
    return negative ? -value : value;
  }

  std::string ReadString() {
    Expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) Fail("unterminated string");
      const char ch = text_[at_++];
      if (ch == '"') return out;
      // Anything but a quote or a backslash is copied byte by byte, so UTF-8 passes through
      // unchanged.
      if (ch != '\\') {
        out += ch;
        continue;
      }
      if (at_ >= text_.size()) Fail("unterminated string");
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"': case '\\': case '/': out += escaped; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': AppendCodePoint(out); break;
        default: Fail("unknown escape in a string");
      }
    }
  }

  // Any value, read past.
  void SkipValue() {
    const char next = Peek();
    if (next == '"') {
      ReadString();
    } else if (next == '{' || next == '[') {
      const char close = next == '{' ? '}' : ']';
      // Peek has already skipped the space, so this steps over the opening bracket itself.
      ++at_;
      if (Take(close)) return;
      // A value must follow each comma: in [1,] the closing bracket reaches ReadNumber, which
      // fails.
      do {
        if (next == '{') {
          ReadString();
          Expect(':');
        }
        SkipValue();
      } while (Take(','));
      Expect(close);
    } else if (next == 't' || next == 'f' || next == 'n') {
      for (const std::string_view word : {"true", "false", "null"})
        if (text_.substr(at_, word.size()) == word) {
          at_ += word.size();
          return;
        }
      Fail("unknown word");
    } else {
      // Whatever is left must be a number; the end of the line also lands here and fails.
      ReadNumber();
    }
  }

 private:
  bool IsDigit() const { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; }
  bool TakeChar(char ch) {
    if (at_ >= text_.size() || text_[at_] != ch) return false;
    ++at_;
    return true;
  }

  unsigned ReadHex4() {
    if (at_ + 4 > text_.size()) Fail("short \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char ch = text_[at_++];
      // Setting bit 0x20 turns A to F into a to f and leaves 0 to 9 as they are, so one lower-case
      // table serves both cases.
      const auto digit = std::string_view(kHex).find(static_cast<char>(ch | 0x20));
      if (digit == std::string_view::npos) Fail("bad \\u escape");
      value = value << 4 | static_cast<unsigned>(digit);
    }
    return value;
  }

  void AppendCodePoint(std::string& out) {
    unsigned cp = ReadHex4();
    // Undoes CastString's escape for a stray byte: U+DCFF becomes the byte 0xFF. The low half of a
    // proper pair never gets here, as it is read together with its high half below.
    if (cp >= 0xDC80 && cp <= 0xDCFF) {
      out += static_cast<char>(cp - 0xDC00);  // a byte that was not UTF-8
      return;
    }
    // A high surrogate joins the escape after it: D83D and DE00 give 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. If the second is no low surrogate, the reader steps back so that it is read
    // as an escape of its own.
    if (cp >= 0xD800 && cp <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
      const std::size_t back = at_;
      at_ += 2;
      const unsigned low = ReadHex4();
      if (low >= 0xDC00 && low <= 0xDFFF)
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      else
        at_ = back;
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone surrogate of no byte
    out += EncodeUtf8(cp);
  }

  std::string_view text_;
  std::size_t line_;
  std::size_t at_ = 0;
};

int ReadInt(JsonReader& in, const char* what) {
  const double value = in.ReadNumber();
  // The range is tested first because converting a double that does not fit an int is undefined.
  // 80.0 and 8e1 both pass as 80.
  if (!(value >= 1 && value <= 10000) || value != static_cast<double>(static_cast<int>(value)))
    in.Fail(std::string(what) + " must be a whole number from 1 to 10000");
  return static_cast<int>(value);
}

void ReadEnv(JsonReader& in, CastHeader& header) {
  // An env that is no object, such as null, is read past rather than refused, and so is a TERM
  // that is no string.
  if (in.Peek() != '{') return in.SkipValue();
  in.Expect('{');
  if (in.Take('}')) return;
  do {
    const std::string key = in.ReadString();
    in.Expect(':');
    if (key == "TERM" && in.Peek() == '"')
      header.term = in.ReadString();
    else
      in.SkipValue();
  } while (in.Take(','));
  in.Expect('}');
}

CastHeader ReadHeader(std::string_view line, std::size_t number) {
  JsonReader in(line, number);
  CastHeader header;
  // Keys may come in any order, so these flags record which required ones were seen. A repeated
  // key overwrites the earlier value.
  bool version = false, width = false, height = false;
  in.Expect('{');
  if (!in.Take('}')) {
    do {
      const std::string key = in.ReadString();
      in.Expect(':');
      if (key == "version") {
        if (in.ReadNumber() != 2) in.Fail("only asciicast version 2 is read");
        version = true;
      } else if (key == "width") {
        header.width = ReadInt(in, "width");
        width = true;
      } else if (key == "height") {
        header.height = ReadInt(in, "height");
        height = true;
      } else if (key == "timestamp" && in.Peek() != 'n') {
        // A null timestamp falls through to SkipValue and leaves the field at its default. The
        // bound keeps the conversion to long long in range; a fraction is dropped.
        const double timestamp = in.ReadNumber();
        if (!(timestamp >= 0 && timestamp < 1e15)) in.Fail("the timestamp is out of range");
        header.timestamp = static_cast<long long>(timestamp);
      } else if (key == "env") {
        ReadEnv(in, header);
      } else {
        in.SkipValue();
      }
    } while (in.Take(','));
    in.Expect('}');
  }
  if (!in.AtEnd()) in.Fail("text after the header");
  if (!version || !width || !height) in.Fail("the header needs version, width and height");
  return header;
}

CastEvent ReadEvent(std::string_view line, std::size_t number) {
  JsonReader in(line, number);
  CastEvent event;
  in.Expect('[');
  event.time = in.ReadNumber();
  // Written again with six decimals, a time must stay a plain number.
  if (!(event.time >= 0 && event.time < 1e12)) in.Fail("an event's time must be from 0 to 10^12 seconds");
  in.Expect(',');
  const std::string kind = in.ReadString();
  if (kind.size() != 1) in.Fail("an event's kind is one letter");
  event.kind = kind[0];
  in.Expect(',');
  event.data = in.ReadString();
  // A fourth element is refused here, since only the closing bracket may follow the data.
  in.Expect(']');
  if (!in.AtEnd()) in.Fail("text after the event");
  // Checked while the line number is still known; ParseCastResize reports bad data as zero
  // columns.
  if (event.kind == 'r' && ParseCastResize(event.data).cols == 0) in.Fail("a resize is COLSxROWS");
  return event;
}

}  // namespace

std::string CastString(std::string_view bytes) {
  std::string out;
  // A guess at the size: the two quotes and a quarter more for escapes.
  out.reserve(bytes.size() + bytes.size() / 4 + 2);
  out += '"';
  while (!bytes.empty()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 1;
    if (lead < 0x80) {
      AppendEscapedAscii(out, bytes[0]);
    } else if ((length = Utf8SequenceAt(bytes)) > 0) {
      out.append(bytes.substr(0, length));
    } else {
      // The lead is at least 0x80 here, so the escape lies from DC80 to DCFF. Only this one byte
      // is consumed, and the next is tried afresh as the start of a sequence.
      AppendUnicodeEscape(out, 0xDC00u + lead);
      length = 1;
    }
    bytes.remove_prefix(length);
  }
  out += '"';
  return out;
}

std::string CastHeaderLine(const CastHeader& header) {
  std::string line = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                     ", \"height\": " + std::to_string(header.height);
  // A zero timestamp and an empty term count as not set and are left out.
  if (header.timestamp != 0) line += ", \"timestamp\": " + std::to_string(header.timestamp);
  if (!header.term.empty()) line += ", \"env\": {\"TERM\": " + CastString(header.term) + "}";
  return line + "}\n";
}

std::string CastEventLine(double time, char kind, std::string_view data) {
  return "[" + Number(time) + ", \"" + std::string(1, kind) + "\", " + CastString(data) + "]\n";
}

std::string CastResizeData(ScreenSize size) { return std::to_string(size.cols) + "x" + std::to_string(size.rows); }

// Returns 0 x 0 for anything but two whole numbers from 1 to 10000 around an x. Both numbers must
// end exactly where their part ends, so 80x25 passes, while 80x, 80x25x and 80 x25 do not.
ScreenSize ParseCastResize(std::string_view data) {
  const auto x = data.find('x');
  int cols = 0, rows = 0;
  if (x == std::string_view::npos) return {0, 0};
  const auto [colsEnd, colsError] = std::from_chars(data.data(), data.data() + x, cols);
  const auto [rowsEnd, rowsError] = std::from_chars(data.data() + x + 1, data.data() + data.size(), rows);
  if (colsError != std::errc() || rowsError != std::errc() || colsEnd != data.data() + x ||
      rowsEnd != data.data() + data.size() || cols <= 0 || rows <= 0 || cols > 10000 || rows > 10000)
    return {0, 0};
  return {cols, rows};
}

Cast ParseCast(std::string_view text) {
  Cast cast;
  bool haveHeader = false;
  std::size_t number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank lines are counted too, so the number in an error matches the line in the file.
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (!haveHeader) {
      cast.header = ReadHeader(line, number);
      haveHeader = true;
    } else {
      cast.events.push_back(ReadEvent(line, number));
    }
  }
  if (!haveHeader) throw CastError("line 1: no asciicast header");
  return cast;
}

// Not a byte-for-byte copy of what was parsed: header keys the reader skipped are gone, and times
// are written anew with six decimals.
std::string WriteCast(const Cast& cast) {
  std::string text = CastHeaderLine(cast.header);
  for (const CastEvent& event : cast.events) text += CastEventLine(event.time, event.kind, event.data);
  return text;
}

}  // namespace fieldedit
