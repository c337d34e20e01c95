// SPDX-License-Identifier: MIT
#pragma once
// Compiled terminfo entries built in a test, whole or damaged on purpose.
#include <string>
#include <utility>
#include <vector>

namespace fieldedit::testing {

// A compiled entry built field by field, in either number width.
struct EntryBuilder {
  bool wide = false;
  std::string names = "probe|a test entry";
  std::vector<char> flags = {0, 1};                                  // am
  std::vector<int> numbers = {80, -1, 24};                           // cols, lines
  std::vector<std::string> strings = {"", "\a"};                     // bel; "" is absent
  std::vector<std::pair<std::string, std::string>> extendedStrings;  // name, value; "" is cancelled

  static void Put(std::string& out, int value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out += static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 255);
  }
  static void Align(std::string& out) {
    if (out.size() % 2) out += '\0';
  }
  std::string Bytes() const {
    const std::size_t width = wide ? 4 : 2;
    std::string table, offsets;
    for (const auto& s : strings) {
      Put(offsets, s.empty() ? -1 : static_cast<int>(table.size()), 2);
      if (!s.empty()) table += s + '\0';
    }
    std::string out;
    for (const int v :
         {wide ? 01036 : 0432, static_cast<int>(names.size() + 1), static_cast<int>(flags.size()),
          static_cast<int>(numbers.size()), static_cast<int>(strings.size()), static_cast<int>(table.size())})
      Put(out, v, 2);
    out += names + '\0';
    out.append(flags.begin(), flags.end());
    Align(out);
    for (const int n : numbers) Put(out, n, width);
    out += offsets + table;
    if (extendedStrings.empty()) return out;
    Align(out);
    std::string values, nameTable, valueOffsets, nameOffsets;
    int stored = 0;
    for (const auto& [name, value] : extendedStrings) {
      Put(valueOffsets, value.empty() ? -2 : static_cast<int>(values.size()), 2);  // "" is cancelled
      if (!value.empty()) values += value + '\0';
      stored += value.empty() ? 1 : 2;
      Put(nameOffsets, static_cast<int>(nameTable.size()), 2);
      nameTable += name + '\0';
    }
    const int count = static_cast<int>(extendedStrings.size());
    for (const int v : {0, 0, count, stored, static_cast<int>(values.size() + nameTable.size())}) Put(out, v, 2);
    return out + valueOffsets + nameOffsets + values + nameTable;
  }
};

// A crafted entry whose string capabilities all point at one long value:
// `count` of them in the standard section, or extended ones whose names are
// the suffixes of one long name. Read naively, each is a copy of the value.
inline std::string SharedValueEntry(bool wide, bool extended, int count, std::size_t valueLength) {
  std::string out;
  const std::string value = std::string(valueLength, 'v') + '\0';
  for (const int v :
       {wide ? 01036 : 0432, 2, 0, 0, extended ? 0 : count, extended ? 0 : static_cast<int>(value.size())})
    EntryBuilder::Put(out, v, 2);
  out += "x";
  out += '\0';
  if (!extended) {
    for (int i = 0; i < count; ++i) EntryBuilder::Put(out, 0, 2);
    return out + value;
  }
  const std::string names = std::string(static_cast<std::size_t>(count), 'n') + '\0';
  for (const int v : {0, 0, count, count, static_cast<int>(value.size() + names.size())}) EntryBuilder::Put(out, v, 2);
  for (int i = 0; i < count; ++i) EntryBuilder::Put(out, 0, 2);
  for (int i = 0; i < count; ++i) EntryBuilder::Put(out, i, 2);
  return out + value + names;
}

}  // namespace fieldedit::testing
