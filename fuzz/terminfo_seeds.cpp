// SPDX-License-Identifier: MIT
// Writes crafted terminfo entries into a folder, as seeds for terminfo_fuzz:
// entries whose strings all point at one long value, which a reader that
// copies each string would blow up to many times the file's size, and an
// entry over the legacy format's size limit.
#include <cstdio>
#include <fstream>
#include <string>

#include "terminfo_builder.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminfo_seeds FOLDER\n");
    return 2;
  }
  using fieldedit::testing::SharedValueEntry;
  fieldedit::testing::EntryBuilder oversized;
  oversized.strings = {"", "\a", std::string(5000, 'x')};
  const std::pair<const char*, std::string> seeds[] = {
      {"shared-standard-strings", SharedValueEntry(false, false, 414, 3000)},
      {"shared-extended-strings", SharedValueEntry(false, true, 400, 2000)},
      {"shared-extended-strings-wide", SharedValueEntry(true, true, 4000, 12000)},
      {"legacy-over-4k", oversized.Bytes()},
  };
  for (const auto& [name, bytes] : seeds)
    if (!(std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary) << bytes)) return 1;
  return 0;
}
