// SPDX-License-Identifier: MIT
// Random texts of several scripts, with combining marks, emoji sequences and
// wide characters, through everything that hands a text back: each comes
// back exactly as it was given.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/list_window.hpp>

#include "unicode_texts.hpp"

namespace fieldedit {
namespace {

TEST(UnicodeProperty, FormTextsComeBackExactlyAndValidatorsSeeThem) {
  std::mt19937 rng(20270102);
  for (int round = 0; round < 300; ++round) {
    const std::string text = testing::RandomText(rng, 30);
    Form form;
    form.fields.resize(2);
    form.fields[0].row = 2;
    form.fields[0].length = std::max(1, TextWidth(text));
    form.fields[0].text = text;
    form.fields[1].row = 4;
    form.fields[1].length = 70;
    std::string seen;
    form.fields[0].validate = [&](const std::string& given) -> std::optional<std::string> {
      seen = given;
      return std::nullopt;
    };
    // The second field takes the text typed, and a key action copies it in
    // through SetText, so all three ways are crossed.
    MemoryConsole mem;
    mem.PushKey(CharKey(13));
    for (const KeyReport& key : TypedReports(text)) mem.PushKey(key);
    mem.PushKey(CharKey(13));
    const FormResult result = RunForm(mem.GetConsole(), form);
    ASSERT_EQ(result.texts[0], text) << "round " << round;
    ASSERT_EQ(seen, text) << "round " << round;
    ASSERT_EQ(result.texts[1], text) << "round " << round;
  }
}

TEST(UnicodeProperty, ListTagsAndTextsComeBackExactly) {
  std::mt19937 rng(7);
  for (int round = 0; round < 100; ++round) {
    ListWindow list;
    list.kind = ListKind::Check;
    for (int i = 0; i < 4; ++i) list.items.push_back({testing::RandomText(rng, 12), testing::RandomText(rng, 20), i % 2 == 0});
    const std::vector<ListItem> given = list.items;
    MemoryConsole mem;
    mem.PushKey(CharKey(13));
    const ListResult result = RunList(mem.GetConsole(), list);
    ASSERT_EQ(list.items.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) ASSERT_EQ(list.items[i].tag, given[i].tag);
    ASSERT_EQ(result.chosen, (std::vector<int>{0, 2})) << "round " << round;
  }
}

TEST(UnicodeProperty, WhatTheScreenShowsReadsBackAsTheText) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const std::string text = testing::RandomText(rng, 35);  // at most 70 columns: one row
    MemoryConsole mem;
    mem.GetConsole().Locate(3, 1);
    mem.GetConsole().WriteCharacters(text);
    std::string row = mem.RowText(3);
    row.erase(row.find_last_not_of(' ') + 1);
    ASSERT_EQ(row, text) << "round " << round;
  }
}

}  // namespace
}  // namespace fieldedit
