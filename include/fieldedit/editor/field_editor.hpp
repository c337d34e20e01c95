// SPDX-License-Identifier: MIT
#pragma once
// FieldEditor: lets the user fill in and change several fixed-length text
// fields placed anywhere on the 80 x 25 screen, on the active console.
#include <fieldedit/console/export.hpp>
#include <fieldedit/console/table.hpp>
#include <fieldedit/console/types.hpp>

FIELDEDIT_API_BEGIN

namespace fieldedit {

// The field table is the parallel tables fieldRow, fieldCol, fieldLen,
// fieldKind, escLock and item, each used from index 1 to fieldCount (index 0
// and any below are never read). Field i occupies row fieldRow(i), columns
// fieldCol(i) .. fieldCol(i) + fieldLen(i) - 1. fieldKind: 1 digits and space,
// 2 digits, space, minus and full stop, anything else every printable
// character. escLock 1 refuses Esc in that field.
//
// On entry item(i) holds the starting text of field i, of any length; it is
// fitted to the field at once (cut, or padded with spaces), so the caller sees
// fitted texts whichever way the call ends. The call returns:
//  - normal end (Enter on the last field, or Ctrl F10): each text with NULs
//    turned into spaces and trailing spaces removed; cursor hidden; colours
//    screenFg/screenBg;
//  - Esc end (Esc in a field whose escLock is not 1): each text exactly as
//    long as its field; cursor shown; colours editFg/editBg.
// Only item is written.
//
// A table outside those limits is refused before anything changes (item and
// screen untouched): a table missing an entry 1..fieldCount with "Subscript out
// of range"; fieldCount below 1, or a field off the screen or of length below 1,
// with "Illegal function call".
void FieldEditor(const Table<Int>& fieldRow, const Table<Int>& fieldCol, Int fieldCount, const Table<Int>& escLock,
                 Table<Text>& item, const Table<Int>& fieldLen, const Table<Int>& fieldKind);

}  // namespace fieldedit

FIELDEDIT_API_END
