// SPDX-License-Identifier: MIT
#include <fieldedit/console/cp437.hpp>

#include <algorithm>
#include <array>
#include <utility>
#include <cstdio>
#include <optional>
#include <string>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/utf8.hpp>

namespace fieldedit {
namespace {

// Indexed by code. Codes 1 to 31 and 127 stand here for their glyphs, not for control characters,
// and codes 0 and 32 both give a space, so the table cannot be inverted without choosing between
// them.
constexpr std::array<char32_t, 256> kUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char kAscii[] =
    " ???????????????"
    "??^!???^^v><?>??"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~?"
    "CueaaaaceeeiiiAA"
    "E??ooouuyOU?????"
    "aiounNao???11???"
    "###||||++||+++++"
    "+--|-+||++==|=+="
    "===++++++++#####"
    "????????????????"
    "????????????n2? ";
// 256 characters and the closing zero: a row typed too short or too long stops the build.
static_assert(sizeof kAscii == 257);

const std::array<std::string, 256>& Utf8Table() {
  // Built once, on the first call, and kept, because Cp437Utf8 hands out views into these strings.
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = EncodeUtf8(kUnicode[i]);
    return t;
  }();
  return table;
}

// digits is a minimum: with 4, 0xE9 gives "00E9" while 0x1F600 keeps all five digits.
std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

}  // namespace

std::string FromCp437(std::string_view cp437) {
  std::string utf8;
  utf8.reserve(cp437.size());
  for (const char ch : cp437) {
    const auto code = static_cast<unsigned char>(ch);
    // Bytes below 0x80 pass unchanged, so a line feed stays a line feed; the table would turn code
    // 10 into the glyph U+25D9.
    if (code < 0x80)
      utf8 += ch;
    else
      utf8 += Cp437Utf8(code);
  }
  return utf8;
}

std::string ToCp437(std::string_view utf8, const std::string& subject, int index, const std::string& what) {
  CheckUtf8(utf8, subject, index, what);
  std::string cp437;
  cp437.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    // CheckUtf8 has thrown by now for any text that does not decode, so the optional holds a
    // value.
    const Utf8Decoded decoded = *DecodeUtf8(utf8.substr(at));
    const char32_t cp = decoded.codePoint;
    // Only codes from 128 up are searched for a glyph: U+00E9 becomes 130, but U+263A, which the
    // table has at code 1, is refused rather than turned into a control code.
    const std::uint8_t code = cp < 0x80 ? static_cast<std::uint8_t>(cp) : UnicodeToCp437High(cp);
    // A code of 0 means not found, except for U+0000, which is its own code.
    if (cp != 0 && code == 0)
      throw DescriptionError(subject, index,
                             what + " holds \"" + std::string(utf8.substr(at, decoded.length)) + "\" (U+" +
                                 Hex(static_cast<unsigned>(cp), 4) + "), which code page 437 lacks");
    cp437 += static_cast<char>(code);
    at += decoded.length;
  }
  return cp437;
}

// Built in a buffer and made a string once: every wide character typed or
// drawn is encoded here.
std::string EncodeUtf8(char32_t cp) {
  char bytes[4];
  std::size_t size = 0;
  auto put = [&bytes, &size](char32_t byte) { bytes[size++] = static_cast<char>(byte); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    // U+00E9 gives 0xC3 from its top bits and 0xA9 from its low six.
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  // The size is passed because bytes has no closing zero, and so that U+0000 gives a string of one
  // byte.
  return std::string(bytes, size);
}

char32_t Cp437ToUnicode(std::uint8_t code) { return kUnicode[code]; }

std::string_view Cp437Utf8(std::uint8_t code) { return Utf8Table()[code]; }

char Cp437Ascii(std::uint8_t code) { return kAscii[code]; }

// Returns -1 when the code page lacks the character, which leaves 0 free as the code of U+0000.
// Unlike UnicodeToCp437High it also finds the glyphs of codes 1 to 31, so U+263A gives 1.
int Cp437CodeOf(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  // The glyphs by code point, for a lookup in a sorted table.
  using Entry = std::pair<char32_t, std::uint8_t>;
  // 160 entries are the 31 codes from 1 to 31 and the 129 from 127 to 255. Codes 32 to 126 are
  // answered above, and code 0 would only repeat the space.
  static const std::array<Entry, 160> byCodePoint = [] {
    std::array<Entry, 160> table{};
    std::size_t n = 0;
    for (std::size_t code = 1; code < 32; ++code) table[n++] = {kUnicode[code], static_cast<std::uint8_t>(code)};
    for (std::size_t code = 127; code < 256; ++code) table[n++] = {kUnicode[code], static_cast<std::uint8_t>(code)};
    std::sort(table.begin(), table.end());
    return table;
  }();
  // Pairs compare by code point first, and 0 is below each stored code, so the search lands on the
  // entry for this code point if there is one.
  const auto found = std::lower_bound(byCodePoint.begin(), byCodePoint.end(), Entry{codePoint, 0});
  return found != byCodePoint.end() && found->first == codePoint ? found->second : -1;
}

std::uint8_t UnicodeToCp437High(char32_t codePoint) {
  for (std::size_t code = 128; code < kUnicode.size(); ++code)
    if (kUnicode[code] == codePoint) return static_cast<std::uint8_t>(code);
  // No code in the searched half is 0, so 0 can mean not found.
  return 0;
}

}  // namespace fieldedit
