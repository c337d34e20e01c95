// SPDX-License-Identifier: MIT
#pragma once
// Reads a terminal's compiled terminfo entry, without a terminal library:
// the entry is found the way ncurses finds it and parsed from its documented
// binary layout (legacy 16-bit and 32-bit numbers, with the extended section
// of user-defined capabilities). The files belong to the user, so a damaged
// or hostile one is refused as a whole rather than read in part.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fieldedit {

class Terminfo {
 public:
  // The entry for a terminal name, from $TERMINFO, ~/.terminfo,
  // $TERMINFO_DIRS and the system folders in that order; nothing when no
  // folder has a readable, well-formed entry.
  static std::optional<Terminfo> Find(std::string_view name);
  // An entry from the bytes of a compiled file; nothing when malformed.
  static std::optional<Terminfo> Parse(std::string_view bytes);

  // Standard and extended capabilities alike, by their short names.
  bool Flag(std::string_view name) const;
  int Number(std::string_view name) const;  // -1 when absent
  std::optional<std::string> String(std::string_view name) const;
  // Every string capability the entry has, by name.
  const std::map<std::string, std::string, std::less<>>& Strings() const { return strings_; }
  // The names the entry answers to, its primary name first.
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::set<std::string, std::less<>> flags_;
  std::map<std::string, int, std::less<>> numbers_;
  std::map<std::string, std::string, std::less<>> strings_;

  friend class TerminfoParser;
};

// The folders searched for entries, in order.
std::vector<std::string> TerminfoDirectories();

}  // namespace fieldedit
