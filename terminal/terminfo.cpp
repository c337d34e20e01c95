// SPDX-License-Identifier: MIT
#include "terminfo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace fieldedit {
namespace {

constexpr int kLegacyMagic = 0432;  // numbers in 16 bits
constexpr int kWideMagic = 01036;   // numbers in 32 bits
// The largest entries ncurses reads, by format; real ones stay below 4 KB.
constexpr std::size_t kMaxLegacySize = 4096;
constexpr std::size_t kMaxWideSize = 32768;
constexpr std::size_t kMaxNameLength = 255;

// The standard capabilities in the order the compiled format stores them.
constexpr std::array<std::string_view, 44> kBooleanNames = {{
    "bw",   "am",   "xsb",   "xhp",  "xenl",  "eo",    "gn",   "hc",   "km",   "hs",   "in",
    "da",   "db",   "mir",   "msgr", "os",    "eslok", "xt",   "hz",   "ul",   "xon",  "nxon",
    "mc5i", "chts", "nrrmc", "npc",  "ndscr", "ccc",   "bce",  "hls",  "xhpa", "crxm", "daisy",
    "xvpa", "sam",  "cpix",  "lpix", "OTbs",  "OTns",  "OTnc", "OTMT", "OTNL", "OTpt", "OTxr",
}};
constexpr std::array<std::string_view, 39> kNumberNames = {{
    "cols",   "it",    "lines", "lm",    "xmc",   "pb",     "vt",     "wsl",   "nlab", "lh",   "lw",    "ma",   "wnum",
    "colors", "pairs", "ncv",   "bufsz", "spinv", "spinh",  "maddr",  "mjump", "mcs",  "mls",  "npins", "orc",  "orl",
    "orhi",   "orvi",  "cps",   "widcs", "btns",  "bitwin", "bitype", "OTug",  "OTdC", "OTdN", "OTdB",  "OTdT", "OTkn",
}};
constexpr std::array<std::string_view, 414> kStringNames = {{
    "cbt",   "bel",     "cr",    "csr",   "tbc",      "clear",  "el",    "ed",    "hpa",   "cmdch",   "cup",    "cud1",
    "home",  "civis",   "cub1",  "mrcup", "cnorm",    "cuf1",   "ll",    "cuu1",  "cvvis", "dch1",    "dl1",    "dsl",
    "hd",    "smacs",   "blink", "bold",  "smcup",    "smdc",   "dim",   "smir",  "invis", "prot",    "rev",    "smso",
    "smul",  "ech",     "rmacs", "sgr0",  "rmcup",    "rmdc",   "rmir",  "rmso",  "rmul",  "flash",   "ff",     "fsl",
    "is1",   "is2",     "is3",   "if",    "ich1",     "il1",    "ip",    "kbs",   "ktbc",  "kclr",    "kctab",  "kdch1",
    "kdl1",  "kcud1",   "krmir", "kel",   "ked",      "kf0",    "kf1",   "kf10",  "kf2",   "kf3",     "kf4",    "kf5",
    "kf6",   "kf7",     "kf8",   "kf9",   "khome",    "kich1",  "kil1",  "kcub1", "kll",   "knp",     "kpp",    "kcuf1",
    "kind",  "kri",     "khts",  "kcuu1", "rmkx",     "smkx",   "lf0",   "lf1",   "lf10",  "lf2",     "lf3",    "lf4",
    "lf5",   "lf6",     "lf7",   "lf8",   "lf9",      "rmm",    "smm",   "nel",   "pad",   "dch",     "dl",     "cud",
    "ich",   "indn",    "il",    "cub",   "cuf",      "rin",    "cuu",   "pfkey", "pfloc", "pfx",     "mc0",    "mc4",
    "mc5",   "rep",     "rs1",   "rs2",   "rs3",      "rf",     "rc",    "vpa",   "sc",    "ind",     "ri",     "sgr",
    "hts",   "wind",    "ht",    "tsl",   "uc",       "hu",     "iprog", "ka1",   "ka3",   "kb2",     "kc1",    "kc3",
    "mc5p",  "rmp",     "acsc",  "pln",   "kcbt",     "smxon",  "rmxon", "smam",  "rmam",  "xonc",    "xoffc",  "enacs",
    "smln",  "rmln",    "kbeg",  "kcan",  "kclo",     "kcmd",   "kcpy",  "kcrt",  "kend",  "kent",    "kext",   "kfnd",
    "khlp",  "kmrk",    "kmsg",  "kmov",  "knxt",     "kopn",   "kopt",  "kprv",  "kprt",  "krdo",    "kref",   "krfr",
    "krpl",  "krst",    "kres",  "ksav",  "kspd",     "kund",   "kBEG",  "kCAN",  "kCMD",  "kCPY",    "kCRT",   "kDC",
    "kDL",   "kslt",    "kEND",  "kEOL",  "kEXT",     "kFND",   "kHLP",  "kHOM",  "kIC",   "kLFT",    "kMSG",   "kMOV",
    "kNXT",  "kOPT",    "kPRV",  "kPRT",  "kRDO",     "kRPL",   "kRIT",  "kRES",  "kSAV",  "kSPD",    "kUND",   "rfi",
    "kf11",  "kf12",    "kf13",  "kf14",  "kf15",     "kf16",   "kf17",  "kf18",  "kf19",  "kf20",    "kf21",   "kf22",
    "kf23",  "kf24",    "kf25",  "kf26",  "kf27",     "kf28",   "kf29",  "kf30",  "kf31",  "kf32",    "kf33",   "kf34",
    "kf35",  "kf36",    "kf37",  "kf38",  "kf39",     "kf40",   "kf41",  "kf42",  "kf43",  "kf44",    "kf45",   "kf46",
    "kf47",  "kf48",    "kf49",  "kf50",  "kf51",     "kf52",   "kf53",  "kf54",  "kf55",  "kf56",    "kf57",   "kf58",
    "kf59",  "kf60",    "kf61",  "kf62",  "kf63",     "el1",    "mgc",   "smgl",  "smgr",  "fln",     "sclk",   "dclk",
    "rmclk", "cwin",    "wingo", "hup",   "dial",     "qdial",  "tone",  "pulse", "hook",  "pause",   "wait",   "u0",
    "u1",    "u2",      "u3",    "u4",    "u5",       "u6",     "u7",    "u8",    "u9",    "op",      "oc",     "initc",
    "initp", "scp",     "setf",  "setb",  "cpi",      "lpi",    "chr",   "cvr",   "defc",  "swidm",   "sdrfq",  "sitm",
    "slm",   "smicm",   "snlq",  "snrmq", "sshm",     "ssubm",  "ssupm", "sum",   "rwidm", "ritm",    "rlm",    "rmicm",
    "rshm",  "rsubm",   "rsupm", "rum",   "mhpa",     "mcud1",  "mcub1", "mcuf1", "mvpa",  "mcuu1",   "porder", "mcud",
    "mcub",  "mcuf",    "mcuu",  "scs",   "smgb",     "smgbp",  "smglp", "smgrp", "smgt",  "smgtp",   "sbim",   "scsd",
    "rbim",  "rcsd",    "subcs", "supcs", "docr",     "zerom",  "csnm",  "kmous", "minfo", "reqmp",   "getm",   "setaf",
    "setab", "pfxl",    "devt",  "csin",  "s0ds",     "s1ds",   "s2ds",  "s3ds",  "smglr", "smgtb",   "birep",  "binel",
    "bicr",  "colornm", "defbi", "endbi", "setcolor", "slines", "dispc", "smpch", "rmpch", "smsc",    "rmsc",   "pctrm",
    "scesc", "scesa",   "ehhlm", "elhlm", "elohlm",   "erhlm",  "ethlm", "evhlm", "sgr1",  "slength", "OTi2",   "OTrs",
    "OTnl",  "OTbc",    "OTko",  "OTma",  "OTG2",     "OTG3",   "OTG1",  "OTG4",  "OTGR",  "OTGL",    "OTGU",   "OTGD",
    "OTGH",  "OTGV",    "OTGC",  "meml",  "memu",     "box1",
}};

// A bounds-checked cursor over the file: every read either fits or fails.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  std::optional<std::string_view> Take(std::size_t count) {
    if (count > bytes_.size() - pos_) return std::nullopt;
    const std::string_view part = bytes_.substr(pos_, count);
    pos_ += count;
    return part;
  }
  // A little-endian signed number of 2 or 4 bytes.
  std::optional<int> Number(std::size_t width) {
    const auto part = Take(width);
    if (!part) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>((*part)[i]);
    if (width == 2) return static_cast<std::int16_t>(value);
    return static_cast<std::int32_t>(value);
  }
  // Sections start on an even offset.
  bool Align() { return pos_ % 2 == 0 || Take(1).has_value(); }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// The NUL-terminated string at an offset of a table; nothing when the offset
// or the string runs outside it.
std::optional<std::string_view> StringAt(std::string_view table, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const std::size_t end = table.find('\0', static_cast<std::size_t>(offset));
  if (end == std::string_view::npos) return std::nullopt;
  return table.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset));
}

// A terminal name that stays inside its folder.
bool UsableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength && name.find('/') == std::string_view::npos && name[0] != '.';
}

// fstat of an open file. glibc's fstat is fstatat(fd, "", AT_EMPTY_PATH) with
// an empty string of its own, and the kernel's read of it maps in 64 kB of
// libc's read-only data that nothing else in a program touches: with a
// string of the program's the same call costs nothing.
bool StatOf(int fd, struct stat& info) {
#ifdef AT_EMPTY_PATH
  static constexpr char kNoPath[] = "";
  return fstatat(fd, kNoPath, &info, AT_EMPTY_PATH) == 0;
#else
  return fstat(fd, &info) == 0;
#endif
}

// A regular file of at most kMaxWideSize bytes. Anyone can point $TERMINFO
// at a FIFO, a terminal or a device: the open never blocks (O_NONBLOCK),
// what is not a regular file is refused before a byte is read, and no file
// becomes the controlling terminal. POSIX calls rather than a stream: no
// locale machinery for one small file.
std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string bytes;
  bool whole = StatOf(fd, info) && S_ISREG(info.st_mode) && info.st_size >= 0 &&
               static_cast<std::size_t>(info.st_size) <= kMaxWideSize;
  char buffer[4096];
  for (ssize_t n; whole && (n = read(fd, buffer, sizeof buffer)) != 0;) {
    whole = n > 0 && bytes.size() + static_cast<std::size_t>(n) <= kMaxWideSize;  // a file growing meanwhile
    if (whole) bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  if (!whole) return std::nullopt;
  return bytes;
}

std::string EnvOr(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

// Reads the sections of a compiled entry in their order.
class TerminfoParser {
 public:
  // What it keeps of names and values never exceeds the file's size: a
  // crafted file whose offsets all point at one long string is refused
  // rather than copied once for each.
  explicit TerminfoParser(std::string_view bytes) : cursor_(bytes), budget_(bytes.size()) {}

  std::optional<Terminfo> Run() {
    if (!Standard() || !Extended()) return std::nullopt;
    return std::move(entry_);
  }

 private:
  struct Counts {
    int flags, numbers, strings;
  };

  bool Standard() {
    std::array<int, 6> header{};
    for (int& value : header) {
      const auto n = cursor_.Number(2);
      if (!n || *n < 0) return false;
      value = *n;
    }
    const auto [magic, nameSize, flags, numbers, strings, tableSize] = header;
    if (magic != kLegacyMagic && magic != kWideMagic) return false;
    if (cursor_.Size() > (magic == kWideMagic ? kMaxWideSize : kMaxLegacySize)) return false;
    numberWidth_ = magic == kWideMagic ? 4 : 2;
    if (flags > static_cast<int>(kBooleanNames.size()) || numbers > static_cast<int>(kNumberNames.size()) ||
        strings > static_cast<int>(kStringNames.size()))
      return false;
    return Names(nameSize) && Section({flags, numbers, strings}, tableSize, false);
  }

  bool Names(int size) {
    const auto names = cursor_.Take(static_cast<std::size_t>(size));
    if (!names || names->empty() || names->back() != '\0') return false;
    // "xterm|xterm-debian|X11 terminal emulator": the last field describes
    // the terminal unless it is the only one.
    std::string_view rest = names->substr(0, names->size() - 1);
    for (std::size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
      entry_.names_.emplace_back(rest.substr(0, bar));
    if (entry_.names_.empty()) entry_.names_.emplace_back(rest);
    return true;
  }

  // The user-defined capabilities follow the standard ones, when there are any.
  bool Extended() {
    if (cursor_.AtEnd()) return true;
    if (!cursor_.Align()) return false;
    std::array<int, 5> header{};
    for (int& value : header) {
      const auto n = cursor_.Number(2);
      if (!n || *n < 0) return false;
      value = *n;
    }
    const auto [flags, numbers, strings, stored, tableSize] = header;
    // One offset for each string value, then one for each capability's name;
    // "stored" counts only the strings in the table (cancelled values have none).
    if (stored > strings + flags + numbers + strings) return false;
    return Section({flags, numbers, strings}, tableSize, true) && cursor_.AtEnd();
  }

  // Flags, numbers, string offsets and the string table of one section. The
  // standard section names its capabilities by position; the extended one
  // by a name stored after the string values.
  bool Section(Counts counts, int tableSize, bool extended) {
    const auto flags = cursor_.Take(static_cast<std::size_t>(counts.flags));
    if (!flags || !cursor_.Align()) return false;
    std::vector<int> numbers, offsets;
    for (int i = 0; i < counts.numbers; ++i) {
      const auto n = cursor_.Number(numberWidth_);
      if (!n) return false;
      numbers.push_back(*n);
    }
    const int offsetCount = counts.strings + (extended ? counts.flags + counts.numbers + counts.strings : 0);
    for (int i = 0; i < offsetCount; ++i) {
      const auto n = cursor_.Number(2);
      if (!n) return false;
      offsets.push_back(*n);
    }
    const auto table = cursor_.Take(static_cast<std::size_t>(tableSize));
    if (!table) return false;
    std::vector<std::string_view> names;
    if (extended && !ExtendedNames(*table, counts, offsets, names)) return false;
    // An extended name is kept as a copy; a standard one comes from the tables above.
    auto nameOf = [&](const auto& standard, std::size_t index, std::size_t base) -> std::optional<std::string_view> {
      const std::string_view name = extended ? names[base + index] : standard[index];
      if (extended && !Keep(name)) return std::nullopt;
      return name;
    };
    for (std::size_t i = 0; i < flags->size(); ++i) {
      if ((*flags)[i] != 1) continue;
      const auto name = nameOf(kBooleanNames, i, 0);
      if (!name) return false;
      entry_.flags_.emplace(*name);
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] < 0) continue;
      const auto name = nameOf(kNumberNames, i, flags->size());
      if (!name) return false;
      entry_.numbers_[std::string(*name)] = numbers[i];
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(counts.strings); ++i) {
      // Negative offsets are absent or cancelled capabilities.
      if (offsets[i] < 0) continue;
      const auto value = StringAt(*table, offsets[i]);
      const auto name = nameOf(kStringNames, i, flags->size() + numbers.size());
      if (!value || !name || !Keep(*value)) return false;
      entry_.strings_[std::string(*name)] = *value;
    }
    return true;
  }

  // Counts a copy the entry will hold against what is left of the file's size.
  bool Keep(std::string_view kept) {
    if (kept.size() > budget_) return false;
    budget_ -= kept.size();
    return true;
  }

  // The names of the extended capabilities sit after the last string value,
  // their offsets counted from there.
  static bool ExtendedNames(std::string_view table, Counts counts, const std::vector<int>& offsets,
                            std::vector<std::string_view>& names) {
    std::size_t base = 0;
    for (int i = 0; i < counts.strings; ++i) {
      const auto value = StringAt(table, offsets[static_cast<std::size_t>(i)]);
      if (value)
        base = std::max(base, static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)]) + value->size() + 1);
    }
    const std::string_view nameTable = table.substr(base);
    for (std::size_t i = static_cast<std::size_t>(counts.strings); i < offsets.size(); ++i) {
      const auto name = StringAt(nameTable, offsets[i]);
      if (!name || name->empty()) return false;
      names.push_back(*name);
    }
    return true;
  }

  Cursor cursor_;
  std::size_t budget_;
  std::size_t numberWidth_ = 2;
  Terminfo entry_;
};

std::optional<Terminfo> Terminfo::Parse(std::string_view bytes) { return TerminfoParser(bytes).Run(); }

std::vector<std::string> TerminfoDirectories() {
  static constexpr std::array<const char*, 3> kSystem = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> folders;
  if (const std::string own = EnvOr("TERMINFO"); !own.empty()) folders.push_back(own);
  if (const std::string home = EnvOr("HOME"); !home.empty()) folders.push_back(home + "/.terminfo");
  // An empty element of $TERMINFO_DIRS stands for the system folders.
  const std::string list = EnvOr("TERMINFO_DIRS");
  bool systemListed = false;
  for (std::size_t start = 0; !list.empty() && start <= list.size();) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string folder = list.substr(start, end - start);
    if (folder.empty() && !systemListed) folders.insert(folders.end(), kSystem.begin(), kSystem.end());
    systemListed = systemListed || folder.empty();
    if (!folder.empty()) folders.push_back(folder);
    start = end + 1;
  }
  if (!systemListed) folders.insert(folders.end(), kSystem.begin(), kSystem.end());
  return folders;
}

std::optional<Terminfo> Terminfo::Find(std::string_view name) {
  if (!UsableName(name)) return std::nullopt;
  static constexpr const char* kHex = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(name[0]);
  const std::string hexFolder = {kHex[first >> 4], kHex[first & 15]};
  for (const std::string& folder : TerminfoDirectories())
    for (const std::string& letter : {std::string(1, name[0]), hexFolder})
      if (const auto bytes = ReadFile(folder + "/" + letter + "/" + std::string(name)))
        if (auto entry = Parse(*bytes)) return entry;
  return std::nullopt;
}

bool Terminfo::Flag(std::string_view name) const { return flags_.find(name) != flags_.end(); }

int Terminfo::Number(std::string_view name) const {
  const auto found = numbers_.find(name);
  return found == numbers_.end() ? -1 : found->second;
}

std::optional<std::string> Terminfo::String(std::string_view name) const {
  const auto found = strings_.find(name);
  if (found == strings_.end()) return std::nullopt;
  return found->second;
}

}  // namespace fieldedit
