// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include <fieldedit/console/asciicast.hpp>

namespace fieldedit {
namespace {

// Checks the cast reader and writer with tables and one longer recording. Terminal bytes become a
// JSON string, go into an event line and must come back through ParseCast unchanged. A well-formed
// cast must yield its header and events whatever extra fields it carries. Text that breaks the
// format must throw CastError with an exact message, its line number counted from 1 at the header.
struct StringCase {
  std::string bytes, json;
};

// JSON's escapes where JSON needs them, UTF-8 as it is, and each byte that
// is not part of valid UTF-8 as the surrogate that gives it back.
TEST(Asciicast, BytesBecomeJsonStringsThatGiveThemBack) {
  const StringCase cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"\x1b[2J\r\n\t\"\\", R"("\u001b[2J\r\n\t\"\\")"},
      {"\x7f\x01", "\"\x7f\\u0001\""},
      {"\xe2\x95\x90", "\"\xe2\x95\x90\""},                // a whole character
      {"\xe2\x95", R"("\udce2\udc95")"},                   // its start only
      {"\xff\xc0\x80", R"("\udcff\udcc0\udc80")"},         // never UTF-8; overlong
      {"\xed\xa0\x80", R"("\udced\udca0\udc80")"},         // an encoded surrogate
      {"\xf0\x9f\x98\x80x", "\"\xf0\x9f\x98\x80x\""},
  };
  for (const StringCase& c : cases) {
    EXPECT_EQ(CastString(c.bytes), c.json) << c.json;
    const Cast cast = ParseCast("{\"version\": 2, \"width\": 80, \"height\": 25}\n[0.5, \"o\", " + c.json + "]\n");
    // Stops the test when no event came back, since the next check indexes events[0].
    ASSERT_EQ(cast.events.size(), 1u);
    EXPECT_EQ(cast.events[0].data, c.bytes) << c.json;
  }
}

TEST(Asciicast, ReadsWhatAsciinemaWritesIncludingPairsAndUnknownFields) {
  const Cast cast = ParseCast(
      "{\"version\": 2, \"width\": 100, \"height\": 30, \"timestamp\": 1504467315, \"title\": \"t\", "
      "\"env\": {\"SHELL\": \"/bin/zsh\", \"TERM\": \"xterm-256color\"}, \"theme\": {\"palette\": [1, 2]}, "
      "\"idle_time_limit\": null}\n"
      "[0.248848, \"o\", \"\\ud83d\\ude00\\u00e9\\/\"]\n"
      "\n"
      "[1.001376, \"i\", \"q\"]\n"
      "[2.5e0, \"r\", \"132x43\"]\n"
      "[3, \"m\", \"\"]\n");
  EXPECT_EQ(cast.header.width, 100);
  EXPECT_EQ(cast.header.height, 30);
  EXPECT_EQ(cast.header.term, "xterm-256color");
  EXPECT_EQ(cast.header.timestamp, 1504467315);
  // The blank line between the events adds none, so the four bracketed lines give four.
  ASSERT_EQ(cast.events.size(), 4u);
  EXPECT_EQ(cast.events[0].data, "\xf0\x9f\x98\x80\xc3\xa9/");
  EXPECT_EQ(cast.events[1].kind, 'i');
  EXPECT_DOUBLE_EQ(cast.events[2].time, 2.5);
  EXPECT_EQ(ParseCastResize(cast.events[2].data), (ScreenSize{132, 43}));
  EXPECT_EQ(cast.events[3].kind, 'm');
  EXPECT_EQ(ParseCast(WriteCast(cast)).events[0].data, cast.events[0].data);
}

struct BadCase {
  std::string text, message;
};

TEST(Asciicast, ABrokenCastNamesItsLine) {
  const std::string header = "{\"version\": 2, \"width\": 80, \"height\": 25}\n";
  const BadCase cases[] = {
      {"", "line 1: no asciicast header"},
      {"{\"version\": 1, \"width\": 80, \"height\": 25}", "line 1: only asciicast version 2 is read"},
      {"{\"version\": 2, \"width\": 80}", "line 1: the header needs version, width and height"},
      {"{\"version\": 2, \"width\": 0, \"height\": 25}", "line 1: width must be a whole number from 1 to 10000"},
      {header + "[0.1, \"o\", \"abc]", "line 2: unterminated string"},
      {header + "\n[0.1, \"o\", \"\\x\"]", "line 3: unknown escape in a string"},
      {header + "[-1, \"o\", \"\"]", "line 2: an event's time must be from 0 to 10^12 seconds"},
      {header + "[1e400, \"o\", \"\"]", "line 2: an event's time must be from 0 to 10^12 seconds"},
      {"{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1e300}", "line 1: the timestamp is out of range"},
      {header + "[1, \"r\", \"80by25\"]", "line 2: a resize is COLSxROWS"},
      {header + "[1, \"o\", \"\"] x", "line 2: text after the event"},
      {header + "[1, \"o\", \"\\u12\"]", "line 2: bad \\u escape"},
  };
  for (const BadCase& c : cases) {
    try {
      ParseCast(c.text);
      // Reached only when ParseCast returns instead of throwing; it is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const CastError& error) {
      EXPECT_EQ(error.what(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace fieldedit
