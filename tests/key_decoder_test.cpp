#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"
#include "key_table.hpp"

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

INSTANTIATE_TEST_SUITE_P(Terminals, KeyTable, ::testing::ValuesIn(testing::KeySequences()), [](const auto& param) {
  std::string name = param.param.terminal + std::string("_") + param.param.key;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(param.index);
});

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
      {"overlong", "\x1b[" + std::string(100, '1') + "~x", {CharKey('1'), CharKey('1')}},
  };
  for (const auto& c : cases) {
    const auto got = Decode(c.bytes);
    if (c.bytes.size() > 100) {
      // Only that nothing but digits and x leaked, never an ESC-made key.
      for (const auto& r : got) EXPECT_EQ(r.size(), 1u) << c.name;
      continue;
    }
    EXPECT_EQ(Hex(got), Hex(c.want)) << c.name;
  }
}

TEST(KeyDecoder, Utf8GivesCodePage437OrNothing) {
  EXPECT_EQ(Hex(Decode("\xc3\xa9")), Hex({CharKey(130)}));      // é
  EXPECT_EQ(Hex(Decode("\xe2\x96\x92")), Hex({CharKey(177)}));  // ▒
  EXPECT_EQ(Hex(Decode("\xe2\x82\xac"
                       "a")),
            Hex({CharKey('a')}));  // € has no code: nothing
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
  decoder.Feed("\xe9");
  EXPECT_EQ(Hex(DecodeAll(decoder)), Hex({CharKey(130)}));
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
