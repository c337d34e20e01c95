// SPDX-License-Identifier: MIT
// The terminfo search with a fuzzed TERMINFO, HOME and TERMINFO_DIRS over a
// tree of folders the target builds once: entries under the letter folder
// and under the hex folder, damaged files, FIFOs and folders in an entry's
// place. The folders come in the documented order ($TERMINFO, ~/.terminfo,
// $TERMINFO_DIRS with an empty element for the system folders, which are
// searched once), and Find gives the first well-formed entry in that order,
// never blocks on a FIFO and never leaves the folders for a name with a
// slash or a leading dot.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "scoped_env.hpp"
#include "terminfo.hpp"
#include "terminfo_builder.hpp"

using namespace fieldedit;
using testing::ScopedEnv;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFolders = 5;  // the last is the home folder's .terminfo
const char* const kNames[] = {"fz-a", "fz-b", "Fz-c", "\xc3\xa9-fz", "..", ".fz-a", "fz/a", "fz-missing"};
const char kHex[] = "0123456789abcdef";

enum class Kind { None, Letter, Hex, Damaged, Fifo, Folder, Count };

std::string LetterFolder(const std::string& name) { return std::string(1, name[0]); }
std::string HexFolder(const std::string& name) {
  const auto first = static_cast<unsigned char>(name[0]);
  return {kHex[first >> 4], kHex[first & 15]};
}

struct Tree {
  fs::path root;
  std::array<fs::path, kFolders> folders;

  Tree() : root(fs::temp_directory_path() / ("fieldedit-terminfo-search-" + std::to_string(getpid()))) {
    fs::remove_all(root);
    for (std::size_t k = 0; k < kFolders; ++k) folders[k] = root / (k + 1 == kFolders ? "home/.terminfo" : "d" + std::to_string(k));
    for (std::size_t n = 0; n < 4; ++n)
      for (std::size_t k = 0; k < kFolders; ++k) Put(kNames[n], k, static_cast<Kind>((n * 7 + k * 3) % static_cast<std::size_t>(Kind::Count)));
  }
  ~Tree() { fs::remove_all(root); }

  void Put(const std::string& name, std::size_t k, Kind kind) {
    if (kind == Kind::None) return;
    const fs::path folder = folders[k] / (kind == Kind::Hex ? HexFolder(name) : LetterFolder(name));
    fs::create_directories(folder);
    const fs::path file = folder / name;
    testing::EntryBuilder entry;
    entry.names = name + "|" + std::to_string(k);
    switch (kind) {
      case Kind::Damaged: std::ofstream(file, std::ios::binary) << entry.Bytes().substr(0, 20); break;
      case Kind::Fifo: mkfifo(file.c_str(), 0600); break;
      case Kind::Folder: fs::create_directory(file); break;
      default: std::ofstream(file, std::ios::binary) << entry.Bytes(); break;
    }
  }

  // The folder the input's byte names: one of ours, a missing one, or empty.
  std::string Folder(std::uint8_t byte, bool home = false) const {
    const std::size_t k = byte % (kFolders + 2);
    if (k == kFolders) return (root / "missing").string();
    if (k == kFolders + 1) return "";
    return home && k + 1 == kFolders ? (root / "home").string() : folders[k].string();
  }
};

[[noreturn]] void Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "%s, name %s, TERMINFO=%s TERMINFO_DIRS=%s HOME=%s\n", what, name.c_str(),
               std::getenv("TERMINFO") ? std::getenv("TERMINFO") : "(unset)",
               std::getenv("TERMINFO_DIRS") ? std::getenv("TERMINFO_DIRS") : "(unset)",
               std::getenv("HOME") ? std::getenv("HOME") : "(unset)");
  std::abort();
}

// The entry a search of the folders in order should give, read here on its
// own terms: a regular file that parses.
std::optional<Terminfo> FirstEntry(const std::vector<std::string>& folders, const std::string& name) {
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& folder : folders)
    for (const std::string& sub : {LetterFolder(name), HexFolder(name)}) {
      const fs::path file = fs::path(folder) / sub / name;
      std::error_code error;
      if (!fs::is_regular_file(file, error)) continue;
      std::ifstream in(file, std::ios::binary);
      if (auto entry = Terminfo::Parse(std::string(std::istreambuf_iterator<char>(in), {}))) return entry;
    }
  return std::nullopt;
}

void CheckOrder(const std::vector<std::string>& folders, const std::string& terminfo, const std::string& home,
                const std::string& dirs, const std::string& name) {
  std::size_t at = 0;
  if (!terminfo.empty() && (folders.size() <= at || folders[at++] != terminfo)) Fail("$TERMINFO not first", name);
  if (!home.empty() && (folders.size() <= at || folders[at++] != home + "/.terminfo"))
    Fail("~/.terminfo not next", name);
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    if (std::count(folders.begin(), folders.end(), system) < 1) Fail("a system folder left out", name);
  // Every element of $TERMINFO_DIRS, in its order, after those two.
  std::size_t from = at;
  for (std::size_t start = 0; start <= dirs.size() && !dirs.empty();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string element = dirs.substr(start, end - start);
    if (!element.empty()) {
      const auto found = std::find(folders.begin() + static_cast<std::ptrdiff_t>(from), folders.end(), element);
      if (found == folders.end()) Fail("a $TERMINFO_DIRS folder out of order", name);
      from = static_cast<std::size_t>(found - folders.begin()) + 1;
    }
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tree tree;
  if (size < 3) return 0;
  const std::string terminfo = data[0] & 0x80 ? "" : tree.Folder(data[0]);
  const std::string home = data[1] & 0x80 ? "" : tree.Folder(data[1], true);
  std::string dirs;
  for (std::size_t i = 3; i < size && i < 9; ++i) dirs += (i > 3 ? ":" : "") + tree.Folder(data[i]);
  const std::string name = kNames[data[2] % std::size(kNames)];
  ScopedEnv env({{"TERMINFO", data[0] & 0x40 ? std::nullopt : std::optional(terminfo)},
                 {"HOME", data[1] & 0x40 ? std::nullopt : std::optional(home)},
                 {"TERMINFO_DIRS", size > 3 ? std::optional(dirs) : std::nullopt}});
  const std::vector<std::string> folders = TerminfoDirectories();
  CheckOrder(folders, data[0] & 0x40 ? "" : terminfo, data[1] & 0x40 ? "" : home, size > 3 ? dirs : "", name);
  const std::optional<Terminfo> found = Terminfo::Find(name), expected = FirstEntry(folders, name);
  if (found.has_value() != expected.has_value()) Fail(found ? "found an entry that is not there" : "missed the entry", name);
  if (found && found->Names() != expected->Names()) Fail("not the first entry in the search order", name);
  return 0;
}
