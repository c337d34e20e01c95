// SPDX-License-Identifier: MIT
// The scan codes of the named keys with every modifier, checked key by key
// against the PC keyboard's codes as the scan:: constants name them.
#include <fieldedit/console/keys.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

namespace fieldedit {
namespace {

using namespace modifier;

// Checks NamedKeyReport and WithAlt against one table of expected scan codes. kExpected holds a
// row per key, a static_assert settles at compile time that rows and enum agree, and Want picks
// the column that a set of modifiers calls for. Both tests walk the same table, so a row added
// there is covered by both without further code.
struct KeyCodes {
  NamedKey key;
  const char* name;
  // Home to Del repeat the plain code under shift, while F1 to F12 have a shifted code of their
  // own.
  int plain, shift, ctrl, alt;
};

// The enum's values count up from 0 with None right after the last key, so None's value is the
// number of keys.
constexpr std::size_t kNamedKeys = static_cast<std::size_t>(NamedKey::None);

// One row per named key, in the enum's order: a key added to the enum
// without a row here does not compile.
constexpr std::array<KeyCodes, kNamedKeys> kExpected = {{
    {NamedKey::Home, "Home", scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {NamedKey::Up, "Up", scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {NamedKey::PgUp, "PgUp", scan::kPgUp, scan::kPgUp, scan::kCtrlPgUp, scan::kAltPgUp},
    {NamedKey::Left, "Left", scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {NamedKey::Right, "Right", scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {NamedKey::End, "End", scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {NamedKey::Down, "Down", scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {NamedKey::PgDn, "PgDn", scan::kPgDn, scan::kPgDn, scan::kCtrlPgDn, scan::kAltPgDn},
    {NamedKey::Ins, "Ins", scan::kIns, scan::kIns, scan::kCtrlIns, scan::kAltIns},
    {NamedKey::Del, "Del", scan::kDel, scan::kDel, scan::kCtrlDel, scan::kAltDel},
    {NamedKey::F1, "F1", scan::kF1, scan::kShiftF1, scan::kCtrlF1, scan::kAltF1},
    {NamedKey::F2, "F2", scan::kF2, scan::kShiftF2, scan::kCtrlF2, scan::kAltF2},
    {NamedKey::F3, "F3", scan::kF3, scan::kShiftF3, scan::kCtrlF3, scan::kAltF3},
    {NamedKey::F4, "F4", scan::kF4, scan::kShiftF4, scan::kCtrlF4, scan::kAltF4},
    {NamedKey::F5, "F5", scan::kF5, scan::kShiftF5, scan::kCtrlF5, scan::kAltF5},
    {NamedKey::F6, "F6", scan::kF6, scan::kShiftF6, scan::kCtrlF6, scan::kAltF6},
    {NamedKey::F7, "F7", scan::kF7, scan::kShiftF7, scan::kCtrlF7, scan::kAltF7},
    {NamedKey::F8, "F8", scan::kF8, scan::kShiftF8, scan::kCtrlF8, scan::kAltF8},
    {NamedKey::F9, "F9", scan::kF9, scan::kShiftF9, scan::kCtrlF9, scan::kAltF9},
    {NamedKey::F10, "F10", scan::kF10, scan::kShiftF10, scan::kCtrlF10, scan::kAltF10},
    {NamedKey::F11, "F11", scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {NamedKey::F12, "F12", scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
}};

// A row left out leaves a zeroed row at the array's end, whose plain code of 0 fails here; two
// rows swapped fail on the index.
constexpr bool RowsFollowTheEnum() {
  for (std::size_t i = 0; i < kExpected.size(); ++i)
    if (static_cast<std::size_t>(kExpected[i].key) != i || kExpected[i].plain == 0) return false;
  return true;
}
static_assert(RowsFollowTheEnum(), "one row per named key, in the enum's order");

// Alt (or Meta) wins over Ctrl, Ctrl over Shift.
int Want(const KeyCodes& codes, int modifiers) {
  // The order of these tests is the rule: Ctrl+Alt returns the alt code here, before the ctrl test
  // is reached.
  if (modifiers & (kAlt | kMeta)) return codes.alt;
  if (modifiers & kCtrl) return codes.ctrl;
  if (modifiers & kShift) return codes.shift;
  return codes.plain;
}

// Counting up to all four bits set visits every combination of them, no modifier included.
TEST(NamedKeys, EveryKeyWithEveryModifierGivesItsPcScanCode) {
  for (const KeyCodes& codes : kExpected)
    for (int modifiers = 0; modifiers <= (kShift | kAlt | kCtrl | kMeta); ++modifiers)
      EXPECT_EQ(NamedKeyReport(codes.key, modifiers), ExtendedKey(Want(codes, modifiers)))
          << codes.name << " with modifiers " << modifiers;
  // None stands for no key and must give no report at all.
  EXPECT_FALSE(NamedKeyReport(NamedKey::None, 0));
}

// The alt form is among the inputs, so adding Alt a second time must change nothing.
TEST(NamedKeys, AltAddedToAnyFormOfANamedKeyGivesItsAltCode) {
  for (const KeyCodes& codes : kExpected)
    for (const int form : {codes.plain, codes.shift, codes.ctrl, codes.alt})
      EXPECT_EQ(WithAlt(ExtendedKey(form)), ExtendedKey(codes.alt)) << codes.name << " from scan code " << form;
}

}  // namespace
}  // namespace fieldedit
