// SPDX-License-Identifier: MIT
#include <cstdint>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/editor/form.hpp>

#include "field_rules.hpp"

namespace fieldedit {

bool ColoursInRange(Colours colours) { return colours.fg >= 0 && colours.fg <= 31 && colours.bg >= 0 && colours.bg <= 15; }

namespace {

void CheckColours(int index, const std::optional<Colours>& colours, const char* which) {
  if (colours && !ColoursInRange(*colours))
    throw DescriptionError("fields", index, std::string(which) + " outside fg 0..31, bg 0..15");
}

void CheckField(int index, const Field& field) {
  if (const std::string rule = FieldRuleBroken(field); !rule.empty()) throw DescriptionError("fields", index, rule);
  if (field.mask && (*field.mask <= ' ' || *field.mask > '~'))
    throw DescriptionError("fields", index, "mask is not a printable character other than space");
  CheckColours(index, field.colours, "colours");
  CheckColours(index, field.editColours, "edit colours");
}

void ConvertField(int index, Field& field) {
  field.text = ToCp437(field.text, "fields", index, "text");
  field.help = ToCp437(field.help, "fields", index, "help");
  for (std::size_t k = 0; k < field.choices.size(); ++k)
    field.choices[k] = ToCp437(field.choices[k], "fields", index, "choice " + std::to_string(k));
  field.pattern = ToCp437(field.pattern, "fields", index, "pattern");
}

// The form with its screen texts in code page 437, where each byte is one
// cell: the layout is checked on it, and the editor runs it.
Form OnCodePage(const Form& form) {
  Form converted = form;
  for (std::size_t i = 0; i < converted.fields.size(); ++i) ConvertField(static_cast<int>(i), converted.fields[i]);
  for (std::size_t i = 0; i < converted.labels.size(); ++i)
    converted.labels[i].text = ToCp437(converted.labels[i].text, "labels", static_cast<int>(i), "text");
  converted.title = ToCp437(converted.title, "form", -1, "title");
  return converted;
}

}  // namespace

std::string FieldRuleBroken(const Field& field) {
  if (field.row < 1 || field.row > kRows) return "row outside 1..25";
  if (field.col < 1 || field.col > kCols) return "column outside 1..80";
  if (field.length < 1) return "length below 1";
  // In 64 bits: a length near INT_MAX must not wrap round into the screen.
  if (std::int64_t{field.col} + field.length - 1 > kCols) return "field runs past column 80";
  return {};
}

Form CheckedOnCodePage(const Form& form) {
  if (form.fields.empty()) throw DescriptionError("form", -1, "no fields");
  const int count = static_cast<int>(form.fields.size());
  if (form.startField < 0 || form.startField >= count)
    throw DescriptionError("form", -1, "startField outside 0.." + std::to_string(count - 1));
  if (form.messageRow < 0 || form.messageRow > kRows) throw DescriptionError("form", -1, "messageRow outside 0..25");
  for (const Colours colours : {form.colours, form.fieldColours, form.editColours})
    if (!ColoursInRange(colours)) throw DescriptionError("form", -1, "colours outside fg 0..31, bg 0..15");
  for (int i = 0; i < count; ++i) CheckField(i, form.fields[static_cast<std::size_t>(i)]);
  Form converted = OnCodePage(form);
  CheckLayout(converted);
  return converted;
}

void CheckForm(const Form& form) { CheckedOnCodePage(form); }

}  // namespace fieldedit
