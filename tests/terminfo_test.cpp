// SPDX-License-Identifier: MIT
// The terminfo reader against the system's database, read back by ncurses'
// own infocmp, and against damaged files in a folder of its own.
#include "terminfo.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "scoped_env.hpp"
#include "table_cases.hpp"
#include "terminfo_builder.hpp"

namespace fieldedit {
namespace {

// Undoes infocmp's escapes: \E, ^X, \072, \s and the rest.
std::string Unescape(const std::string& text) {
  std::string out;
  // A caret or backslash that is the last character has nothing to escape, so both tests fail and
  // it is kept as it stands.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '^' && i + 1 < text.size()) {
      const char next = text[++i];
      // Masking with 0x1f turns a caret pair into its control code: in ^[ the bracket is 0x5b,
      // which gives 0x1b, the escape character. ^? is the exception and means DEL, 0x7f.
      out += next == '?' ? '\x7f' : static_cast<char>(next & 0x1f);
    } else if (ch == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      // The '0' here answers for a \0 that is not followed by further octal digits; the
      // three-digit form is tested first.
      static const std::map<char, char> kSimple = {{'E', '\x1b'}, {'e', '\x1b'}, {'n', '\n'}, {'l', '\n'},
                                                   {'r', '\r'},   {'t', '\t'},   {'b', '\b'}, {'f', '\f'},
                                                   {'s', ' '},    {'0', '\x80'}, {'a', '\a'}};
      // The octal form has to be tried before the single letters, or \072 would be read as \0
      // followed by the text "72". With i on the '0', the three characters "072" give 58, a colon;
      // i then moves two on and the loop's own step passes the last digit.
      if (next >= '0' && next <= '7' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7') {
        const int code = std::stoi(text.substr(i, 3), nullptr, 8);
        out += code == 0 ? '\x80' : static_cast<char>(code);  // a NUL is stored as \200
        i += 2;
      } else if (const auto simple = kSimple.find(next); simple != kSimple.end()) {
        out += simple->second;
      } else {
        out += next;  // \\ \, \^ \:
      }
    } else {
      out += ch;
    }
  }
  return out;
}

// One terminal's capabilities by short name. A flag is true by being in the set, and a capability
// the listing cancels appears in none of the three.
struct InfocmpEntry {
  std::set<std::string> flags;
  std::map<std::string, int> numbers;
  std::map<std::string, std::string> strings;
};

// What ncurses itself reads for a terminal, extended capabilities included.
std::optional<InfocmpEntry> Infocmp(const std::string& name) {
  // With -1 each capability gets a line of its own, so the parser below can split by lines. The
  // error output is dropped because the exit status already tells of a failure.
  FILE* pipe = popen(("infocmp -1 -x -q " + name + " 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // A missing infocmp and an unknown terminal both end in a non-zero status. Either way there is
  // nothing to compare with, and the caller can skip instead of failing.
  if (pclose(pipe) != 0 || text.empty()) return std::nullopt;
  InfocmpEntry entry;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Capability lines are indented by a tab; the line of terminal names and any comment lines are
    // not, and are passed over here.
    if (line.empty() || line[0] != '\t') continue;
    line = line.substr(1, line.size() - 2);  // the tab and the closing comma
    // The first mark decides the kind, since a string's value may itself hold '#', '=' or '@'
    // further on. No mark means a flag. A name ending in '@' is a cancelled capability and matches
    // none of the branches, so it is dropped. Numbers are read with base 0, which accepts both
    // decimal and 0x forms.
    const std::size_t mark = line.find_first_of("=#@");
    if (mark == std::string::npos)
      entry.flags.insert(line);
    else if (line[mark] == '#')
      entry.numbers[line.substr(0, mark)] = std::stoi(line.substr(mark + 1), nullptr, 0);
    else if (line[mark] == '=')
      entry.strings[line.substr(0, mark)] = Unescape(line.substr(mark + 1));
  }
  return entry;
}

// The parameter is the terminal's name, given to infocmp and to Find alike.
class SystemEntry : public ::testing::TestWithParam<const char*> {};

TEST_P(SystemEntry, ReadsEveryCapabilityInfocmpReads) {
  const auto want = Infocmp(GetParam());
  // Without a reference there is nothing to check against, so this is a skip. Once infocmp knows
  // the terminal, though, Find has to know it as well.
  if (!want) GTEST_SKIP() << "infocmp or the entry " << GetParam() << " is missing (ncurses-bin, ncurses-base)";
  const auto got = Terminfo::Find(GetParam());
  ASSERT_TRUE(got) << GetParam();
  // These loops go from infocmp's side to ours, so on their own they would not notice a string
  // that Find invents. The comparison of the two counts below closes that gap for strings; acsc is
  // left out of the value check but still counted.
  for (const auto& flag : want->flags) EXPECT_TRUE(got->Flag(flag)) << flag;
  for (const auto& [name, value] : want->numbers) EXPECT_EQ(got->Number(name), value) << name;
  for (const auto& [name, value] : want->strings) {
    if (name == "acsc") continue;  // infocmp shows its pairs sorted
    EXPECT_EQ(got->String(name), value) << name;
  }
  EXPECT_EQ(got->Strings().size(), want->strings.size());
  // The first name of the entry must be the one asked for, so the list below has to hold primary
  // names, not aliases.
  EXPECT_EQ(got->Names().front(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Database, SystemEntry,
                         ::testing::Values("xterm-256color", "vt100", "vt220", "linux", "screen", "tmux-256color",
                                           "xterm-direct", "rxvt-unicode", "putty"),
                         testing::CaseTestName());

TEST(Terminfo, ReadsEveryEntryOfTheSystemDatabase) {
  // Counts the files read, so that a machine without a database shows as skipped and not as a pass
  // that checked nothing.
  int entries = 0;
  for (const std::string& folder : TerminfoDirectories()) {
    DIR* top = opendir(folder.c_str());
    // A folder on the search list need not exist.
    if (!top) continue;
    // The inner loop reads from a directory stream of its own, so its readdir calls leave this
    // letter's name intact while the paths are built from it.
    while (const dirent* letter = readdir(top)) {
      if (letter->d_name[0] == '.') continue;
      DIR* sub = opendir((folder + "/" + letter->d_name).c_str());
      if (!sub) continue;
      while (const dirent* file = readdir(sub)) {
        if (file->d_name[0] == '.') continue;
        // The file is read here and handed to Parse directly, so an entry that fails is reported
        // by its path and not hidden by a search that goes on to another folder.
        std::ifstream in(folder + "/" + letter->d_name + "/" + file->d_name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++entries;
        EXPECT_TRUE(Terminfo::Parse(bytes)) << folder << "/" << letter->d_name << "/" << file->d_name;
      }
      closedir(sub);
    }
    closedir(top);
  }
  if (entries == 0) GTEST_SKIP() << "no terminfo database (ncurses-base)";
}

TEST(Terminfo, AnswersTheCapabilitiesTheDriverAsksFor) {
  // The two terminals are opposites for this test: one has the capabilities asked for, the other
  // lacks most of them and shows what absence looks like.
  const auto xterm = Terminfo::Find("xterm-256color");
  const auto vt100 = Terminfo::Find("vt100");
  if (!xterm || !vt100) GTEST_SKIP() << "the ncurses-base entries are missing";
  EXPECT_TRUE(xterm->Flag("bce"));
  EXPECT_EQ(xterm->Number("colors"), 256);
  EXPECT_EQ(xterm->String("cup"), "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(xterm->String("ech"), "\x1b[%p1%dX");
  EXPECT_EQ(xterm->String("Ss"), "\x1b[%p1%d q");
  EXPECT_EQ(xterm->String("Se"), "\x1b[2 q");
  EXPECT_TRUE(xterm->String("setaf"));
  EXPECT_FALSE(vt100->Flag("bce"));
  // An absent number reads as -1, while an absent string reads as an empty optional.
  EXPECT_EQ(vt100->Number("colors"), -1);
  EXPECT_FALSE(vt100->String("ech"));
  EXPECT_FALSE(vt100->String("civis"));
  EXPECT_TRUE(vt100->String("cup"));
}

TEST(Terminfo, ParsesBothNumberWidthsAndTheExtendedSection) {
  // The same entry is built with 16-bit and with 32-bit numbers; everything but the size of the
  // colour count must read back the same.
  for (const bool wide : {false, true}) {
    testing::EntryBuilder builder;
    builder.wide = wide;
    // Numbers go by position: cols is slot 0, it is slot 1 and colors is slot 13, hence the run of
    // zeros between. The -1 in slot 1 marks a number the entry lacks. 0x1000000 does not fit in 16
    // bits, so a reader that took the wide numbers for narrow ones would be found out.
    builder.numbers = {80, -1, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, wide ? 0x1000000 : 256};
    // An empty value stands for a string the entry does not have, so Ms must read back as absent,
    // as cbt does among the standard strings.
    builder.extendedStrings = {{"Ms", ""}, {"Ss", "\x1b[%p1%d q"}, {"Se", "\x1b[2 q"}};
    const auto entry = Terminfo::Parse(builder.Bytes());
    ASSERT_TRUE(entry) << wide;
    EXPECT_EQ(entry->Names(), std::vector<std::string>{"probe"});
    EXPECT_TRUE(entry->Flag("am"));
    EXPECT_FALSE(entry->Flag("bw"));
    EXPECT_EQ(entry->Number("cols"), 80);
    EXPECT_EQ(entry->Number("it"), -1);
    EXPECT_EQ(entry->Number("colors"), wide ? 0x1000000 : 256);
    EXPECT_EQ(entry->String("bel"), "\a");
    EXPECT_FALSE(entry->String("cbt"));
    EXPECT_EQ(entry->String("Ss"), "\x1b[%p1%d q");
    EXPECT_EQ(entry->String("Se"), "\x1b[2 q");
    EXPECT_FALSE(entry->String("Ms"));
  }
}

TEST(Terminfo, RefusesEveryTruncationAndDamagedOffsets) {
  testing::EntryBuilder builder;
  builder.extendedStrings = {{"Ss", "\x1b[%p1%d q"}};
  const std::string good = builder.Bytes();
  // The undamaged entry must parse first; otherwise the refusals below would prove nothing.
  ASSERT_TRUE(Terminfo::Parse(good));
  // Cut just before the extended section it is a whole entry without one.
  const std::size_t standardEnd = testing::EntryBuilder().Bytes().size();
  for (std::size_t length = 0; length < good.size(); ++length) {
    // The default builder differs from this one just in having no extended strings, so its size is
    // where that section begins.
    if (length == standardEnd) continue;
    EXPECT_FALSE(Terminfo::Parse(good.substr(0, length))) << "cut to " << length << " bytes";
  }

  // The bytes are written over what stands at the offset and the entry keeps its length, so each
  // refusal comes from the damage and not from a changed size.
  struct Damage {
    const char* what;
    std::size_t at;
    std::string bytes;
  };
  // The sum is 40. The pad byte brings the numbers from offset 33 to an even one, and three 16-bit
  // numbers follow. The two string offsets take 40 to 43 and the string table starts at 44, so the
  // NUL that ends the bell's value is at 45, which is where the case for an unterminated table
  // writes its "x".
  const std::size_t stringOffsets = 12 + 19 + 2 + 1 + 6;  // header, names, flags, pad, numbers
  const std::vector<Damage> damages = {
      {"wrong magic", 0, "\x1b\x01"},
      {"negative name size", 2, "\xff\xff"},
      {"name size past the end", 2, "\xff\x7f"},
      {"more flags than exist", 4, "\x40\x00"},
      {"string offset past the table", stringOffsets + 2, "\x40\x00"},
      {"names not NUL-terminated", 12 + 18, "x"},
      {"string table not NUL-terminated", stringOffsets + 4 + 1, "x"},
      {"extended name offset past the table", good.size() - 3 - 11 - 2, "\x7f\x00"},
  };
  for (const auto& d : damages) {
    // Each case starts from a fresh copy, so damages do not add up.
    std::string bad = good;
    bad.replace(d.at, d.bytes.size(), d.bytes);
    EXPECT_FALSE(Terminfo::Parse(bad)) << d.what;
  }
  EXPECT_FALSE(Terminfo::Parse(good + "x")) << "trailing bytes";
}

// A file anyone can point $TERMINFO at: whatever its offsets say, the entry
// holds no more names and values than the file has bytes.
TEST(Terminfo, KeepsNoMoreThanTheFileHolds) {
  // Many names whose offsets all point at one long value: copied out for each name, 414 strings of
  // 3000 bytes would make 1,242,000 bytes from a file of a few thousand.
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"414 standard strings at one value", testing::SharedValueEntry(false, false, 414, 3000)},
      {"extended strings at one value, legacy numbers", testing::SharedValueEntry(false, true, 400, 2000)},
      {"extended strings at one value, wide numbers", testing::SharedValueEntry(true, true, 4000, 12000)},
  };
  for (const auto& c : cases) {
    // If a case broke the size limit, its refusal would satisfy the check below without testing
    // the sharing at all.
    ASSERT_LE(c.bytes.size(), 32768u) << c.name << " is refused for its size alone";
    const auto entry = Terminfo::Parse(c.bytes);
    std::size_t kept = 0;
    // A refused entry keeps nothing and so passes too: the rule allows refusing as well as
    // limiting what is kept.
    for (const auto& [name, value] : entry ? entry->Strings() : decltype(entry->Strings()){})
      kept += name.size() + value.size();
    EXPECT_LE(kept, c.bytes.size()) << c.name;
  }
}

// Entries over 4 KB in the legacy format and over 32 KB in the wide one are
// refused, as ncurses refuses them.
TEST(Terminfo, RefusesEntriesLargerThanTheirFormatAllows) {
  struct Case {
    const char* name;
    bool wide;
    std::size_t valueLength;
    bool extended;
    bool read;
  };
  // The last case splits its 40 KB into two values of 20000, one in the standard table and one in
  // the extended one. Neither is too large by itself, so it is the size of the whole that must be
  // refused.
  const std::vector<Case> cases = {
      {"legacy, 4 KB", false, 3900, false, true},
      {"legacy, 5 KB", false, 5000, false, false},
      {"wide, 20 KB", true, 20000, false, true},
      {"wide, 40 KB", true, 20000, true, false},
  };
  for (const auto& c : cases) {
    testing::EntryBuilder builder;
    builder.wide = c.wide;
    builder.strings = {"", "\a", std::string(c.valueLength, 'x')};
    if (c.extended) builder.extendedStrings = {{"Xy", std::string(c.valueLength, 'y')}};
    EXPECT_EQ(Terminfo::Parse(builder.Bytes()).has_value(), c.read) << c.name << ", " << builder.Bytes().size();
  }
}

// The limits are ncurses' own sizes, each read at its edge: an entry of
// exactly 4096 bytes (legacy) or 32768 (wide) is read, one byte more is not.
TEST(Terminfo, ReadsAnEntryOfExactlyItsFormatsLimit) {
  struct Case {
    bool wide;
    std::size_t limit;
  };
  for (const Case c : {Case{false, 4096}, Case{true, 32768}}) {
    testing::EntryBuilder builder;
    builder.wide = c.wide;
    builder.strings = {"", "\a", "x"};
    // What the entry takes apart from its one-character value. A value of size - overhead
    // characters then makes an entry of exactly the wanted size.
    const std::size_t overhead = builder.Bytes().size() - 1;
    for (const std::size_t size : {c.limit, c.limit + 1}) {
      builder.strings[2] = std::string(size - overhead, 'x');
      // Guards the arithmetic: if the builder added padding, the edge would be missed without
      // notice.
      ASSERT_EQ(builder.Bytes().size(), size);
      EXPECT_EQ(Terminfo::Parse(builder.Bytes()).has_value(), size == c.limit) << size << " bytes";
    }
  }
}

// Gives each test an empty folder of its own, removed with all it holds when the test ends.
class TerminfoFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    root_ = ::testing::TempDir() + "fieldedit-terminfo-" + std::to_string(getpid());
    mkdir(root_.c_str(), 0700);
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  // Makes the folder and its letter folder but nothing above them, so the parent has to exist
  // already. Folders that are there from an earlier call make mkdir fail, which does no harm, and
  // an existing entry is replaced.
  void Write(const std::string& folder, const std::string& letter, const std::string& name, const std::string& bytes) {
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/" + letter).c_str(), 0700);
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before Find looks for it.
    std::ofstream(folder + "/" + letter + "/" + name, std::ios::binary) << bytes;
  }
  std::string root_;
};

TEST_F(TerminfoFolders, SearchesInNcursesOrderInLetterAndHexFolders) {
  testing::EntryBuilder first, second;
  first.names = "probe|first";
  second.names = "probe|second";
  // The third string is cr. The second entry has it and the first does not, which is how the
  // checks tell which of the two was found.
  second.strings = {"", "\a", "\r"};
  const std::string own = root_ + "/own", home = root_ + "/home", dirs = root_ + "/dirs";
  // Write does not make parents, and .terminfo goes inside this folder.
  mkdir(home.c_str(), 0700);
  Write(own, "70", "probe", first.Bytes());  // 'p' is 0x70
  Write(home + "/.terminfo", "p", "probe", second.Bytes());
  // The folder in TERMINFO_DIRS is never created, so the search also has to get past one that does
  // not exist.
  testing::ScopedEnv env({{"TERMINFO", own}, {"HOME", home}, {"TERMINFO_DIRS", dirs}});
  auto found = Terminfo::Find("probe");
  ASSERT_TRUE(found);
  EXPECT_FALSE(found->String("cr"));  // $TERMINFO first, from its hex folder

  // A damaged entry is passed over for the next folder's.
  Write(own, "70", "probe", "garbage");
  found = Terminfo::Find("probe");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->String("cr"), "\r");
  // The system folders still answer for the rest.
  EXPECT_TRUE(Terminfo::Find("vt100") || !Infocmp("vt100"));
}

// What Find gives in a child process, or "hung" when it has not come back
// within seconds: a FIFO or a terminal read as an entry blocks for ever.
std::string FindInChild(const std::string& name) {
  // The search runs in a process of its own because a read that blocks could not be called off
  // from within the test.
  const pid_t child = fork();
  if (child == 0) {
    const auto entry = Terminfo::Find(name);
    // The exit code carries the answer: 0 for an entry whose cr is a carriage return, 1 for
    // another entry, 2 for none. _exit leaves at once, without running the test program's exit
    // handlers or flushing output buffers copied by the fork.
    _exit(!entry ? 2 : entry->String("cr") == "\r" ? 0 : 1);
  }
  // 300 rounds of 10 ms allow the child about three seconds. WNOHANG makes each look return at
  // once while the child is still running.
  for (int i = 0; i < 300; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return !WIFEXITED(status)         ? "ended by a signal"
             : WEXITSTATUS(status) == 0 ? "the next folder's entry"
             : WEXITSTATUS(status) == 1 ? "the entry in the way"
                                        : "nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // SIGKILL cannot be ignored, and the wait after it collects the child so that no zombie stays
  // behind.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return "hung";
}

// $TERMINFO may name anything: what is not a regular file of a sane size is
// passed over at once for the next folder's entry.
TEST_F(TerminfoFolders, AnEntryThatIsNoRegularFileOrTooLargeIsPassedOver) {
  // Both ends stay open until the test is over, so that the terminal's path remains valid. Nobody
  // types into it, so reading it would wait.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string terminal = ttyname(slave);
  testing::EntryBuilder good, large;
  good.strings = {"", "\a", "\r"};
  // Here cr is a run of x, so if this entry were read, the child would report the entry in the
  // way.
  large.strings = {"", "\a", std::string(5000, 'x')};
  const std::string own = root_ + "/own", next = root_ + "/next";
  Write(next, "p", "probe", good.Bytes());
  mkdir(own.c_str(), 0700);
  // The letter folder is made by hand because most cases create the entry itself with a system
  // call and not through Write.
  mkdir((own + "/p").c_str(), 0700);
  const std::string entry = own + "/p/probe";
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0); }},
      {"a link to /dev/null", [&] { ASSERT_EQ(symlink("/dev/null", entry.c_str()), 0); }},
      {"a link to a terminal", [&] { ASSERT_EQ(symlink(terminal.c_str(), entry.c_str()), 0); }},
      {"a folder", [&] { ASSERT_EQ(mkdir(entry.c_str(), 0700), 0); }},
      {"a legacy entry over 4 KB", [&] { Write(own, "p", "probe", large.Bytes()); }},
  };
  testing::ScopedEnv env({{"TERMINFO", own}, {"TERMINFO_DIRS", next}});
  for (const auto& c : cases) {
    // Clears the previous case's obstacle, since mkfifo, symlink and mkdir fail on a path that
    // exists. For a link, rm removes the link and not what it points to.
    std::system(("rm -rf '" + entry + "'").c_str());
    c.make();
    EXPECT_EQ(FindInChild("probe"), "the next folder's entry") << c.name;
  }
  close(master);
  close(slave);
}

TEST_F(TerminfoFolders, NamesThatWouldLeaveTheFolderAreRefused) {
  // There is one real entry, at p/probe under the root, while $TERMINFO points into p itself. A
  // name such as ../p/probe, joined to that folder unchecked, would lead back to the real file.
  Write(root_, "p", "probe", testing::EntryBuilder().Bytes());
  testing::ScopedEnv env({{"TERMINFO", root_ + "/p"}, {"TERMINFO_DIRS", root_}});
  // The plain name shows that the entry is good and can be reached through TERMINFO_DIRS, so the
  // refusals that follow are due to the names.
  EXPECT_TRUE(Terminfo::Find("probe"));
  for (const char* name : {"", "../p/probe", "./probe", "p/probe", ".."}) EXPECT_FALSE(Terminfo::Find(name)) << name;
}

}  // namespace
}  // namespace fieldedit
