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

// What terminals send besides keys: strings, reports and replies the program
// never asked for. Each is consumed whole, also when it arrives byte by byte.
TEST(KeyDecoder, TerminalStringsAndReportsNeverBecomeKeys) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"OSC ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
      {"OSC ended by ST", "\x1b]0;a title\x1b\\"},
      {"DCS", "\x1bP1$r0;1m\x1b\\"},
      {"APC", "\x1b_Gi=31;OK\x1b\\"},
      {"PM", "\x1b^private message\x1b\\"},
      {"SOS", "\x1bXstart of string\x1b\\"},
      {"string cancelled by CAN", "\x1b]0;abc\x18"},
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

TEST(KeyDecoder, AStringSpanningManyReadsIsSkippedAsItComes) {
  KeyDecoder decoder;
  const std::string string = "\x1bP" + std::string(100000, 'q') + "\x1b\\";
  std::vector<KeyReport> got;
  for (std::size_t i = 0; i < string.size(); i += 4096) {
    decoder.Feed(string.substr(i, 4096));
    for (const auto& r : DecodeAll(decoder, false)) got.push_back(r);
  }
  decoder.Feed("x\x1b[A");
  for (const auto& r : DecodeAll(decoder, false)) got.push_back(r);
  EXPECT_EQ(Hex(got), Hex({CharKey('x'), ExtendedKey(scan::kUp)}));
}

TEST(KeyDecoder, AStringEndsAtAnEscThatIsNotItsTerminatorOrAtTheEndOfItsBurst) {
  EXPECT_EQ(Hex(Decode("\x1b]0;cut short\x1b[Ax")), Hex({ExtendedKey(scan::kUp), CharKey('x')}));
  KeyDecoder decoder;
  decoder.Feed("\x1b]0;never terminated");
  EXPECT_EQ(Hex(DecodeAll(decoder, true)), "");
  EXPECT_FALSE(decoder.HasPartial());
  decoder.Feed("x");
  EXPECT_EQ(Hex(DecodeAll(decoder, false)), Hex({CharKey('x')}));
}

TEST(KeyDecoder, AStringIntroducerAloneIsAnAltKey) {
  EXPECT_EQ(Hex(Decode("\x1bP")), Hex({ExtendedKey(AltLetterScan('p'))}));
  EXPECT_EQ(Hex(Decode("\x1bX")), Hex({ExtendedKey(AltLetterScan('x'))}));
}

TEST(KeyDecoder, EightBitIntroducersReadAsTheirSevenBitForms) {
  EXPECT_EQ(Hex(Decode("\x9b" "Ax")), Hex({ExtendedKey(scan::kUp), CharKey('x')}));
  EXPECT_EQ(Hex(Decode("\x8f" "P")), Hex({ExtendedKey(scan::kF1)}));
  EXPECT_EQ(Hex(Decode("\x9b" "1;5R")), Hex({ExtendedKey(scan::kCtrlF3)}));
  std::string overlong = "\x9b";
  overlong.append(200, '1').append("~x");
  EXPECT_EQ(Hex(Decode(overlong)), Hex({CharKey('x')}));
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

TEST(KeyDecoder, Utf8GivesCodePage437OrTellsTheCodePageLacksIt) {
  EXPECT_EQ(Hex(Decode("\xc3\xa9")), Hex({CharKey(130)}));      // é
  EXPECT_EQ(Hex(Decode("\xe2\x96\x92")), Hex({CharKey(177)}));  // ▒
  EXPECT_EQ(Hex(Decode("\xe2\x82\xac"
                       "a")),
            Hex({ExtendedKey(scan::kLacksGlyph), CharKey('a')}));  // € has no code, so a form can beep
  EXPECT_EQ(Hex(Decode("\x80"
                       "a")),
            Hex({CharKey('a')}));  // stray continuation byte
  EXPECT_EQ(Hex(Decode("\xc3"
                       "a")),
            Hex({CharKey('a')}));  // broken sequence
  KeyDecoder split;
  split.Feed("\xc3");
  EXPECT_FALSE(split.Next(false));
  split.Feed("\xa9");
  EXPECT_EQ(Hex(DecodeAll(split, false)), Hex({CharKey(130)}));
}

TEST(KeyDecoder, Latin1WhenNotUtf8) {
  KeyDecoder decoder(false);
  decoder.Feed("\xe9\xa4");  // é, and ¤, which code page 437 lacks
  EXPECT_EQ(Hex(DecodeAll(decoder)), Hex({CharKey(130), ExtendedKey(scan::kLacksGlyph)}));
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
