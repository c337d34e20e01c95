// SPDX-License-Identifier: MIT
#include <fieldedit/console/error.hpp>
#include <fieldedit/editor/form.hpp>

#include <algorithm>

#include "field_rules.hpp"

namespace fieldedit {
namespace {

bool ColoursInRange(Colours colours) { return colours.fg >= 0 && colours.fg <= 31 && colours.bg >= 0 && colours.bg <= 15; }

void CheckColours(int index, const std::optional<Colours>& colours, const char* which) {
  if (colours && !ColoursInRange(*colours))
    throw DescriptionError("fields", index, std::string(which) + " outside fg 0..31, bg 0..15");
}

void CheckField(int index, const Field& field, ScreenSize screen) {
  if (const std::string rule = FieldRuleBroken(field, screen); !rule.empty())
    throw DescriptionError("fields", index, rule);
  if (field.mask && (*field.mask <= ' ' || *field.mask > '~'))
    throw DescriptionError("fields", index, "mask is not a printable character other than space");
  CheckColours(index, field.colours, "colours");
  CheckColours(index, field.editColours, "edit colours");
}

}  // namespace

std::string FieldRuleBroken(const Field& field, ScreenSize screen) {
  const std::string rows = std::to_string(screen.rows), cols = std::to_string(screen.cols);
  if (field.row < 1 || field.row > screen.rows) return "row outside 1.." + rows;
  if (field.col < 1 || field.col > screen.cols) return "column outside 1.." + cols;
  if (field.length < 1) return "length below 1";
  if (field.col + field.length - 1 > screen.cols) return "field runs past column " + cols;
  return {};
}

ScreenSize FormArea(const Form& form) {
  if (form.area) return *form.area;
  ScreenSize extent{1, std::max(form.messageRow, 1)};
  for (const Field& field : form.fields) {
    extent.cols = std::max(extent.cols, field.col + field.length - 1);
    extent.rows = std::max(extent.rows, field.row);
  }
  return extent;
}

Position FormOrigin(const Form& form, ScreenSize screen) {
  return form.placement ? Place(*form.placement, FormArea(form), screen) : Position{};
}

Form Placed(const Form& form, ScreenSize screen) {
  Form placed = form;
  placed.placement.reset();
  if (!form.placement) return placed;
  const Position origin = FormOrigin(form, screen);
  for (Field& field : placed.fields) {
    field.row += origin.row - 1;
    field.col += origin.col - 1;
  }
  if (placed.messageRow > 0) placed.messageRow += origin.row - 1;
  return placed;
}

void CheckForm(const Form& form, ScreenSize screen) {
  if (form.fields.empty()) throw DescriptionError("form", -1, "no fields");
  const int count = static_cast<int>(form.fields.size());
  if (form.startField < 0 || form.startField >= count)
    throw DescriptionError("form", -1, "startField outside 0.." + std::to_string(count - 1));
  const Form placed = Placed(form, screen);
  if (placed.messageRow < 0 || placed.messageRow > screen.rows)
    throw DescriptionError("form", -1, "messageRow outside 0.." + std::to_string(screen.rows));
  for (const Colours colours : {form.colours, form.fieldColours, form.editColours})
    if (!ColoursInRange(colours)) throw DescriptionError("form", -1, "colours outside fg 0..31, bg 0..15");
  for (int i = 0; i < count; ++i) CheckField(i, placed.fields[static_cast<std::size_t>(i)], screen);
}

}  // namespace fieldedit
