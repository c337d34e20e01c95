// SPDX-License-Identifier: MIT
// Random bytes, in random chunks and bursts, through the key decoder: every
// report is well formed (a character, an extended key, or UTF-8 characters), nothing is held back once a burst ends, and the
// reports are those of the same bursts fed whole: where the reads of a
// terminal happen to split its bytes never changes the keys.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/terminal/key_decoder.hpp>

namespace {

struct Burst {
  std::vector<std::string_view> chunks;
};

// The input after its first byte: a control byte (chunk length 1..16 and
// whether the burst ends after it), then that chunk, again and again.
std::vector<Burst> Bursts(const std::uint8_t* data, std::size_t size) {
  std::vector<Burst> bursts(1);
  for (std::size_t i = 1; i < size;) {
    const std::size_t chunk = std::min<std::size_t>(1 + data[i] % 16, size - i - 1);
    const bool endOfBurst = data[i] & 0x80;
    ++i;
    bursts.back().chunks.emplace_back(reinterpret_cast<const char*>(data + i), chunk);
    i += chunk;
    if (endOfBurst) bursts.emplace_back();
  }
  return bursts;
}

void TakeReports(fieldedit::KeyDecoder& decoder, bool endOfBurst, std::vector<fieldedit::KeyReport>& reports) {
  while (auto report = decoder.Next(endOfBurst)) {
    const bool character = report->size() == 1;
    const bool extended = report->size() == 2 && (*report)[0] == '\0';
    const bool characters = report->size() >= 2 && (*report)[0] != '\0' &&
                            fieldedit::FirstInvalidUtf8(*report) == std::string_view::npos;
    if (!character && !extended && !characters) std::abort();
    reports.push_back(*report);
  }
  if (endOfBurst && decoder.HasPartial()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = data[0] & 1;
  const std::vector<Burst> bursts = Bursts(data, size);
  fieldedit::KeyDecoder chunked(utf8), whole(utf8);
  std::vector<fieldedit::KeyReport> fromChunks, fromWhole;
  for (const Burst& burst : bursts) {
    std::string bytes;
    for (std::size_t c = 0; c < burst.chunks.size(); ++c) {
      chunked.Feed(burst.chunks[c]);
      TakeReports(chunked, c + 1 == burst.chunks.size(), fromChunks);
      bytes += burst.chunks[c];
    }
    whole.Feed(bytes);
    TakeReports(whole, true, fromWhole);
  }
  if (fromChunks != fromWhole) std::abort();
  return 0;
}
