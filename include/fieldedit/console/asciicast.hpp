// SPDX-License-Identifier: MIT
#pragma once
// asciicast v2, the format asciinema records and plays: a JSON header line,
// then one JSON array per event, [seconds, "o" | "i" | "r", text]. "o" holds
// bytes sent to the terminal, "i" bytes read from it, "r" a new size as
// "COLSxROWS".
//
// JSON strings hold Unicode text, a terminal's bytes need not be: a byte that
// is not part of valid UTF-8 is written as the escape \udcXX (XX the byte),
// the lone surrogate Python's "surrogateescape" uses for the same purpose.
// Players show it as a replacement character; ParseCast gives the byte back,
// so a recording keeps every byte exactly.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fieldedit/console/export.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

struct CastHeader {
  int width = 80, height = 25;
  std::string term;         // the TERM of the recorded terminal; empty: none written
  long long timestamp = 0;  // Unix time of the start; 0: none written
};

struct CastEvent {
  double time = 0;  // seconds since the start
  char kind = 'o';  // 'o', 'i' or 'r'
  std::string data;  // the bytes; for 'r', "COLSxROWS"
};

struct Cast {
  CastHeader header;
  std::vector<CastEvent> events;
};

// A cast that is not asciicast v2; the text names the line.
class CastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The JSON string (with its quotes) that holds the bytes, as above.
std::string CastString(std::string_view bytes);

// The header line and an event's line, each with its line end.
std::string CastHeaderLine(const CastHeader& header);
std::string CastEventLine(double time, char kind, std::string_view data);

// The data of an "r" event, and its size back (nullopt-like: {0, 0} when the
// text is not COLSxROWS with both positive).
std::string CastResizeData(ScreenSize size);
ScreenSize ParseCastResize(std::string_view data);

// Reads a whole cast; throws CastError. Events of other kinds (asciinema's
// "m" markers) are kept as they are.
Cast ParseCast(std::string_view text);

// The cast as text again; ParseCast gives it back, times to the microsecond.
std::string WriteCast(const Cast& cast);

}  // namespace fieldedit

FIELDEDIT_API_END
