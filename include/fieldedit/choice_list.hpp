// SPDX-License-Identifier: MIT
#pragma once
// Where a form meets a list window: a choice field's value picked from a list
// opened under the field. The editor and the list windows are layers that do
// not see each other; this header sees both, and a program gets both with
// fieldedit::fieldedit. Used from a form's key action:
//
//   form.keyAction = [&console, fields = form.fields](const Key& key, FormControl& control) -> std::optional<Key> {
//     if (!IsChoiceListKey(key)) return key;
//     if (!PickChoiceFromList(console, control, fields)) console.Beep();
//     return std::nullopt;
//   };
#include <string>
#include <utility>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/list_window.hpp>

namespace fieldedit {

// The keys that open a choice field's list, as PC programs have them.
inline bool IsChoiceListKey(const Key& key) { return key.IsExtended(scan::kF4) || key.IsExtended(scan::kAltDown); }

// Shows the current field's choices in a list window under the field, where
// the form's placement puts it (over it where the screen has no room below),
// the choice it shows highlighted. Enter puts the highlighted choice in the
// field, Esc leaves it as it was; the list puts back every cell it covered.
// `fields` are the form's field descriptions (a count other than the form's
// throws DescriptionError). Returns false, showing nothing, for a field
// without choices or a read-only one.
inline bool PickChoiceFromList(Console& console, FormControl& form, const std::vector<Field>& fields) {
  if (std::cmp_not_equal(fields.size(), form.FieldCount()))
    throw DescriptionError("form", -1, "PickChoiceFromList: " + std::to_string(fields.size()) + " fields for " +
                                           std::to_string(form.FieldCount()));
  const int current = form.CurrentField();
  const Field& field = fields[static_cast<std::size_t>(current)];
  if (field.choices.empty() || field.access == Access::ReadOnly) return false;
  const Position cell = form.FieldOnScreen(current);
  ListWindow list{.nearRow = cell.row, .nearCol = cell.col};
  const std::string shown = form.FieldText(current);
  for (std::size_t i = 0; i < field.choices.size(); ++i) {
    list.items.push_back({.tag = field.choices[i]});
    if (field.choices[i] == shown) list.current = static_cast<int>(i);
  }
  const ListResult picked = RunList(console, list);
  if (!picked.cancelled) form.SetText(current, picked.tags.front());
  return true;
}

}  // namespace fieldedit
