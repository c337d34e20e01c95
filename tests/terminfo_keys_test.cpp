// SPDX-License-Identifier: MIT
// Every form the terminfo database gives for the editor's keys, in every
// entry of the terminal families fieldedit supports, decodes to the right PC
// key. The table comes from the database itself, so no entry's form can be
// missed by a hand-made list.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fieldedit/terminal/key_decoder.hpp>
#include <fieldedit/console/keys.hpp>
#include "table_cases.hpp"
#include "terminfo.hpp"

namespace fieldedit {
namespace {

struct EditorKey {
  std::string capability;
  KeyReport report;
};

// The editor's keys with a capability of their own.
const std::vector<EditorKey>& NamedKeys() {
  static const std::vector<EditorKey> keys = {
      {"kcuu1", ExtendedKey(scan::kUp)},
      {"kcud1", ExtendedKey(scan::kDown)},
      {"kcuf1", ExtendedKey(scan::kRight)},
      {"kcub1", ExtendedKey(scan::kLeft)},
      {"khome", ExtendedKey(scan::kHome)},
      {"kend", ExtendedKey(scan::kEnd)},
      {"kpp", ExtendedKey(scan::kPgUp)},
      {"knp", ExtendedKey(scan::kPgDn)},
      {"kich1", ExtendedKey(scan::kIns)},
      {"kdch1", ExtendedKey(scan::kDel)},
      {"kbs", CharKey(8)},
      {"kent", CharKey(13)},
      {"kHOM5", ExtendedKey(scan::kCtrlHome)},
      {"kEND5", ExtendedKey(scan::kCtrlEnd)},
  };
  return keys;
}

KeyReport PlainFunctionKey(int n) {
  return ExtendedKey(n <= 10 ? scan::kF1 + n - 1 : n == 11 ? scan::kF11 : scan::kF12);
}

// Where an entry numbers Ctrl with F1..F12: Ctrl Fn is kf(n + base), or
// base 0 when the entry has no such keys (the Linux console, GNU screen,
// PuTTY, whose kf13 and up are Shift or other keys). xterm and the terminals
// that copy it (VTE, Konsole, tmux, alacritty) give each modifier twelve
// numbers: Shift F1 is kf13, Ctrl F1 kf25, sent with xterm's modifier 5.
// rxvt gives Shift F3..F12 (its Shift F1 and F2 are F11 and F12) and Shift
// F11 and F12 as kf11..kf22, so Ctrl F1 is kf23, marked with a final ^.
int CtrlFunctionKeyBase(const Terminfo& entry) {
  auto endsWith = [&entry](const char* capability, std::string_view end) {
    const auto form = entry.String(capability);
    return form && form->size() >= end.size() && form->compare(form->size() - end.size(), end.size(), end) == 0;
  };
  if (endsWith("kf23", "^")) return 22;
  if (endsWith("kf25", "5P")) return 24;
  return 0;
}

struct KeyForm {
  std::string capability;
  std::string bytes;
  KeyReport report;
};

std::vector<KeyForm> EditorKeyForms(const Terminfo& entry) {
  std::vector<KeyForm> forms;
  auto add = [&](const std::string& capability, const KeyReport& report) {
    if (const auto bytes = entry.String(capability); bytes && !bytes->empty())
      forms.push_back({capability, *bytes, report});
  };
  for (const auto& key : NamedKeys()) add(key.capability, key.report);
  for (int n = 1; n <= 12; ++n) add("kf" + std::to_string(n), PlainFunctionKey(n));
  if (const int base = CtrlFunctionKeyBase(entry)) {
    for (const int n : {3, 4, 5, 6, 10})
      add("kf" + std::to_string(base + n), ExtendedKey(n == 10 ? scan::kCtrlF10 : scan::kCtrlF1 + n - 1));
  }
  return forms;
}

// Names of every entry in the database whose name starts with a prefix, each
// once, as Find would read it.
std::set<std::string> EntryNames(const std::string& prefix) {
  std::set<std::string> names;
  for (const std::string& folder : TerminfoDirectories()) {
    DIR* dir = opendir((folder + "/" + prefix.substr(0, 1)).c_str());
    if (!dir) continue;
    while (const dirent* file = readdir(dir)) {
      const std::string name = file->d_name;
      if (name.rfind(prefix, 0) == 0) names.insert(name);
    }
    closedir(dir);
  }
  return names;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == 0x1b)
      out += "\\E";
    else if (byte < 32 || byte >= 127)
      out += "\\x" + std::string(1, "0123456789abcdef"[byte >> 4]) + "0123456789abcdef"[byte & 15];
    else
      out += ch;
  }
  return out;
}

std::string Hex(const KeyReport& report) {
  std::string out;
  for (const char ch : report) out += Printable(std::string(1, ch)) + " ";
  return out;
}

struct Family {
  const char* prefix;
  const char* package;  // where its entries come from
  std::string Name() const { return prefix; }
};

using testing::PrintTo;

// Why a form cannot decode to the key its entry names, when the same bytes
// are another key on other terminals; nothing when it is no such conflict.
const char* Conflict(const KeyForm& form) {
  const std::string& b = form.bytes;
  if (b == "\x7f") return "DEL is Backspace on nearly every terminal";
  if (b.size() >= 2 && b[0] == '\x1b' && b[1] != '[' && b[1] != 'O')
    return "ESC and a character is Alt with the character (HP, VT52 and screen 2 keys)";
  if (b == "\x1b[M") return "the SCO F1 is the start of an X10 mouse report, which is never a key";
  if (b == "\x1b[G") return "the SCO PgDn is the keypad's centre key on the Linux console and PuTTY";
  if (b == "\x1b[U" || b == "\x1b[V") return "the PgDn and PgUp of old monochrome xterms are SCO F9 and F10";
  if (b == "\x1b[Y") return "the End of old monochrome xterms is SCO Shift F1";
  if (b == "\x1bOA" && form.capability != "kcuu1") return "SS3 A is Up in application cursor mode";
  return nullptr;
}

class TerminfoKeyForms : public ::testing::TestWithParam<Family> {};

TEST_P(TerminfoKeyForms, EveryEntryOfTheFamilyDecodesToThePcKey) {
  const std::set<std::string> names = EntryNames(GetParam().prefix);
  if (names.empty()) GTEST_SKIP() << "no " << GetParam().prefix << "* entries: install " << GetParam().package;
  int forms = 0;
  for (const std::string& name : names) {
    // Names with a + are building blocks that entries include, not terminals.
    if (name.find('+') != std::string::npos) continue;
    const auto entry = Terminfo::Find(name);
    ASSERT_TRUE(entry) << name << " is in the database but cannot be read";
    for (const KeyForm& form : EditorKeyForms(*entry)) {
      if (Conflict(form)) continue;
      // Eight-bit controls (xterm-8bit) travel only in a Latin-1 stream.
      const bool eightBit = std::ranges::any_of(form.bytes, [](char ch) { return (ch & 0xe0) == 0x80; });
      KeyDecoder decoder(!eightBit);
      decoder.Feed(form.bytes);
      const auto got = decoder.Next(true);
      ++forms;
      EXPECT_TRUE(got && *got == form.report && !decoder.HasPartial())
          << name << " " << form.capability << "=" << Printable(form.bytes) << " gives "
          << (got ? Hex(*got) : "nothing") << ", want " << Hex(form.report);
    }
  }
  EXPECT_GT(forms, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, TerminfoKeyForms,
                         ::testing::Values(Family{"xterm", "ncurses-base"}, Family{"vte", "ncurses-term"},
                                           Family{"gnome", "ncurses-term"}, Family{"konsole", "ncurses-term"},
                                           Family{"tmux", "ncurses-base"}, Family{"screen", "ncurses-base"},
                                           Family{"rxvt", "ncurses-base"}, Family{"linux", "ncurses-base"},
                                           Family{"putty", "ncurses-term"}, Family{"kitty", "ncurses-term"},
                                           Family{"alacritty", "ncurses-term"}),
                         testing::CaseTestName());

}  // namespace
}  // namespace fieldedit
