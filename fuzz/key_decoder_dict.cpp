// SPDX-License-Identifier: MIT
// Writes a libFuzzer dictionary for key_decoder_fuzz: every sequence of the
// key table the decoder tests use, so mutations splice whole function keys
// together rather than finding each escape sequence byte by byte, and the
// introducers of the reports a terminal sends unasked.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "key_table.hpp"

namespace {

// A dictionary entry: the bytes in quotes, each outside printable ASCII (and
// the quote and backslash) as \xNN.
std::string Entry(const std::string& bytes) {
  std::string entry = "\"";
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 32 && byte < 127 && ch != '"' && ch != '\\') {
      entry += ch;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      entry += hex;
    }
  }
  return entry + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_decoder_dict FILE\n");
    return 2;
  }
  std::set<std::string> sequences;
  for (const auto& row : fieldedit::testing::KeyMatrix()) sequences.insert(row.bytes);
  for (const auto& row : fieldedit::testing::KeySequences()) sequences.insert(row.bytes);
  // Mouse reports (X10 and SGR), focus and status replies, the kitty
  // protocol's modifiers, terminal strings and 8-bit introducers.
  for (const char* extra : {"\x1b[M", "\x1b[<0;10;5M", "\x1b[<0;10;5m", "\x1b[I", "\x1b[O", "\x1b[24;80R",
                            "\x1b[?62;c", "\x1b[?1u", "\x1b[97;5u", ";5", ";3", ";2", "\x1b]", "\x1bP", "\x1b\\",
                            "\x07", "\x9b", "\x8f", "\xc3\xa9", "\xe2\x82\xac"})
    sequences.insert(extra);
  std::ofstream out(argv[1]);
  for (const std::string& sequence : sequences) out << Entry(sequence) << '\n';
  return out ? 0 : 1;
}
