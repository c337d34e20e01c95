// SPDX-License-Identifier: MIT
// Random text as an asciicast: the reader refuses it with a CastError or
// reads it, and what it read, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <fieldedit/console/asciicast.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fieldedit::Cast cast;
  try {
    cast = fieldedit::ParseCast(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const fieldedit::CastError&) {
    return 0;
  }
  const fieldedit::Cast again = fieldedit::ParseCast(fieldedit::WriteCast(cast));
  if (again.events.size() != cast.events.size() || again.header.width != cast.header.width ||
      again.header.height != cast.header.height || again.header.term != cast.header.term)
    std::abort();
  for (std::size_t i = 0; i < cast.events.size(); ++i)
    if (again.events[i].data != cast.events[i].data || again.events[i].kind != cast.events[i].kind) std::abort();
  return 0;
}
