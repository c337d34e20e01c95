// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form_testing.hpp>
#include <fieldedit/editor/screen_snapshot.hpp>
#include "scoped_env.hpp"

namespace fieldedit {
namespace {

// A small screen with a frame glyph, two colours and the cursor shown.
void DrawSample(Console& console, const std::string& name) {
  // Colours are set before the clear because the blank cells take them: untouched cells read e
  // (14) and 1 in the snapshot's colour rows.
  console.SetColours(14, 1);
  console.ClearScreen();
  console.Locate(2, 3);
  // Write takes single-byte glyph codes, so these two bytes show as ╔═, one cell each.
  console.Write("\xc9\xcd " + name);
  console.SetColours(0, 7);
  console.Locate(4, 1);
  console.Write("ok");
  console.ShowCursor(6, 7);
  // The snapshot's header reports this position, so the move comes after the last write.
  console.Locate(4, 3);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened reads as an empty string, so a comparison with a real snapshot
  // then fails.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ScreenSnapshot, TheTextShowsGlyphsColoursAndCursorAndMatchesItsFile) {
  MemoryConsole mem(ConsoleSize::Fixed({20, 5}));
  DrawSample(mem.GetConsole(), "Ann");
  EXPECT_EQ(SnapshotText(mem.GetConsole()),
            "screen 20x5, cursor row 4 col 3, shown, lines 6-7\n"
            "glyphs:\n"
            "|                    |\n"
            "|  ╔═ Ann            |\n"
            "|                    |\n"
            "|ok                  |\n"
            "|                    |\n"
            "colours (foreground background):\n"
            "eeeeeeeeeeeeeeeeeeee 11111111111111111111\n"
            "eeeeeeeeeeeeeeeeeeee 11111111111111111111\n"
            "eeeeeeeeeeeeeeeeeeee 11111111111111111111\n"
            "00eeeeeeeeeeeeeeeeee 77111111111111111111\n"
            "eeeeeeeeeeeeeeeeeeee 11111111111111111111\n");
  // An empty result means a match. The stored file is checked as well as the text above, so a
  // change of format has to be made in both.
  EXPECT_EQ(CheckSnapshot(mem.GetConsole(), FIELDEDIT_SOURCE_DIR "/tests/snapshots/sample.txt"), "");
}

TEST(ScreenSnapshot, ADifferenceNamesTheLineAndTheUpdateSwitchRewritesTheFile) {
  const std::string path = ::testing::TempDir() + "snapshot_update.txt";
  // A file left by an earlier run would keep the first check from reporting a missing snapshot.
  std::remove(path.c_str());
  MemoryConsole mem(ConsoleSize::Fixed({20, 5}));
  DrawSample(mem.GetConsole(), "Ann");
  {
    const testing::ScopedEnv unset({{std::string("FIELDEDIT_UPDATE_SNAPSHOTS"), std::nullopt}});
    // rfind from position 0 matches only at the start, so this tests the message's prefix.
    EXPECT_EQ(CheckSnapshot(mem.GetConsole(), path).rfind("no snapshot " + path, 0), 0u);
    // Destroyed before unset, so the variable goes back to unset first and then to the value it
    // had before the block.
    const testing::ScopedEnv update({{"FIELDEDIT_UPDATE_SNAPSHOTS", std::string("1")}});
    EXPECT_EQ(CheckSnapshot(mem.GetConsole(), path), "");
  }
  EXPECT_EQ(ReadFile(path), SnapshotText(mem.GetConsole()));
  // The file still holds Ann, so the next check has a difference to report.
  DrawSample(mem.GetConsole(), "Bob");
  {
    const testing::ScopedEnv unset({{std::string("FIELDEDIT_UPDATE_SNAPSHOTS"), std::nullopt}});
    const std::string difference = CheckSnapshot(mem.GetConsole(), path);
    EXPECT_NE(difference.find("at line 4:\n  snapshot: |  ╔═ Ann            |\n  screen:   |  ╔═ Bob            |\n"),
              std::string::npos)
        << difference;
    const testing::ScopedEnv update({{"FIELDEDIT_UPDATE_SNAPSHOTS", std::string("1")}});
    EXPECT_EQ(CheckSnapshot(mem.GetConsole(), path), "");
  }
  EXPECT_EQ(ReadFile(path), SnapshotText(mem.GetConsole()));
  std::remove(path.c_str());
}

// A wide character takes two cells and reads once, so the row between its
// bars shows as the screen does.
TEST(ScreenSnapshot, AWideCharacterReadsOnceInItsTwoCells) {
  MemoryConsole mem(ConsoleSize::Fixed({20, 5}));
  Console& console = mem.GetConsole();
  console.Locate(1, 1);
  console.WriteCharacters("\xe6\xbc\xa2x");
  const std::string text = SnapshotText(console);
  // The wide character fills 2 cells and x one, which leaves 17 blanks of the 20 columns.
  EXPECT_NE(text.find("\n|\xe6\xbc\xa2x" + std::string(17, ' ') + "|\n"), std::string::npos) << text;
}

// A resize step among the keys: the console that follows its view has the
// new size when the routine reads the resize report.
TEST(ScriptedKeysResize, TheViewChangesSizeWhereTheScriptSays) {
  MemoryConsole mem(ConsoleSize::FollowView());
  ScriptedKeys keys(mem);
  keys.Type("a").Resize({100, 30}).Type("b");
  Console& console = mem.GetConsole();
  EXPECT_EQ(console.NextKeyReport(), "a");
  // The resize is already queued but takes effect only when its own report is read, so the size is
  // still the old one here.
  EXPECT_EQ(console.Size(), (ScreenSize{80, 25}));
  EXPECT_EQ(console.NextKeyReport(), ExtendedKey(scan::kResize));
  EXPECT_EQ(console.Size(), (ScreenSize{100, 30}));
  EXPECT_EQ(console.NextKeyReport(), "b");
}

}  // namespace
}  // namespace fieldedit
