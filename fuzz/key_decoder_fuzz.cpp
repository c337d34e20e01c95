// SPDX-License-Identifier: MIT
// Random bytes, in random chunks and bursts, through the key decoder: every
// report is well formed (a character, an extended key, or UTF-8 characters) and nothing is held back once a burst ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/terminal/key_decoder.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fieldedit::KeyDecoder decoder(data[0] & 1);
  std::size_t i = 1;
  while (i < size) {
    const std::size_t chunk = 1 + data[i] % 16;
    const bool endOfBurst = data[i] & 0x80;
    ++i;
    decoder.Feed(std::string(reinterpret_cast<const char*>(data + i), std::min(chunk, size - i)));
    i += chunk;
    while (auto report = decoder.Next(endOfBurst)) {
      const bool character = report->size() == 1;
      const bool extended = report->size() == 2 && (*report)[0] == '\0';
      const bool characters = report->size() >= 2 && (*report)[0] != '\0' &&
                              fieldedit::FirstInvalidUtf8(*report) == std::string_view::npos;
      if (!character && !extended && !characters) std::abort();
    }
    if (endOfBurst && decoder.HasPartial()) std::abort();
  }
  return 0;
}
