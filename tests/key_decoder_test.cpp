// SPDX-License-Identifier: MIT
#include <fieldedit/terminal/key_decoder.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form.hpp>
#include "form_values.hpp"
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
      {"reply past its 64th byte", "\x1b[?" + std::string(100, '1') + ";" + std::string(100, '2') + "c"},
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

// Writes fed at the given gap (a key's own bytes come in one write, a
// string's may come one by one), read as the driver reads them: whatever is
// complete after each write, and what is held back once its wait is due.
std::vector<KeyReport> TypedWithGaps(const std::vector<std::string>& writes, std::chrono::milliseconds gap) {
  using namespace std::chrono_literals;
  KeyDecoder decoder(true, 40ms);
  KeyDecoder::Clock::time_point at{1s};
  std::vector<KeyReport> got;
  auto take = [&](bool endOfBurst) {
    while (auto r = decoder.Next(endOfBurst)) got.push_back(*r);
  };
  for (const std::string& write : writes) {
    if (decoder.PartialDue(at)) take(true);
    decoder.Feed(write, at);
    take(false);
    at += gap;
  }
  take(true);
  return got;
}

std::vector<std::string> OneByOne(const std::string& bytes) {
  std::vector<std::string> writes;
  for (const char ch : bytes) writes.emplace_back(1, ch);
  return writes;
}

// A keyboard sends no terminal string, but a terminal may answer late a
// query made before the program started (a shell asking the background
// colour over a slow link, a clipboard read): ESC and a string introducer's
// letter is an Alt key unless the whole string follows, to its BEL or ST,
// with no pause of an escape wait. So the keys typed after an Alt key that
// opens a string all arrive, however soon or late they come.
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
    for (const auto gap : {0ms, 1ms, 10ms, 30ms, 39ms, 40ms, 50ms, 80ms}) {
      std::vector<KeyReport> want = c.want;
      for (const char ch : letters) want.push_back(CharKey(ch));
      std::vector<std::string> writes = OneByOne(letters);
      writes.insert(writes.begin(), c.introducer);
      EXPECT_EQ(Hex(TypedWithGaps(writes, gap)), Hex(want)) << c.name << " " << gap.count() << " ms";
    }
}

struct NamedBytes {
  const char* name;
  std::string bytes;
};

// Replies a terminal sends.
const std::vector<NamedBytes>& TerminalReplies() {
  static const std::vector<NamedBytes> replies = {
      {"background colour (OSC 11, ST)", "\x1b]11;rgb:ffff/ffff/dddd\x1b\\"},
      {"foreground colour (OSC 10, BEL)", "\x1b]10;rgb:0000/0000/0000\x07"},
      {"palette colour (OSC 4)", "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\"},
      {"clipboard (OSC 52)", "\x1b]52;c;c2VjcmV0IHBhc3N3b3Jk\x07"},
      {"window title with UTF-8 (OSC l)", "\x1b]lK\xc3\xa4se\x1b\\"},
      {"termcap query (DCS + r)", "\x1bP1+r544e=787465726d\x1b\\"},
      {"setting (DCS $ r)", "\x1bP1$r0;1m\x1b\\"},
      {"terminal version (DCS > |)", "\x1bP>|XTerm(390)\x1b\\"},
      {"kitty graphics (APC)", "\x1b_Gi=31;OK\x1b\\"},
      {"privacy message (PM)", "\x1b^hello\x1b\\"},
      {"start of string (SOS)", "\x1bXtext\x1b\\"},
      {"private mode report", "\x1b[?2026;2$y"},
      {"ANSI mode report", "\x1b[4;2$y"},
      {"device attributes", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28;29c"},
      {"secondary device attributes", "\x1b[>41;390;0c"},
      {"colour scheme report", "\x1b[?997;1n"},
      {"cursor position report", "\x1b[12;40R"},
  };
  return replies;
}

// Whole in one read, or byte by byte with gaps shorter than the escape wait:
// every terminated reply is dropped.
TEST(KeyDecoder, RepliesThatArriveWithoutAPauseAreDropped) {
  using namespace std::chrono_literals;
  for (const auto& reply : TerminalReplies()) {
    EXPECT_EQ(Hex(Decode("a" + reply.bytes + "b")), Hex({CharKey('a'), CharKey('b')})) << reply.name;
    for (const auto gap : {0ms, 1ms, 10ms, 30ms, 39ms})
      EXPECT_EQ(Hex(TypedWithGaps(OneByOne(reply.bytes + "x"), gap)), Hex({CharKey('x')}))
          << reply.name << " " << gap.count() << " ms";
  }
}

// A reply of a hundred thousand bytes (a clipboard), over many reads.
TEST(KeyDecoder, AReplySpanningManyReadsIsDropped) {
  std::string reply = "\x1b]52;c;";
  for (int i = 0; i < 100000; ++i) reply += static_cast<char>('A' + i % 26);
  reply += "\x07x";
  KeyDecoder decoder;
  std::vector<KeyReport> got;
  for (std::size_t i = 0; i < reply.size(); i += 4096) {
    decoder.Feed(reply.substr(i, 4096));
    for (const auto& r : DecodeAll(decoder, false)) got.push_back(r);
  }
  EXPECT_EQ(Hex(got), Hex({CharKey('x')}));
  EXPECT_FALSE(decoder.HasPartial());
}

// A pause after the introducer, or a byte no reply holds, makes it an Alt
// key, and what would have been the string is keys: a string's end among
// them too (BEL, CAN and SUB are Ctrl G, Ctrl X and Ctrl Z, ESC \\ an Alt key
// with no PC code).
TEST(KeyDecoder, AStringCutByAPauseOrAForeignByteIsKeys) {
  using namespace std::chrono_literals;
  const KeyDecoder::Clock::time_point t0{1s};
  KeyDecoder decoder(true, 40ms);
  decoder.Feed("\x1b]", t0);
  EXPECT_FALSE(decoder.Next());
  EXPECT_TRUE(decoder.PartialDue(t0 + 40ms));
  EXPECT_EQ(Hex(DecodeAll(decoder, true)), "");  // Alt ], which no PC key is
  decoder.Feed("0;a\x07", t0 + 40ms);
  EXPECT_EQ(Hex(DecodeAll(decoder, false)), Hex({CharKey('0'), CharKey(';'), CharKey('a'), CharKey(7)}));

  EXPECT_EQ(Hex(Decode("\x1b]0;a\rb\x07")),
            Hex({CharKey('0'), CharKey(';'), CharKey('a'), CharKey(13), CharKey('b'), CharKey(7)}));
  EXPECT_EQ(Hex(Decode("\x1bPq\x18\x1a\x1b\\x")),
            Hex({ExtendedKey(scan::kAltP), CharKey('q'), CharKey(24), CharKey(26), CharKey('x')}));
  EXPECT_EQ(Hex(Decode("\x1b_\x1b[A")), Hex({ExtendedKey(scan::kUp)}));
  EXPECT_EQ(Hex(Decode("\x1bPq\x7f")), Hex({ExtendedKey(scan::kAltP), CharKey('q'), CharKey(8)}));
  EXPECT_EQ(Hex(Decode("\x1bXab\x1b")), Hex({ExtendedKey(scan::kAltX), CharKey('a'), CharKey('b'), CharKey(27)}));
}

// Past the longest sequence a key can have, a control sequence is no key:
// its bytes are given back as keys, its introducer as the Alt key it is when
// it comes alone. Replies, whose parameters start with a private marker that
// no key has, are still dropped however long they are.
TEST(KeyDecoder, ASequenceLongerThanAnyKeyIsGivenBackAsKeys) {
  const std::string digits(100, '1');
  struct Case {
    std::string introducer;
    std::vector<KeyReport> alone;  // Alt [ is no PC key
  };
  for (const auto& [introducer, alone] :
       {Case{"\x1b[", {}}, Case{"\x1bO", {ExtendedKey(AltLetterScan('o'))}}}) {
    std::vector<KeyReport> want = {CharKey('a'), CharKey('b')};
    want.insert(want.end(), alone.begin(), alone.end());
    for (const char ch : digits) want.push_back(CharKey(ch));
    want.push_back(CharKey('c'));
    want.push_back(CharKey('d'));
    const std::string burst = "ab" + introducer + digits + "cd";
    EXPECT_EQ(Hex(Decode(burst)), Hex(want)) << introducer;
    KeyDecoder decoder;
    std::vector<KeyReport> got;
    for (const char ch : burst) {
      decoder.Feed(std::string(1, ch));
      for (const auto& r : DecodeAll(decoder, false)) got.push_back(r);
    }
    EXPECT_EQ(Hex(got), Hex(want)) << introducer << " byte by byte";
  }
  // The longest key form: kitty's with both alternate keys and the event
  // type, for the last code point and every modifier. One byte more is no key.
  const std::string longest = "\x1b[1114111:1114111:1114111;256:3u";
  std::vector<KeyReport> want;
  if (const auto key = CharacterKeyReport(0x10FFFF, 255)) want.push_back(*key);
  EXPECT_EQ(Hex(Decode(longest)), Hex(want));
  EXPECT_EQ(Decode("\x1b[1114111:1114111:1114111;256:30u").size(), 31u);  // the bytes after Alt [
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
  std::vector<KeyReport> givenBack(200, CharKey('1'));  // after Alt [, which is no PC key
  givenBack.push_back(CharKey('~'));
  givenBack.push_back(CharKey('x'));
  EXPECT_EQ(Hex(latin1(overlong)), Hex(givenBack));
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

// The same replies, arriving while a form runs, between keys typed into a
// text field and a digits field: the fields get the keys and nothing else.
TEST(KeyDecoder, RepliesNeverBecomeFieldText) {
  Form form;
  form.fields = {testing::At(2, 2, 30), testing::At(3, 2, 10)};
  form.fields[1].charClass = CharClass::Digits;
  for (const auto& reply : TerminalReplies()) {
    MemoryConsole mem;
    KeyDecoder decoder;
    decoder.Feed("ab" + reply.bytes + "cd\r12" + reply.bytes + "34\r");
    while (const auto report = decoder.Next(true)) mem.PushKey(*report);
    const FormResult result = RunForm(mem.GetConsole(), form);
    EXPECT_EQ(result.texts, (std::vector<std::string>{"abcd", "1234"})) << reply.name;
    EXPECT_EQ(mem.BeepCount(), 0) << reply.name;
  }
}

}  // namespace
}  // namespace fieldedit
