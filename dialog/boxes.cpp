// SPDX-License-Identifier: MIT
#include "boxes.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/placement.hpp>
#include <fieldedit/console/plain_lines.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/console/wrap.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/screen/line_questions.hpp>
#include <fieldedit/screen/list_window.hpp>
#include <fieldedit/screen/window.hpp>

namespace fieldedit::dialog {

namespace {

constexpr Colours kBackdrop{15, 1};
constexpr Colours kWindow{0, 7};
constexpr Colours kTitle{4, 7};
constexpr Colours kButton{0, 7};
constexpr Colours kActiveButton{15, 4};
constexpr Colours kEntry{15, 1};
constexpr int kEnter = 13, kEsc = 27, kTab = 9, kSpace = 32;

// A script's text as the routines take it, UTF-8: any text that is UTF-8
// comes back byte for byte; bytes that are not (a Latin-1 locale's) show,
// and come back, as U+FFFD each, rather than stopping the box.
std::string Legible(const std::string& text) { return ReplacingInvalidUtf8(text); }

void WriteLines(LineChannel& lines, const std::vector<std::string>& text) {
  for (const std::string& line : text) lines.Write(line + "\n");
}

// The boxes of buttons alone, in the plain-line mode; the others write
// their title and text here and run as on the screen, where the forms and
// lists they show ask in lines themselves. The end of input is Esc.
std::optional<Outcome> RunBoxOnLines(LineChannel& lines, const Request& request) {
  if (request.box == BoxKind::Menu || request.box == BoxKind::CheckList || request.box == BoxKind::RadioList)
    return std::nullopt;  // the list writes its own title and text
  if (!request.title.empty()) lines.Write(request.title + "\n");
  WriteLines(lines, WrapText(ScriptText(request.text, request), kLargestScreen.cols));
  switch (request.box) {
    case BoxKind::MsgBox:
      return Outcome{lines.Ask("Press Enter for " + request.okLabel + ": ", false) ? Button::Ok : Button::Escape, {}};
    case BoxKind::YesNo: {
      const std::string question = request.yesLabel + " or " + request.noLabel + "?";
      switch (AskLinesYesNo(lines, question, !request.defaultNo)) {
        case YesNoAnswer::Yes: return Outcome{Button::Ok, {}};
        case YesNoAnswer::No: return Outcome{Button::Cancel, {}};
        case YesNoAnswer::Ended: return Outcome{Button::Escape, {}};
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

void Put(Console& console, int row, int col, const std::string& text, Colours colours, int width) {
  console.SetColours(colours.fg, colours.bg);
  console.Locate(row, col);
  console.WriteCharacters(FittingColumns(Legible(text), width));
}

void PaintBackdrop(Console& console, const Request& request) {
  console.SetColours(kBackdrop.fg, kBackdrop.bg);
  console.ClearScreen();
  if (!request.backTitle.empty()) Put(console, 1, 2, request.backTitle, kBackdrop, console.Width() - 2);
}

// Draws the box's own cells again over a new backdrop when a console that
// follows its view changes size; an open list or form then lays itself out
// again over them. The painter is the box's, set while it is open.
class RepaintOnResize {
 public:
  RepaintOnResize(Console& console, const Request& request) : console_(console) {
    console_.SetResizeHandler([this, &request](ScreenSize) {
      PaintBackdrop(console_, request);
      if (painter_) painter_();
    });
  }
  ~RepaintOnResize() { console_.SetResizeHandler(nullptr); }
  RepaintOnResize(const RepaintOnResize&) = delete;
  RepaintOnResize& operator=(const RepaintOnResize&) = delete;

  // Paints the box now and after each resize.
  void Paint(std::function<void()> painter) {
    painter_ = std::move(painter);
    painter_();
  }

 private:
  Console& console_;
  std::function<void()> painter_;
};

void DrawBox(Console& console, const BoxRect& box, const std::string& title) {
  console.SetColours(kWindow.fg, kWindow.bg);
  for (int row = box.top; row <= box.bottom; ++row) {
    console.Locate(row, box.left);
    console.Write(Spaces(box.right - box.left + 1));
  }
  DrawFrame(console, box.top, box.bottom, box.left, box.right, kWindow);
  if (title.empty()) return;
  const int width = box.right - box.left - 3;
  const std::string shown = " " + title + " ";
  const int length = std::min(TextWidth(shown), width);
  Put(console, box.top, box.left + 1 + (box.right - box.left - 1 - length) / 2, shown, kTitle, width);
}

int InnerWidth(const BoxRect& box) { return box.right - box.left - 3; }

// Draws the text's lines from the box's second row, down to lastRow at most.
void DrawText(Console& console, const BoxRect& box, const std::vector<std::string>& lines, int lastRow) {
  int row = box.top + 1;
  for (const std::string& line : lines) {
    if (row > lastRow) break;
    Put(console, row++, box.left + 2, line, kWindow, InnerWidth(box));
  }
}

// The row after the lines DrawText draws.
int RowAfterText(const BoxRect& box, const std::vector<std::string>& lines, int lastRow) {
  return box.top + 1 + std::min(static_cast<int>(lines.size()), std::max(0, lastRow - box.top));
}

std::vector<std::string> BoxText(const Request& request, int width) {
  return WrapText(ScriptText(request.text, request), width);
}

// The widest line of the text, for a box of width 0.
int WidestLine(const Request& request, ScreenSize screen) {
  int widest = 0;
  for (const std::string& line : WrapText(ScriptText(request.text, request), screen.cols - 6))
    widest = std::max(widest, TextWidth(line));
  return std::max(widest, TextWidth(request.title) + 2);
}

// A row of buttons, each answering with its button; the focused one is
// pressed by Enter.
struct Buttons {
  std::vector<std::string> labels;
  std::vector<Button> answers;
  int focus = 0;
  bool padded = false;  // dialog's look: labels centred in at least six columns, "<  OK  >"
};

Buttons RowOf(const Request& request, std::vector<std::pair<std::string, Button>> buttons, int focus = 0) {
  Buttons row{{}, {}, focus, request.flavour == Flavour::Dialog};
  for (auto& [label, answer] : buttons) {
    row.labels.push_back(std::move(label));
    row.answers.push_back(answer);
  }
  return row;
}

std::string ButtonText(const Buttons& buttons, std::size_t i) {
  constexpr int kNarrowest = 6;
  const std::string& label = buttons.labels[i];
  const int pad = buttons.padded ? std::max(0, kNarrowest - TextWidth(label)) : 0;
  std::string shown(1, '<');
  shown.append(static_cast<std::size_t>(pad / 2), ' ').append(label);
  shown.append(static_cast<std::size_t>(pad - pad / 2), ' ').push_back('>');
  return shown;
}

// The focused button, when the row has the focus, gets the (hidden) cursor
// on its label's first character, where screen readers look for it.
void DrawButtons(Console& console, const BoxRect& box, const Buttons& buttons, bool focused) {
  int total = 0;
  for (std::size_t i = 0; i < buttons.labels.size(); ++i) total += TextWidth(ButtonText(buttons, i));
  const int gap = std::max(1, (box.right - box.left - 1 - total) / static_cast<int>(buttons.labels.size() + 1));
  int col = box.left + 1 + gap, cursorCol = 0;
  for (std::size_t i = 0; i < buttons.labels.size(); ++i) {
    const bool active = focused && static_cast<int>(i) == buttons.focus;
    const std::string shown = ButtonText(buttons, i);
    Put(console, box.bottom - 1, col, shown, active ? kActiveButton : kButton, box.right - col);
    if (active) cursorCol = col + 1 + static_cast<int>(shown.find_first_not_of("< ")) - 1;
    col += TextWidth(shown) + gap;
  }
  console.HideCursor();
  if (cursorCol > 0 && cursorCol < box.right) console.Locate(box.bottom - 1, cursorCol);
}

// What a press in the button row did.
enum class ButtonPress { Chosen, Escape, Leave };

// Tab, Left and Right move between the buttons (Tab past the last leaves the
// row when `canLeave`), Enter or Space presses the focused one, a button's
// first letter presses it, Esc escapes. The box may move on a resize (its
// painter sets `box`): the buttons are drawn where it is now.
// In the plain-line mode: Enter presses the focused button, a button's
// label or first letter presses it, the end of input escapes.
ButtonPress ChooseButtonOnLines(LineChannel& lines, Buttons& buttons) {
  const auto folded = [](std::string text) {
    for (char& ch : text) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return text;
  };
  std::string named;
  for (const std::string& label : buttons.labels) named += (named.empty() ? "" : ", ") + label;
  for (;;) {
    const std::optional<std::string> line = lines.Ask(
        "Enter for " + buttons.labels[static_cast<std::size_t>(buttons.focus)] + ", or one of " + named + ": ", false);
    if (!line) return ButtonPress::Escape;
    if (line->empty()) return ButtonPress::Chosen;
    for (std::size_t i = 0; i < buttons.labels.size(); ++i) {
      const std::string label = folded(buttons.labels[i]);
      if (folded(*line) == label || (line->size() == 1 && !label.empty() && folded(*line)[0] == label[0])) {
        buttons.focus = static_cast<int>(i);
        return ButtonPress::Chosen;
      }
    }
  }
}

ButtonPress ChooseButton(Console& console, const BoxRect& box, Buttons& buttons, bool canLeave) {
  if (LineChannel* lines = console.Lines()) return ChooseButtonOnLines(*lines, buttons);
  const int count = static_cast<int>(buttons.labels.size());
  for (;;) {
    DrawButtons(console, box, buttons, true);
    const Key key = WaitForKey(console);
    if (key.IsExtended(scan::kResize)) continue;
    if (key.IsChar(kEsc)) return ButtonPress::Escape;
    if (key.IsChar(kEnter) || key.IsChar(kSpace)) return ButtonPress::Chosen;
    if (key.IsChar(kTab) || key.IsExtended(scan::kRight) || key.IsExtended(scan::kDown)) {
      if (buttons.focus == count - 1 && canLeave && key.IsChar(kTab)) return ButtonPress::Leave;
      buttons.focus = (buttons.focus + 1) % count;
    } else if (key.IsExtended(scan::kLeft) || key.IsExtended(scan::kUp)) {
      buttons.focus = (buttons.focus + count - 1) % count;
    } else if (key.IsChar()) {
      const auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
      for (int i = 0; i < count; ++i) {
        if (buttons.labels[static_cast<std::size_t>(i)].empty()) continue;
        if (lower(static_cast<unsigned char>(buttons.labels[static_cast<std::size_t>(i)][0])) != lower(key.Code()))
          continue;
        buttons.focus = i;
        return ButtonPress::Chosen;
      }
      console.Beep();
    } else {
      console.Beep();
    }
  }
}

BoxRect TextBoxRect(const Request& request, int extraRows, ScreenSize screen) {
  const int width = request.width > 0 ? request.width : WidestLine(request, screen) + 4;
  const int lines = static_cast<int>(BoxText(request, std::max(1, width - 4)).size());
  return PlaceBox(screen, request.height, request.width, lines + 2 + extraRows, WidestLine(request, screen) + 4,
                  request.topLeft);
}

// The button row under an input, a form or a list, in dialog's order: OK,
// Extra, Cancel, Help, each unless left out.
Buttons OkCancel(const Request& request) {
  std::vector<std::pair<std::string, Button>> row;
  if (!request.noOk) row.emplace_back(request.okLabel, Button::Ok);
  if (request.extraButton) row.emplace_back(request.extraLabel, Button::Extra);
  if (!request.noCancel) row.emplace_back(request.cancelLabel, Button::Cancel);
  if (request.helpButton) row.emplace_back(request.helpLabel, Button::Help);
  return RowOf(request, std::move(row));
}

Button Pressed(ButtonPress press, const Buttons& buttons) {
  if (press == ButtonPress::Escape) return Button::Escape;
  return buttons.answers[static_cast<std::size_t>(buttons.focus)];
}

// Laid out afresh on each size, as it would open on it.
Outcome RunButtonsBox(Console& console, const Request& request, Buttons buttons, RepaintOnResize& repaint) {
  BoxRect box;
  repaint.Paint([&] {
    box = TextBoxRect(request, 2, console.Size());
    DrawBox(console, box, request.title);
    DrawText(console, box, BoxText(request, InnerWidth(box)), box.bottom - 3);
  });
  return {Pressed(ChooseButton(console, box, buttons, false), buttons), {}};
}

Outcome RunInfoBox(Console& console, const Request& request) {
  const BoxRect box = TextBoxRect(request, 0, console.Size());
  DrawBox(console, box, request.title);
  DrawText(console, box, BoxText(request, InnerWidth(box)), box.bottom - 1);
  console.HideCursor();
  console.Flush();
  std::this_thread::sleep_for(std::chrono::seconds(request.sleepSeconds));
  return {};
}

// Runs the form over the drawn box: Enter anywhere ends it as OK (through
// the normal end, so every validator runs), Esc escapes, Tab goes to the
// buttons and past the last one back to the field it left. An input box's
// cursor starts after its text, as in both tools, so typing adds to it; a
// form's at the start of the field, as in dialog.
enum class Cursor { AtStart, AfterText };

// `box` is where the form's box is now (its painter moves it on a resize).
Outcome RunFieldsWithButtons(Console& console, const BoxRect& box, Form form, Buttons buttons, Cursor cursor) {
  constexpr int kToButtons = 1;
  bool placed = cursor == Cursor::AtStart;
  form.keyAction = [&](const Key& key, FormControl& control) -> std::optional<Key> {
    if (!placed) {
      const Field& field = form.fields[static_cast<std::size_t>(control.CurrentField())];
      control.GoToField(control.CurrentField(),
                        std::min(TextWidth(control.FieldText(control.CurrentField())) + 1, field.length));
    }
    placed = true;
    if (key.IsChar(kTab)) control.EndForm(kToButtons);
    if (key.IsChar(kEnter)) return Key::Extended(scan::kCtrlF10);
    return key;
  };
  for (;;) {
    DrawButtons(console, box, buttons, false);
    placed = cursor == Cursor::AtStart;
    const FormResult result = RunForm(console, form);
    if (result.ending == Ending::Escape) return {Button::Escape, {}};
    if (result.ending == Ending::Normal) return {Button::Ok, result.texts};
    for (std::size_t i = 0; i < form.fields.size(); ++i) form.fields[i].text = result.texts[i];
    form.startField = result.field;
    buttons.focus = 0;
    const ButtonPress press = ChooseButton(console, box, buttons, true);
    if (press != ButtonPress::Leave) return {Pressed(press, buttons), result.texts};
  }
}

CharClass ClassOf(FieldClass charClass) {
  if (charClass == FieldClass::Digits) return CharClass::Digits;
  if (charClass == FieldClass::Decimal) return CharClass::Decimal;
  return CharClass::Any;
}

// The --field-check rules on the form's fields, their messages on the row
// above the buttons; a check of a field the box lacks is refused.
void ApplyChecks(Form& form, const Request& request, const BoxRect& box) {
  if (request.checks.empty()) return;
  form.messageRow = box.bottom - 2;
  form.messageFirst = box.left + 2;
  form.messageLast = box.right - 2;
  for (const FieldCheck& check : request.checks) {
    if (check.field >= std::ssize(form.fields))
      throw Unsupported("--field-check of field " + std::to_string(check.field + 1) + ", which the box lacks");
    Field& field = form.fields[static_cast<std::size_t>(check.field)];
    field.charClass = ClassOf(check.rules.charClass);
    if (!check.rules.pattern.empty()) {
      field.pattern = check.rules.pattern;
      field.length = TextWidth(field.pattern);
    }
    field.validate = [rules = check.rules](const std::string& text) { return RefuseText(rules, text); };
  }
}

// The form's rows and columns, laid out in the box, counted within it
// instead, and the box its area: the form goes where PlaceBox put the box
// (centred, or at the top left) on every size the console takes.
void PlaceInBox(Form& form, const BoxRect& box, bool topLeft) {
  const int rows = box.top - 1, cols = box.left - 1;
  for (Field& field : form.fields) {
    field.row -= rows;
    field.col -= cols;
  }
  for (Label& label : form.labels) {
    label.row -= rows;
    label.col -= cols;
  }
  if (form.messageRow > 0) {
    form.messageRow -= rows;
    form.messageFirst -= cols;
    form.messageLast -= cols;
  }
  form.placement = topLeft ? Placement::Anchored(Anchor::Start, Anchor::Start) : Placement::Centred();
  form.area = ScreenSize{box.right - box.left + 1, box.bottom - box.top + 1};
}

// Where the box of a form placed in it is on a screen of the given size.
BoxRect BoxOf(const Form& form, ScreenSize screen) {
  const Position origin = FormOrigin(form, screen);
  const ScreenSize area = FormArea(form);
  return {origin.row, origin.row + area.rows - 1, origin.col, origin.col + area.cols - 1};
}

Outcome RunInputBox(Console& console, const Request& request, RepaintOnResize& repaint) {
  BoxRect box = TextBoxRect(request, 4, console.Size());
  Form form;
  form.colours = kWindow;
  form.fieldColours = kEntry;
  form.editColours = kEntry;
  Field field{.row = box.bottom - 3, .col = box.left + 2, .length = InnerWidth(box), .text = Legible(request.init)};
  if (request.box == BoxKind::PasswordBox) field.mask = '*';
  form.fields = {field};
  ApplyChecks(form, request, box);
  PlaceInBox(form, box, request.topLeft);
  const Buttons buttons = OkCancel(request);
  repaint.Paint([&] {
    box = BoxOf(form, console.Size());
    DrawBox(console, box, request.title);
    DrawText(console, box, BoxText(request, InnerWidth(box)), box.bottom - 5);
    DrawButtons(console, box, buttons, false);
  });
  return RunFieldsWithButtons(console, box, form, buttons, Cursor::AfterText);
}

int DefaultIndex(const Request& request) {
  for (std::size_t i = 0; i < request.items.size(); ++i)
    if (request.items[i].tag == request.defaultItem) return static_cast<int>(i);
  return 0;
}

// A radio list with several items on: dialog keeps the first, whiptail the
// last (which is the one it gives back).
void KeepOneMarked(std::vector<ListItem>& items, Flavour flavour) {
  bool kept = false;
  const auto keepFirst = [&kept](ListItem& item) {
    item.marked = item.marked && !kept;
    kept |= item.marked;
  };
  if (flavour == Flavour::Dialog)
    std::for_each(items.begin(), items.end(), keepFirst);
  else
    std::for_each(items.rbegin(), items.rend(), keepFirst);
}

// What a list with its button row ended with.
struct ListAnswer {
  Button button;
  ListResult result;
};

// whiptail's buttons under a list: Tab goes to them and past the last one
// back to the list, where Enter is OK.
ListKeyAnswer WhiptailListKey(Console& console, const BoxRect& box, Buttons& buttons, const Key& key,
                              std::optional<Button>& pressed) {
  if (!key.IsChar(kTab)) return ListKeyAnswer::Default;
  buttons.focus = 0;
  const ButtonPress press = ChooseButton(console, box, buttons, true);
  if (press == ButtonPress::Leave) {
    DrawButtons(console, box, buttons, false);
    return ListKeyAnswer::Taken;
  }
  pressed = Pressed(press, buttons);
  return press == ButtonPress::Escape ? ListKeyAnswer::Cancel : ListKeyAnswer::Accept;
}

// dialog's: one button is always chosen (OK at the start, or none with
// --nook, when Enter is OK), Tab and Right choose the next, Left the one
// before, the list's own keys still move in it, and Enter presses the chosen
// one.
ListKeyAnswer DialogListKey(Console& console, const BoxRect& box, Buttons& buttons, const Key& key,
                            std::optional<Button>& pressed) {
  const int count = static_cast<int>(buttons.labels.size());
  if (key.IsChar(kTab) || key.IsExtended(scan::kRight)) {
    buttons.focus = (buttons.focus + 1) % count;
  } else if (key.IsExtended(scan::kLeft)) {
    buttons.focus = (std::max(buttons.focus, 0) + count - 1) % count;
  } else if (key.IsChar(kEnter)) {
    if (buttons.focus >= 0) pressed = Pressed(ButtonPress::Chosen, buttons);
    return ListKeyAnswer::Accept;
  } else {
    return ListKeyAnswer::Default;
  }
  DrawButtons(console, box, buttons, true);
  return ListKeyAnswer::Taken;
}

// The list with the row of buttons in its foot, the way the program called
// moves between them; Esc escapes.
ListAnswer RunListWithButtons(Console& console, ListWindow list, Buttons buttons, const Request& request) {
  if (buttons.labels.empty()) {
    const ListResult result = RunList(console, list);
    return {result.cancelled ? Button::Escape : Button::Ok, result};
  }
  const bool asDialog = request.flavour == Flavour::Dialog;
  if (asDialog && request.noOk) buttons.focus = -1;
  BoxRect box;
  std::optional<Button> pressed;
  list.footRows = 2;
  list.footWidth = 2;
  for (std::size_t i = 0; i < buttons.labels.size(); ++i) list.footWidth += TextWidth(ButtonText(buttons, i)) + 1;
  list.paintHook = [&](const Window& placed) {
    box = {placed.top, placed.bottom, placed.left, placed.right};
    DrawButtons(console, box, buttons, asDialog);
  };
  list.keyHook = [&](const Key& key) {
    return asDialog ? DialogListKey(console, box, buttons, key, pressed)
                    : WhiptailListKey(console, box, buttons, key, pressed);
  };
  const ListResult result = RunList(console, list);
  if (result.cancelled && !pressed) return {Button::Escape, result};
  return {pressed.value_or(Button::Ok), result};
}

ListKind KindOf(BoxKind box) {
  if (box == BoxKind::CheckList) return ListKind::Check;
  if (box == BoxKind::RadioList) return ListKind::Radio;
  return ListKind::Menu;
}

Outcome RunListBox(Console& console, const Request& request) {
  ListWindow list;
  list.kind = KindOf(request.box);
  list.title = Legible(request.title);
  list.current = DefaultIndex(request);
  list.colours = kWindow;
  list.highlightColours = kActiveButton;
  list.showTags = !request.noTags;
  for (const ListEntry& item : request.items) list.items.push_back({Legible(item.tag), Legible(item.item), item.on});
  if (list.kind == ListKind::Radio) KeepOneMarked(list.items, request.flavour);
  const ScreenSize screen = console.Size();
  const int width = request.width > 0 ? std::min(request.width, screen.cols) : WidestLine(request, screen) + 4;
  for (const std::string& line : BoxText(request, std::max(1, width - 4))) list.text.push_back(Legible(line));
  list.listRows = std::min(request.listHeight, static_cast<int>(request.items.size()));
  if (request.height > 0 && request.width > 0) {
    const BoxRect box = PlaceBox(screen, request.height, request.width, 0, 0, request.topLeft);
    list.top = box.top;
    list.bottom = box.bottom;
    list.left = box.left;
    list.right = box.right;
  }
  try {
    CheckListWindow(list, screen);
  } catch (const DescriptionError&) {
    list.top = list.bottom = list.left = list.right = 0;  // too small for its text: sized to fit instead
    list.listRows = 0;
  }
  const auto [button, result] = RunListWithButtons(console, list, OkCancel(request), request);
  Outcome outcome{button, {}};
  if (button == Button::Help) {
    const ListEntry& item = request.items[static_cast<std::size_t>(result.current)];
    outcome.values = {request.itemHelp ? item.help : item.tag};
  } else if (button == Button::Ok || button == Button::Extra) {
    for (int chosen : result.chosen) outcome.values.push_back(request.items[static_cast<std::size_t>(chosen)].tag);
  }
  return outcome;
}

void DrawGauge(Console& console, const BoxRect& box, const std::string& title, const std::vector<std::string>& lines,
               int percent) {
  DrawBox(console, box, title);
  DrawText(console, box, lines, box.bottom - 3);
  const int width = InnerWidth(box);
  const int filled = width * std::clamp(percent, 0, 100) / 100;
  const std::string label = std::to_string(std::clamp(percent, 0, 100)) + "%";
  Text bar = Spaces(width);
  OverwriteText(bar, (width - static_cast<int>(label.size())) / 2 + 1, static_cast<int>(label.size()), label);
  console.Locate(box.bottom - 2, box.left + 2);
  console.SetColours(kEntry.fg, kEntry.bg);
  console.WriteGlyphs(TextLeft(bar, filled));
  console.SetColours(kWindow.fg, kWindow.bg);
  console.WriteGlyphs(TextFrom(bar, filled + 1));
  console.HideCursor();
  console.Flush();
}

// Percentages, one a line; "XXX" opens a block of a percentage and new text
// lines, closed by "XXX".
Outcome RunGauge(Console& console, const Request& request, const LineSource& input) {
  const BoxRect box = TextBoxRect(request, 2, console.Size());
  std::vector<std::string> lines = BoxText(request, InnerWidth(box));
  int percent = request.percent;
  // In the plain-line mode a gauge tells its text when it changes (the
  // box's own text is told already) and each new percentage on a line.
  std::vector<std::string> toldLines = lines;
  int toldPercent = -1;
  const auto show = [&] {
    LineChannel* channel = console.Lines();
    if (!channel) return DrawGauge(console, box, request.title, lines, percent);
    if (lines != toldLines) WriteLines(*channel, toldLines = lines);
    if (percent != toldPercent) channel->Write(std::to_string(std::clamp(percent, 0, 100)) + "%\n");
    toldPercent = percent;
  };
  show();
  bool inBlock = false, blockPercent = false;
  std::string blockText;
  while (const std::optional<std::string> line = input()) {
    if (*line == "XXX") {
      if (inBlock && blockPercent) lines = WrapText(ScriptText(blockText, request), InnerWidth(box));
      inBlock = !inBlock;
      blockPercent = false;
      blockText.clear();
    } else if (inBlock && blockPercent) {
      if (blockText.size() < kLongestGaugeLine) {
        if (!blockText.empty()) blockText += '\n';
        blockText.append(*line, 0, kLongestGaugeLine - std::min(blockText.size(), kLongestGaugeLine));
      }
      continue;
    } else {
      try {
        percent = std::stoi(*line);
      } catch (const std::exception&) {
        continue;  // a line that is not a number changes nothing, as in whiptail
      }
      blockPercent = inBlock;
      if (inBlock) continue;
    }
    show();
  }
  return {};
}

int FieldWidth(const FormEntry& entry) {
  return entry.fieldLength > 0 ? entry.fieldLength : std::max(1, TextWidth(entry.text));
}

std::optional<int> FirstEditable(const std::vector<FormEntry>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!fields[i].readOnly) return static_cast<int>(i);
  return std::nullopt;
}

// A form with nothing to edit: its labels and texts, where they are on the screen.
void ShowFields(Console& console, const BoxRect& box, const Form& placed) {
  for (const Label& label : placed.labels)
    Put(console, label.row, label.col, label.text, kWindow, box.right - label.col);
  for (const Field& field : placed.fields)
    Put(console, field.row, field.col,
        field.mask ? std::string(static_cast<std::size_t>(TextWidth(field.text)), '*') : field.text, kWindow,
        field.length);
}

// The form's fields in the box's form area; Enter in any field is OK, Tab
// moves on, as in dialog.
Outcome RunFormBox(Console& console, const Request& request, RepaintOnResize& repaint) {
  int neededWidth = WidestLine(request, console.Size()), neededRows = 0;
  for (const FormEntry& entry : request.fields) {
    neededWidth = std::max({neededWidth, entry.labelCol + TextWidth(entry.label), entry.fieldCol + FieldWidth(entry)});
    neededRows = std::max({neededRows, entry.labelRow, entry.fieldRow});
  }
  const int areaRows = request.listHeight > 0 ? request.listHeight : neededRows;
  if (neededRows > areaRows) throw Unsupported("a form of more rows than its form height (a form that scrolls)");
  const int textRows = static_cast<int>(BoxText(request, std::max(1, neededWidth)).size());
  BoxRect box = PlaceBox(console.Size(), request.height, request.width, textRows + areaRows + 4, neededWidth + 4,
                         request.topLeft);
  const std::vector<std::string> text = BoxText(request, InnerWidth(box));
  const int areaTop = RowAfterText(box, text, box.bottom - 3 - areaRows);
  const int areaLeft = box.left + 1;
  const auto fits = [&](int row, int col) {
    return row >= 1 && row < box.bottom - 2 && col > box.left && col < box.right;
  };
  Form form;
  form.colours = kWindow;
  form.fieldColours = kWindow;
  form.editColours = kEntry;
  for (const FormEntry& entry : request.fields) {
    const int labelRow = areaTop + entry.labelRow - 1, labelCol = areaLeft + entry.labelCol - 1;
    if (!entry.label.empty() && fits(labelRow, labelCol))
      form.labels.push_back(
          {labelRow, labelCol, std::string(FittingColumns(Legible(entry.label), box.right - labelCol)), std::nullopt});
    const int row = areaTop + entry.fieldRow - 1, col = areaLeft + entry.fieldCol - 1;
    Field field{.row = std::clamp(row, 1, box.bottom - 3),
                .col = std::clamp(col, box.left + 1, box.right - 1),
                .length = 1,
                .text = Legible(entry.text)};
    field.length = std::max(1, std::min(FieldWidth(entry), box.right - field.col));
    if (entry.hidden) field.mask = '*';
    if (entry.readOnly) field.access = Access::ReadOnlySkipped;
    form.fields.push_back(field);
  }
  ApplyChecks(form, request, box);
  PlaceInBox(form, box, request.topLeft);
  Buttons buttons = OkCancel(request);
  const std::optional<int> firstEditable = FirstEditable(request.fields);
  repaint.Paint([&] {
    box = BoxOf(form, console.Size());
    DrawBox(console, box, request.title);
    DrawText(console, box, text, box.bottom - 3 - areaRows);
    DrawButtons(console, box, buttons, false);
    if (!firstEditable) ShowFields(console, box, Placed(form, console.Size()));
  });
  if (!firstEditable) {
    std::vector<std::string> texts;
    for (const FormEntry& entry : request.fields) texts.push_back(entry.text);
    if (LineChannel* lines = console.Lines())
      for (const FormEntry& entry : request.fields)
        lines->Write(entry.label + " " + (entry.hidden ? std::string(entry.text.size(), '*') : entry.text) + "\n");
    return {Pressed(ChooseButton(console, box, buttons, false), buttons), texts};
  }
  form.startField = *firstEditable;
  return RunFieldsWithButtons(console, box, form, buttons, Cursor::AtStart);
}

}  // namespace

BoxRect PlaceBox(ScreenSize screen, int height, int width, int neededHeight, int neededWidth, bool topLeft) {
  const ScreenSize size{std::clamp(width > 0 ? width : neededWidth, 6, screen.cols),
                        std::clamp(height > 0 ? height : neededHeight, 3, screen.rows)};
  const Placement placement = topLeft ? Placement::Anchored(Anchor::Start, Anchor::Start) : Placement::Centred();
  const Position at = Place(placement, size, screen);
  return {at.row, at.row + size.rows - 1, at.col, at.col + size.cols - 1};
}

Outcome RunBox(Console& console, const Request& request, const LineSource& gaugeInput) {
  if (LineChannel* lines = console.Lines())
    if (const std::optional<Outcome> outcome = RunBoxOnLines(*lines, request)) return *outcome;
  RepaintOnResize repaint(console, request);
  PaintBackdrop(console, request);
  switch (request.box) {
    case BoxKind::MsgBox:
      return RunButtonsBox(console, request, RowOf(request, {{request.okLabel, Button::Ok}}), repaint);
    case BoxKind::YesNo:
      return RunButtonsBox(console, request,
                           RowOf(request, {{request.yesLabel, Button::Ok}, {request.noLabel, Button::Cancel}},
                                 request.defaultNo ? 1 : 0),
                           repaint);
    case BoxKind::InfoBox: return RunInfoBox(console, request);
    case BoxKind::InputBox:
    case BoxKind::PasswordBox: return RunInputBox(console, request, repaint);
    case BoxKind::Menu:
    case BoxKind::CheckList:
    case BoxKind::RadioList: return RunListBox(console, request);
    case BoxKind::Gauge: return RunGauge(console, request, gaugeInput);
    case BoxKind::Form:
    case BoxKind::MixedForm:
    case BoxKind::PasswordForm: return RunFormBox(console, request, repaint);
  }
  return {Button::Error, {}};
}

}  // namespace fieldedit::dialog
