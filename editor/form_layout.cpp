// SPDX-License-Identifier: MIT
#include <algorithm>
#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/error.hpp>

#include "field_kinds.hpp"
#include "field_rules.hpp"

namespace fieldedit {
namespace {

// Checks that the parts of a form fit the screen and each other, throwing DescriptionError at the
// first broken rule. Fields, areas and texts are reduced to spans, one row with inclusive first
// and last columns, which Overlap compares. CheckLayout goes through field kinds, areas, field
// overlaps and then labels and title, on a form whose placement is already resolved. It relies on
// CheckForm having tested the start field's index and each field's row, column and length.
// TitleSpan differs in that it needs the form as it was before placement.
std::size_t At(int index) { return static_cast<std::size_t>(index); }
int Count(std::size_t size) { return static_cast<int>(size); }

// The int sum cannot overflow here, because FieldRuleBroken has already held the field's last
// column to the screen in 64 bits.
Span FieldSpan(const Field& field) { return {field.row, field.col, field.col + field.length - 1}; }

// Row 0 stands for an absent area and overlaps nothing, not even another absent one. Both ends
// count: 1..5 and 5..9 overlap, 1..5 and 6..9 do not.
bool Overlap(const Span& a, const Span& b) {
  return a.row != 0 && a.row == b.row && a.first <= b.last && b.first <= a.last;
}

// A row span given by the caller: on the screen, the right way round.
void CheckSpan(const Span& span, const char* what, ScreenSize screen) {
  // An absent area has no columns worth checking.
  if (span.row == 0) return;
  const std::string name(what);
  if (span.first < 1 || span.first > screen.cols || span.last < span.first || span.last > screen.cols)
    throw DescriptionError("form", -1, name + " columns outside 1.." + std::to_string(screen.cols) + " or reversed");
}

// The first visible field the span lies on, or -1.
int FieldUnder(const Form& form, const Span& span) {
  for (int i = 0; i < Count(form.fields.size()); ++i) {
    const Field& field = form.fields[At(i)];
    // Hidden fields are not drawn, so a label or title may lie on them.
    if (field.access != Access::Hidden && Overlap(FieldSpan(field), span)) return i;
  }
  return -1;
}

// Used for labels and for the title, which passes index -1. Place is tested before colours, and
// the fields underneath last.
void CheckText(const std::string& subject, int index, const Span& span, const std::optional<Colours>& colours,
               const Form& form, ScreenSize screen) {
  if (span.row < 1 || span.row > screen.rows)
    throw DescriptionError(subject, index, "row outside 1.." + std::to_string(screen.rows));
  // Both ends need the test, as a title too wide for the screen may stick out on either side. On
  // 80 columns, width 90 starts at -4, but width 81 starts at 1, since -1 / 2 truncates to 0, and
  // ends at 81.
  if (span.first < 1 || span.last > screen.cols)
    throw DescriptionError(subject, index, "text runs outside columns 1.." + std::to_string(screen.cols));
  if (colours && !ColoursInRange(*colours))
    throw DescriptionError(subject, index, "colours outside fg 0..31, bg 0..15");
  if (const int field = FieldUnder(form, span); field >= 0)
    throw DescriptionError(subject, index, "on fields[" + std::to_string(field) + "]");
}

void CheckLabels(const Form& form, ScreenSize screen, const Span& title) {
  for (int i = 0; i < Count(form.labels.size()); ++i) {
    const Label& label = form.labels[At(i)];
    const int width = TextWidth(label.text);
    CheckText("labels", i, {label.row, label.col, label.col + width - 1}, label.colours, form, screen);
  }
  if (!form.title.empty()) CheckText("title", -1, title, form.titleColours, form, screen);
}

void CheckAreas(const Form& form, ScreenSize screen) {
  const Span message = MessageSpan(form, screen), help = HelpSpan(form, screen);
  CheckSpan(message, "message", screen);
  // The message row has been checked by CheckForm, the help row has not. CheckSpan looks only at
  // columns.
  if (help.row < 0 || help.row > screen.rows)
    throw DescriptionError("form", -1, "helpRow outside 0.." + std::to_string(screen.rows));
  CheckSpan(help, "help", screen);
  if (Overlap(message, help)) throw DescriptionError("form", -1, "the message area and the help line overlap");
  // Hidden fields are not skipped here: they too must keep off both areas and have a help text
  // that fits.
  for (int i = 0; i < Count(form.fields.size()); ++i) {
    const Field& field = form.fields[At(i)];
    if (Overlap(FieldSpan(field), message)) throw DescriptionError("fields", i, "on the message area");
    if (Overlap(FieldSpan(field), help)) throw DescriptionError("fields", i, "on the help line");
    // Without a help line the room is 0, so any help text that takes up a column is refused.
    if (TextWidth(field.help) > (help.row == 0 ? 0 : help.Width()))
      throw DescriptionError("fields", i, "help longer than the help line");
  }
}

// Fields that are drawn may not share a cell.
void CheckOverlaps(const Form& form) {
  // Sorting by row and column makes it enough to compare neighbours. If a field reaches past its
  // neighbour to a later one on the row, it also covers the neighbour's first column, so that pair
  // is caught.
  std::vector<int> order;
  for (int i = 0; i < Count(form.fields.size()); ++i)
    if (form.fields[At(i)].access != Access::Hidden) order.push_back(i);
  const auto place = [&](int i) { return std::pair(form.fields[At(i)].row, form.fields[At(i)].col); };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return place(a) < place(b); });
  for (std::size_t k = 1; k < order.size(); ++k) {
    const int before = order[k - 1], after = order[k];
    // The error goes to the higher index and names the lower one, whichever stands further left on
    // the screen.
    if (Overlap(FieldSpan(form.fields[At(before)]), FieldSpan(form.fields[At(after)])))
      throw DescriptionError("fields", std::max(before, after),
                             "overlaps fields[" + std::to_string(std::min(before, after)) + "]");
  }
}

// Expects at least one choice, which KindRuleBroken ensures. An empty text passes, because
// ChoiceOf takes it as the first choice.
std::string ChoiceRuleBroken(const Field& field) {
  for (const std::string& choice : field.choices)
    if (TextWidth(choice) > field.length) return "a choice longer than the field";
  std::vector<Columns> choices;
  for (const std::string& choice : field.choices) choices.push_back(ToColumns(choice, Encoding::Utf8));
  if (!ChoiceOf(choices, ToColumns(field.text, Encoding::Utf8))) return "text is not one of the choices";
  return {};
}

std::string PatternRuleBroken(const Field& field) {
  // Compares cells, not bytes, so a literal of several UTF-8 bytes does not count as several
  // positions. The cast is sound because length is at least 1 by now.
  if (ToColumns(field.pattern, Encoding::Utf8).size() != static_cast<std::size_t>(field.length)) return "pattern not as long as the field";
  if (MarkedPositions(ToColumns(field.pattern, Encoding::Utf8)).empty()) return "pattern without a marked position (9, A or X)";
  for (const char ch : field.pattern)
    if (static_cast<unsigned char>(ch) < ' ' || ch == '\x7f') return "pattern holds a control character";
  return {};
}

std::string KindRuleBroken(const Field& field) {
  // A field has at most one kind. A field with none is plain text and has no rule to break here.
  const int kinds = (field.choices.empty() ? 0 : 1) + (field.pattern.empty() ? 0 : 1) + (field.range ? 1 : 0);
  if (kinds > 1) return "more than one of choices, pattern and range";
  if (!field.choices.empty()) return ChoiceRuleBroken(field);
  if (!field.pattern.empty()) return PatternRuleBroken(field);
  if (field.range) return RangeRuleBroken(*field.range);
  return {};
}

void CheckKinds(const Form& form) {
  for (int i = 0; i < Count(form.fields.size()); ++i)
    if (const std::string rule = KindRuleBroken(form.fields[At(i)]); !rule.empty())
      throw DescriptionError("fields", i, rule);
  if (!CursorMayEnter(form.fields[At(form.startField)]))
    throw DescriptionError("form", -1, "startField is a field the cursor passes over");
  if (form.keyHook && form.keyAction) throw DescriptionError("form", -1, "both keyHook and keyAction set");
  if (!ColoursInRange(form.disabledColours))
    throw DescriptionError("form", -1, "disabledColours outside fg 0..31, bg 0..15");
}

}  // namespace

// For a form that had a placement, Shifted has already replaced a last column 0 by the area's
// last, so the screen's width is used only for forms without one.
Span MessageSpan(const Form& form, ScreenSize screen) {
  return {form.messageRow, form.messageFirst, form.messageLast == 0 ? screen.cols : form.messageLast};
}

Span HelpSpan(const Form& form, ScreenSize screen) {
  return {form.helpRow, form.helpFirst, form.helpLast == 0 ? screen.cols : form.helpLast};
}

// Must get the form with its placement still set, because a placed copy would be centred on the
// whole screen. With an area 40 wide at column 21, a title of width 10 starts at 21 + 15 = 36 and
// ends at 45.
Span TitleSpan(const Form& form, ScreenSize screen) {
  const int width = TextWidth(form.title);
  const Position origin = FormOrigin(form, screen);
  const int cols = form.placement ? FormArea(form).cols : screen.cols;
  const int first = origin.col + (cols - width) / 2;
  return {form.titleRow + origin.row - 1, first, first + width - 1};
}

void CheckLayout(const Form& form, ScreenSize screen, const Span& title) {
  CheckKinds(form);
  CheckAreas(form, screen);
  CheckOverlaps(form);
  CheckLabels(form, screen, title);
}

}  // namespace fieldedit
