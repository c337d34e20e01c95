// SPDX-License-Identifier: MIT
// Random bytes as a compiled terminfo entry: the reader refuses or reads them
// without touching a byte outside the file, keeps no more than the file holds,
// and what it reads answers queries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminfo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto entry = fieldedit::Terminfo::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!entry) return 0;
  if (entry->Names().empty()) std::abort();
  // The values are copies of the file's bytes, together never more than it
  // holds. Names are not counted: a standard capability's comes from the
  // reader's own table, not from the file.
  std::size_t kept = 0;
  for (const auto& [name, value] : entry->Strings()) {
    if (name.empty()) std::abort();
    kept += value.size();
  }
  if (kept > size) std::abort();
  if (entry->Number("colors") < -1) std::abort();
  return 0;
}
