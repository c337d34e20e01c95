// SPDX-License-Identifier: MIT
#include "login.hpp"

#include <optional>

#include <fieldedit/fieldedit.hpp>

namespace login {

using namespace fieldedit;

namespace {

constexpr int kTab = 9;
constexpr Colours kScreen{7, 0};
constexpr Colours kFieldColours{0, 7};

// The form's area: the rows and columns below count within it.
constexpr ScreenSize kArea{61, 13};
// Rows are shared by LoginForm, which places the fields, and PaintScreen, which draws the labels,
// so both must keep the step of two: 3, 5, 7.
constexpr int kTitleRow = 1, kFirstFieldRow = 3, kLabelCol = 1, kFieldCol = 11;
constexpr int kHelpRow = 9, kOutcomeRow = 11, kMessageRow = 13;
// The frame round the screen and a blank column and row inside it.
constexpr ScreenSize kBorder{4, 2};

const char* const kHelp = "Tab or Enter moves on; Enter on the PIN logs in; Esc leaves.";

Field Input(int row, int length) {
  Field field;
  field.row = row;
  field.col = kFieldCol;
  field.length = length;
  return field;
}

// Returns nothing to accept the PIN, or the message to show. An unfilled field is padded, so "12"
// arrives as "12  " with size 4 and only the search for a blank refuses it. Letters are kept out
// by the field's character class.
std::optional<std::string> FourDigits(const std::string& pin) {
  if (pin.size() == 4 && pin.find(' ') == std::string::npos) return std::nullopt;
  return "The PIN is four digits.";
}

Form LoginForm() {
  Form form;
  form.colours = kScreen;
  form.fieldColours = kFieldColours;
  form.editColours = {15, 1};
  form.messageRow = kMessageRow;
  form.placement = Placement::Centred();
  form.area = kArea;
  form.fields = {Input(kFirstFieldRow, 20), Input(kFirstFieldRow + 2, 20), Input(kFirstFieldRow + 4, 4)};
  form.fields[1].mask = '*';
  form.fields[2].charClass = CharClass::Digits;
  form.fields[2].validate = FourDigits;
  // Tab is handed to the form as the Down key, so it moves to the next field; other keys pass
  // unchanged.
  form.keyHook = [](const Key& key, int) -> std::optional<Key> {
    return key.IsChar(kTab) ? Key::Extended(scan::kDown) : key;
  };
  return form;
}

// What the screen shows besides an open form or window, so it can be drawn
// again on any size: the texts once the form has ended, and the outcome.
struct LoginScreen {
  Form form = LoginForm();
  // Empty while the form is open; once set, PaintScreen draws the field texts itself.
  std::optional<FormResult> result;
  std::string outcome;
};

// Row and col count from 1 within the form's area, hence the - 1: with the origin on row 6, row 3
// lands on screen row 8.
void WriteAt(Console& console, Position origin, int row, int col, const std::string& text) {
  console.Locate(origin.row + row - 1, origin.col + col - 1);
  console.Write(text);
}

// Expects the form from Placed, whose fields already hold screen positions, so no origin is added
// here. Blanks stay unmasked: "s3" in a masked field shows as two stars and then blanks.
void PaintFieldTexts(Console& console, const Form& placed, const FormResult& result) {
  console.SetColours(kFieldColours.fg, kFieldColours.bg);
  for (std::size_t i = 0; i < placed.fields.size(); ++i) {
    const Field& field = placed.fields[i];
    std::string shown = FitText(result.texts[i], field.length);
    if (field.mask)
      for (char& ch : shown)
        if (ch != ' ') ch = *field.mask;
    console.Locate(field.row, field.col);
    console.WriteGlyphs(shown);
  }
}

// Draws everything from the console's current size, so it serves both the first paint and each
// resize. Clearing comes first, since it would erase the frame and texts.
void PaintScreen(Console& console, const LoginScreen& screen) {
  console.SetColours(kScreen.fg, kScreen.bg);
  console.ClearScreen();
  DrawFrame(console, 1, console.Height(), 1, console.Width(), kScreen);
  const Position origin = FormOrigin(screen.form, console.Size());
  console.SetColours(kScreen.fg, kScreen.bg);
  WriteAt(console, origin, kTitleRow, (kArea.cols - 6) / 2 + 1, "Log in");
  const char* const labels[] = {"User", "Password", "PIN"};
  for (int i = 0; i < 3; ++i) WriteAt(console, origin, kFirstFieldRow + 2 * i, kLabelCol, labels[i]);
  WriteAt(console, origin, kHelpRow, kLabelCol, kHelp);
  if (!screen.outcome.empty()) WriteAt(console, origin, kOutcomeRow, kLabelCol, screen.outcome);
  if (screen.result) PaintFieldTexts(console, Placed(screen.form, console.Size()), *screen.result);
}

// The resize handler draws this call's screen: it goes when the call ends.
class ResizeHandlerScope {
 public:
  ResizeHandlerScope(Console& console, std::function<void(ScreenSize)> handler) : console_(console) {
    console_.SetResizeHandler(std::move(handler));
  }
  ~ResizeHandlerScope() { console_.SetResizeHandler(nullptr); }
  ResizeHandlerScope(const ResizeHandlerScope&) = delete;
  ResizeHandlerScope& operator=(const ResizeHandlerScope&) = delete;

 private:
  Console& console_;
};

}  // namespace

// 61 + 4 columns by 13 + 2 rows: 65 x 15 is the smallest size.
ConsoleSize LoginConsoleSize() { return ConsoleSize::FollowView({kArea.cols + kBorder.cols, kArea.rows + kBorder.rows}); }

Login RunLogin(Console& console) {
  LoginScreen screen;
  // Declared after screen, so it is destroyed first and the handler is gone before the screen it
  // refers to.
  const ResizeHandlerScope handler(console, [&](ScreenSize) { PaintScreen(console, screen); });
  PaintScreen(console, screen);
  const FormResult result = RunForm(console, screen.form);
  // Stored before the question is asked, so that a resize during it repaints the entered texts.
  screen.result = result;
  Login login{result.texts[0], result.texts[1], result.texts[2], false};
  if (result.ending == Ending::Escape) return login;
  login.confirmed = AskYesNo(console, "Log in as " + login.user + "?");
  screen.outcome = login.confirmed ? "Logged in." : "Not logged in.";
  console.SetColours(kScreen.fg, kScreen.bg);
  // The origin is worked out afresh, as the size may have changed while the question was open.
  WriteAt(console, FormOrigin(screen.form, console.Size()), kOutcomeRow, kLabelCol, screen.outcome);
  return login;
}

}  // namespace login
