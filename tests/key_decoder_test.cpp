// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/key_decoder.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include "key_table.hpp"
#include "table_cases.hpp"

namespace fieldedit {
namespace {

std::string Hex(const std::vector<KeyReport>& reports) {
  std::string out;
  static const char* digits = "0123456789abcdef";
  for (const auto& report : reports) {
    out += '[';
    for (const char byte : report) {
      const auto ch = static_cast<unsigned char>(byte);
      out += digits[ch >> 4];
      out += digits[ch & 15];
    }
    out += ']';
  }
  return out;
}

std::vector<KeyReport> DecodeAll(KeyDecoder& decoder, bool endOfBurst = true) {
  std::vector<KeyReport> out;
  while (auto report = decoder.Next(endOfBurst)) out.push_back(*report);
  return out;
}

std::vector<KeyReport> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  return DecodeAll(decoder);
}

class KeyTable : public ::testing::TestWithParam<testing::KeySequence> {};

TEST_P(KeyTable, DecodesWholeAndByteByByte) {
  const auto& c = GetParam();
  const std::vector<KeyReport> want = {c.report};
  EXPECT_EQ(Hex(Decode(c.bytes)), Hex(want)) << c.terminal << " " << c.key;
  // The same bytes arriving one at a time, with no pause long enough to end a burst.
  KeyDecoder decoder;
  std::vector<KeyReport> got;
  for (const char ch : c.bytes) {
    decoder.Feed(std::string(1, ch));
    for (auto r : DecodeAll(decoder, false)) got.push_back(r);
  }
  for (auto r : DecodeAll(decoder, true)) got.push_back(r);
  EXPECT_EQ(Hex(got), Hex(want)) << c.terminal << " " << c.key << " byte by byte";
}

// A terminal may send several forms of one key, so each row is also numbered.
INSTANTIATE_TEST_SUITE_P(Terminals, KeyTable, ::testing::ValuesIn(testing::KeySequences()),
                         testing::NumberedCaseTestName());

TEST(KeyDecoder, LoneEscWaitsForTheEndOfTheBurst) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.Next(false));
  EXPECT_TRUE(decoder.HasPartial());
  EXPECT_EQ(Hex(DecodeAll(decoder, true)), Hex({CharKey(27)}));
}

TEST(KeyDecoder, EscThenLetterIsAlt) {
  EXPECT_EQ(Hex(Decode("\x1br")), Hex({ExtendedKey(19)}));
  EXPECT_EQ(Hex(Decode("\x1bO")), Hex({ExtendedKey(24)}));  // Alt O, once the burst has ended
  EXPECT_EQ(Hex(Decode("\x1b\x1b")), Hex({CharKey(27), CharKey(27)}));
}

TEST(KeyDecoder, UnknownAndMalformedSequencesGiveNoKey) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyReport> want;
  };
  const std::vector<Case> cases = {
      {"unknown final", "\x1b[5zA", {CharKey('A')}},
      {"unknown tilde number", "\x1b[99~x", {CharKey('x')}},
      {"query reply", "\x1b[?1;2cx", {CharKey('x')}},
      {"cut short by a control byte", "\x1b[1;\rx", {CharKey(13), CharKey('x')}},
      {"unfinished at the end of a burst", "\x1b[1;5", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Decode(c.bytes)), Hex(c.want)) << c.name;
}

// Reports and replies the program never asked for, which a terminal may
// still send: each is consumed whole, also when it arrives byte by byte.
TEST(KeyDecoder, ReportsNeverBecomeKeys) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"X10 mouse report", "\x1b[M !!"},
      {"X10 mouse report far out", "\x1b[M\xff\xa0\xa0"},
      {"CSI past its 64th byte", "\x1b[" + std::string(100, '1') + ";" + std::string(100, '2') + "~"},
      {"private mode report", "\x1b[?1036;1$y"},
      {"ANSI mode report", "\x1b[4;2$y"},
      {"cursor position report", "\x1b[12;40R"},
      {"device attributes", "\x1b[?62;22c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Decode(c.bytes + "x")), Hex({CharKey('x')})) << c.name;
    KeyDecoder decoder;
    std::vector<KeyReport> got;
    for (const char ch : c.bytes + "x") {
      decoder.Feed(std::string(1, ch));
      for (const auto& r : DecodeAll(decoder, false)) got.push_back(r);
    }
    EXPECT_EQ(Hex(got), Hex({CharKey('x')})) << c.name << " byte by byte";
  }
}

// Bytes fed at the given gap, read as the driver reads them: whatever is
// complete after each byte, and what is held back once its wait is due.
std::vector<KeyReport> TypedWithGaps(const std::string& bytes, std::chrono::milliseconds gap) {
  using namespace std::chrono_literals;
  KeyDecoder decoder(true, 40ms);
  KeyDecoder::Clock::time_point at{1s};
  std::vector<KeyReport> got;
  auto take = [&](bool endOfBurst) {
    while (auto r = decoder.Next(endOfBurst)) got.push_back(*r);
  };
  for (const char ch : bytes) {
    if (decoder.PartialDue(at)) take(true);
    decoder.Feed(std::string(1, ch), at);
    take(false);
    at += gap;
  }
  take(true);
  return got;
}

// The program asks the terminal nothing that is answered with a string, and
// keyboards send none: ESC and a string introducer's letter is an Alt key,
// and the keys after it are keys, however soon they come.
TEST(KeyDecoder, StringIntroducersAreAltKeysAndTheKeysAfterThemArrive) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::string introducer;
    std::vector<KeyReport> want;  // no PC key is Alt ], Alt ^ or Alt _
  };
  const std::vector<Case> cases = {
      {"Alt Shift P", "\x1bP", {ExtendedKey(scan::kAltP)}},
      {"Alt Shift X", "\x1bX", {ExtendedKey(scan::kAltX)}},
      {"Alt ]", "\x1b]", {}},
      {"Alt ^", "\x1b^", {}},
      {"Alt _", "\x1b_", {}},
  };
  const std::string letters = "abcdefghijklmnopqrst";
  for (const auto& c : cases)
    for (const auto gap : {0ms, 1ms, 10ms, 30ms}) {
      std::vector<KeyReport> want = c.want;
      for (const char ch : letters) want.push_back(CharKey(ch));
      EXPECT_EQ(Hex(TypedWithGaps(c.introducer + letters, gap)), Hex(want)) << c.name << " " << gap.count() << " ms";
    }
}

// What a string's end would have been is a key too: BEL, CAN and SUB are
// Ctrl G, Ctrl X and Ctrl Z, ESC \\ an Alt key with no PC code.
TEST(KeyDecoder, WhatLooksLikeAStringIsKeys) {
  EXPECT_EQ(Hex(Decode("\x1b]0;a\x07x")), Hex({CharKey('0'), CharKey(';'), CharKey('a'), CharKey(7), CharKey('x')}));
  EXPECT_EQ(Hex(Decode("\x1bPq\x18\x1a\x1b\\x")),
            Hex({ExtendedKey(scan::kAltP), CharKey('q'), CharKey(24), CharKey(26), CharKey('x')}));
  EXPECT_EQ(Hex(Decode("\x1b_\x1b[A")), Hex({ExtendedKey(scan::kUp)}));
}

// xterm's eight-bit controls, which only a Latin-1 stream can carry.
TEST(KeyDecoder, EightBitIntroducersReadAsTheirSevenBitFormsInLatin1) {
  auto latin1 = [](const std::string& bytes) {
    KeyDecoder decoder(false);
    decoder.Feed(bytes);
    return DecodeAll(decoder);
  };
  EXPECT_EQ(Hex(latin1("\x9b"
                       "Ax")),
            Hex({ExtendedKey(scan::kUp), CharKey('x')}));
  EXPECT_EQ(Hex(latin1("\x8f"
                       "P")),
            Hex({ExtendedKey(scan::kF1)}));
  EXPECT_EQ(Hex(latin1("\x9b"
                       "1;5R")),
            Hex({ExtendedKey(scan::kCtrlF3)}));
  std::string overlong = "\x9b";
  overlong.append(200, '1').append("~x");
  EXPECT_EQ(Hex(latin1(overlong)), Hex({CharKey('x')}));
}

// The escape wait, on a clock stepped by the test.
TEST(KeyDecoder, EscapeWaitCountsFromTheLastByteThatCame) {
  using namespace std::chrono_literals;
  const KeyDecoder::Clock::time_point t0{1s};
  KeyDecoder decoder(true, 40ms);
  decoder.Feed("\x1b", t0);
  EXPECT_FALSE(decoder.PartialDue(t0 + 39ms));
  decoder.Feed("O", t0 + 30ms);
  EXPECT_FALSE(decoder.Next());
  EXPECT_FALSE(decoder.PartialDue(t0 + 60ms));  // 60 ms after the first byte, 30 after the last
  EXPECT_TRUE(decoder.PartialDue(t0 + 70ms));
  EXPECT_EQ(Hex(DecodeAll(decoder, true)), Hex({ExtendedKey(AltLetterScan('o'))}));
  EXPECT_FALSE(decoder.PartialDue(t0 + 200ms));  // nothing held
}

TEST(KeyDecoder, EscapeWaitStartsAgainAfterTheCallerWasBusy) {
  using namespace std::chrono_literals;
  const KeyDecoder::Clock::time_point t0{1s};
  KeyDecoder decoder(true, 40ms);
  decoder.Feed("\x1b[", t0);
  decoder.RestartEscapeWait(t0 + 100ms);
  EXPECT_FALSE(decoder.PartialDue(t0 + 139ms));
  EXPECT_TRUE(decoder.PartialDue(t0 + 140ms));
  decoder.RestartEscapeWait(t0 + 10ms);  // never moves the wait back
  EXPECT_TRUE(decoder.PartialDue(t0 + 140ms));
}

// In a UTF-8 stream 0x80..0xBF only continue a character: a stray one is
// dropped, never read as an eight-bit CSI or SS3. A character code page 437
// lacks goes on as its UTF-8, a C1 control as no glyph. Overlong forms, surrogates and
// code points past U+10FFFF are refused, each byte that cannot start a
// character dropped, so what follows them is read afresh: every case is
// followed by a '!', which must arrive.
TEST(KeyDecoder, Utf8GivesCodePage437OrTheCharacterItself) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyReport> want;
  };
  const std::vector<Case> cases = {
      {"two bytes", "\xc3\xa9", {CharKey(130)}},        // é
      {"three bytes", "\xe2\x96\x92", {CharKey(177)}},  // ▒
      {"no code page 437 glyph", "\xe2\x82\xac", {"\xe2\x82\xac"}},  // €: a form types it
      {"the last three-byte form before the surrogates", "\xed\x9f\xbf", {"\xed\x9f\xbf"}},
      {"stray continuation byte", "\x80", {}},
      {"broken sequence", "\xc3", {}},
      {"stray 8-bit CSI", "\x9bH", {CharKey('H')}},
      {"stray 8-bit SS3", "\x8fM", {CharKey('M')}},
      {"stray 8-bit CSI before a mouse report's length", "\x9bM!!", {CharKey('M'), CharKey('!'), CharKey('!')}},
      {"stray 8-bit DCS", "\x90q", {CharKey('q')}},
      {"overlong two bytes", "\xc1\xa9", {}},
      {"overlong three bytes", "\xe0\x83\xa9", {}},
      {"overlong four bytes", "\xf0\x80\x83\xa9", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {}},
      {"no lead byte above F4", "\xf5\x80\x80\x80", {}},
      {"refused lead, then a whole character", "\xe0\x83\xc3\xa9", {CharKey(130)}},
      // Each edge of the well-formed ranges, from both sides.
      {"the first two-byte form, a C1 control", "\xc2\x80", {ExtendedKey(scan::kLacksGlyph)}},
      {"the last overlong two-byte form", "\xc1\xbf", {}},
      {"the first three-byte form", "\xe0\xa0\x80", {"\xe0\xa0\x80"}},
      {"the last overlong three-byte form", "\xe0\x9f\xbf", {}},
      {"the last surrogate", "\xed\xbf\xbf", {}},
      {"the first three-byte form after the surrogates", "\xee\x80\x80", {"\xee\x80\x80"}},
      {"the first four-byte form", "\xf0\x90\x80\x80", {"\xf0\x90\x80\x80"}},
      {"the last overlong four-byte form", "\xf0\x8f\xbf\xbf", {}},
      {"U+10FFFF", "\xf4\x8f\xbf\xbf", {"\xf4\x8f\xbf\xbf"}},
  };
  for (const auto& c : cases) {
    std::vector<KeyReport> want = c.want;
    want.push_back(CharKey('!'));
    EXPECT_EQ(Hex(Decode(c.bytes + "!")), Hex(want)) << c.name;
  }
  KeyDecoder split;
  split.Feed("\xc3");
  EXPECT_FALSE(split.Next(false));
  split.Feed("\xa9");
  EXPECT_EQ(Hex(DecodeAll(split, false)), Hex({CharKey(130)}));
}

TEST(KeyDecoder, Latin1WhenNotUtf8) {
  KeyDecoder decoder(false);
  decoder.Feed("\xe9\xa4");  // é, and ¤, which code page 437 lacks
  EXPECT_EQ(Hex(DecodeAll(decoder)), Hex({CharKey(130), "\xc2\xa4"}));
}

TEST(KeyDecoder, PasteOfThousandsOfBytesKeepsEveryKeyInOrder) {
  std::string paste;
  for (int i = 0; i < 5000; ++i) paste += static_cast<char>('a' + i % 26);
  paste += "\x1b[A";
  KeyDecoder decoder;
  for (std::size_t i = 0; i < paste.size(); i += 4096) decoder.Feed(paste.substr(i, 4096));
  const auto got = DecodeAll(decoder, false);
  ASSERT_EQ(got.size(), 5001u);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], CharKey('a' + i % 26));
  EXPECT_EQ(got.back(), ExtendedKey(72));
}

}  // namespace
}  // namespace fieldedit
