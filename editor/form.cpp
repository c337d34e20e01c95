// SPDX-License-Identifier: MIT
#include <cstdint>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/theme.hpp>
#include <fieldedit/editor/form.hpp>

#include <algorithm>

#include "field_rules.hpp"

namespace fieldedit {

bool ColoursInRange(Colours colours) { return colours.fg >= 0 && colours.fg <= 31 && colours.bg >= 0 && colours.bg <= 15; }

namespace {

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

void CheckTexts(int index, const Field& field) {
  CheckUtf8(field.text, "fields", index, "text");
  CheckUtf8(field.help, "fields", index, "help");
  for (std::size_t k = 0; k < field.choices.size(); ++k)
    CheckUtf8(field.choices[k], "fields", index, "choice " + std::to_string(k));
  CheckUtf8(field.pattern, "fields", index, "pattern");
}

// Every text the screen shows must be UTF-8: bytes that are not would come
// back changed.
void CheckTexts(const Form& form) {
  for (std::size_t i = 0; i < form.fields.size(); ++i) CheckTexts(static_cast<int>(i), form.fields[i]);
  for (std::size_t i = 0; i < form.labels.size(); ++i)
    CheckUtf8(form.labels[i].text, "labels", static_cast<int>(i), "text");
  CheckUtf8(form.title, "form", -1, "title");
}

}  // namespace

std::string FieldRuleBroken(const Field& field, ScreenSize screen) {
  const std::string rows = std::to_string(screen.rows), cols = std::to_string(screen.cols);
  if (field.row < 1 || field.row > screen.rows) return "row outside 1.." + rows;
  if (field.col < 1 || field.col > screen.cols) return "column outside 1.." + cols;
  if (field.length < 1) return "length below 1";
  // In 64 bits: a length near INT_MAX must not wrap round into the screen.
  if (std::int64_t{field.col} + field.length - 1 > screen.cols) return "field runs past column " + cols;
  return {};
}

namespace {

// A help line that runs to the last column reaches as far as the longest
// help, so that a console that shrinks keeps room for each field's whole
// help, as the check made sure there was at the start.
std::int64_t HelpLineWidth(const Form& form) {
  if (form.helpLast != 0) return std::max(form.helpLast - form.helpFirst + 1, 1);
  std::size_t longest = 1;
  for (const Field& field : form.fields) longest = std::max(longest, static_cast<std::size_t>(TextWidth(field.help)));
  return static_cast<std::int64_t>(longest);
}

// The cells a form reaches, its texts' widths in columns.
ScreenSize AreaOf(const Form& form) {
  if (form.area) return *form.area;
  ScreenSize extent{1, 1};
  // In 64 bits, and no wider than a screen can be: the check names a field
  // too long for the screen, the extent only has to stay a number.
  auto reach = [&extent](int row, int col, std::int64_t width) {
    extent.rows = std::max(extent.rows, row);
    extent.cols = std::max(extent.cols, static_cast<int>(std::min<std::int64_t>(col + width - 1, kLargestScreen.cols + 1)));
  };
  for (const Field& field : form.fields) reach(field.row, field.col, field.length);
  for (const Label& label : form.labels) reach(label.row, label.col, TextWidth(label.text));
  if (!form.title.empty()) reach(form.titleRow, 1, TextWidth(form.title));
  if (form.messageRow > 0) reach(form.messageRow, form.messageFirst, std::max(form.messageLast - form.messageFirst + 1, 1));
  if (form.helpRow > 0) reach(form.helpRow, form.helpFirst, HelpLineWidth(form));
  return extent;
}

Position OriginOf(const Form& form, ScreenSize area, ScreenSize screen) {
  return form.placement ? Place(*form.placement, area, screen) : Position{};
}

// The form moved to its origin, without a placement: every row and column
// as on the screen.
Form Shifted(const Form& form, Position origin, ScreenSize area) {
  Form placed = form;
  placed.placement.reset();
  if (!form.placement) return placed;
  const int down = origin.row - 1, right = origin.col - 1;
  for (Field& field : placed.fields) {
    field.row += down;
    field.col += right;
  }
  for (Label& label : placed.labels) {
    label.row += down;
    label.col += right;
  }
  placed.titleRow += down;
  // An area's last column 0 is the form's area's last.
  auto shiftArea = [&](int& row, int& first, int& last) {
    if (row <= 0) return;
    row += down;
    first += right;
    last = (last == 0 ? area.cols : last) + right;
  };
  shiftArea(placed.messageRow, placed.messageFirst, placed.messageLast);
  shiftArea(placed.helpRow, placed.helpFirst, placed.helpLast);
  return placed;
}

}  // namespace

ScreenSize FormArea(const Form& form) { return AreaOf(form); }

Position FormOrigin(const Form& form, ScreenSize screen) { return OriginOf(form, AreaOf(form), screen); }

Form Placed(const Form& form, ScreenSize screen) {
  const ScreenSize area = AreaOf(form);
  return Shifted(form, OriginOf(form, area, screen), area);
}

void CheckForm(const Form& form, ScreenSize screen) {
  if (form.fields.empty()) throw DescriptionError("form", -1, "no fields");
  const int count = static_cast<int>(form.fields.size());
  if (form.startField < 0 || form.startField >= count)
    throw DescriptionError("form", -1, "startField outside 0.." + std::to_string(count - 1));
  for (const Colours colours : {form.colours, form.fieldColours, form.editColours})
    if (!ColoursInRange(colours)) throw DescriptionError("form", -1, "colours outside fg 0..31, bg 0..15");
  CheckTexts(form);
  const Form placed = Placed(form, screen);
  if (placed.messageRow < 0 || placed.messageRow > screen.rows)
    throw DescriptionError("form", -1, "messageRow outside 0.." + std::to_string(screen.rows));
  for (int i = 0; i < count; ++i) CheckField(i, placed.fields[static_cast<std::size_t>(i)], screen);
  CheckLayout(placed, screen, TitleSpan(form, screen));
}


Form ThemedForm(const Form& form, ColourTheme theme) {
  Form themed = form;
  auto through = [theme](Role role, std::optional<Colours>& colours) {
    if (colours) colours = Themed(theme, role, *colours);
  };
  themed.colours = Themed(theme, Role::Body, form.colours);
  themed.fieldColours = Themed(theme, Role::Field, form.fieldColours);
  themed.editColours = Themed(theme, Role::Focus, form.editColours);
  themed.disabledColours = Themed(theme, Role::Disabled, form.disabledColours);
  through(Role::Body, themed.titleColours);
  for (Label& label : themed.labels) through(Role::Body, label.colours);
  for (Field& field : themed.fields) {
    through(Role::Field, field.colours);
    through(Role::Focus, field.editColours);
  }
  return themed;
}

}  // namespace fieldedit
