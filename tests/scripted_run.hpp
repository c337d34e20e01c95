// SPDX-License-Identifier: MIT
#pragma once
// A program's run given as its keys, each as a terminal sends it, as tmux
// send-keys names it and as the program must read it; and the screens the
// same run shows on the in-memory console, against which a real terminal's
// screens are compared.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>

namespace fieldedit::testing {

struct ScriptKey {
  std::string tmuxKeys;  // as tmux send-keys names it, or the characters to type
  bool literal;          // typed as characters (send-keys -l)
  KeyReport report;      // what the program must read
  std::string bytes;     // what xterm sends for it
};

inline std::vector<ScriptKey> Typed(const std::string& text) {
  std::vector<ScriptKey> keys;
  for (const char ch : text)
    keys.push_back({std::string(1, ch), true, CharKey(static_cast<unsigned char>(ch)), std::string(1, ch)});
  return keys;
}

inline std::vector<ScriptKey> Join(std::initializer_list<std::vector<ScriptKey>> parts) {
  std::vector<ScriptKey> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

inline const ScriptKey kEnterKey{"Enter", false, CharKey(13), "\r"}, kTabKey{"Tab", false, CharKey(9), "\t"};
inline const ScriptKey kSpaceKey{"Space", false, CharKey(' '), " "};
inline const ScriptKey kInsKey{"IC", false, ExtendedKey(scan::kIns), "\x1b[2~"};
inline const ScriptKey kDelKey{"DC", false, ExtendedKey(scan::kDel), "\x1b[3~"};
inline const ScriptKey kDownKey{"Down", false, ExtendedKey(scan::kDown), "\x1b[B"};
inline const ScriptKey kHomeKey{"Home", false, ExtendedKey(scan::kHome), "\x1b[H"};
inline const ScriptKey kCtrlF10Key{"C-F10", false, ExtendedKey(scan::kCtrlF10), "\x1b[21;5~"};

// The demonstration's instruction screen, typing, insert mode and Del (which
// shift a row's tail), then the four windows over the shade, and the end.
inline std::vector<ScriptKey> DemoKeys() {
  return Join({Typed("42"),
               {kDownKey, kInsKey},
               Typed("X"),
               {kHomeKey, kDelKey, kDelKey, kCtrlF10Key},
               {kSpaceKey, kSpaceKey, kSpaceKey, kSpaceKey}});
}

// What the program shows each time it waits for a key, and at its end, on
// the in-memory console given the same keys.
inline std::vector<ScreenState> ScreensOnMemory(const std::function<void(Console&)>& run,
                                                const std::vector<ScriptKey>& keys, ConsoleSize size = {}) {
  MemoryConsole memory(size);
  ConsoleBinding binding(memory.GetConsole());
  for (const ScriptKey& key : keys) memory.PushKey(key.report);
  std::vector<ScreenState> screens;
  memory.SetKeyWaitHook([&] {
    if (memory.PendingKeys() > 0) screens.push_back(memory.GetConsole().Screen());
  });
  run(memory.GetConsole());
  EXPECT_EQ(memory.PendingKeys(), 0u) << "the run ended before its last key";
  screens.push_back(memory.GetConsole().Screen());
  return screens;
}

}  // namespace fieldedit::testing
