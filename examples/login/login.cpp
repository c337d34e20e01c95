// SPDX-License-Identifier: MIT
#include "login.hpp"

#include <fieldedit/fieldedit.hpp>

namespace login {

using namespace fieldedit;

namespace {

constexpr int kTab = 9;
constexpr Colours kScreen{7, 0};

void PaintForm(Console& console) {
  console.SetColours(kScreen.fg, kScreen.bg);
  console.ClearScreen();
  console.Locate(2, 35);
  console.Write("Log in");
  const char* const labels[] = {"User", "Password", "PIN"};
  for (int i = 0; i < 3; ++i) {
    console.Locate(6 + 2 * i, 10);
    console.Write(labels[i]);
  }
  console.Locate(16, 10);
  console.Write("Tab or Enter moves on; Enter on the PIN logs in; Esc leaves.");
}

Field Input(int row, int length) {
  Field field;
  field.row = row;
  field.col = 20;
  field.length = length;
  return field;
}

std::optional<std::string> FourDigits(const std::string& pin) {
  if (pin.size() == 4 && pin.find(' ') == std::string::npos) return std::nullopt;
  return "The PIN is four digits.";
}

Form LoginForm() {
  Form form;
  form.colours = kScreen;
  form.fieldColours = {0, 7};
  form.editColours = {15, 1};
  form.messageRow = 20;
  form.fields = {Input(6, 20), Input(8, 20), Input(10, 4)};
  form.fields[1].mask = '*';
  form.fields[2].charClass = CharClass::Digits;
  form.fields[2].validate = FourDigits;
  form.keyHook = [](const Key& key, int) -> std::optional<Key> {
    return key.IsChar(kTab) ? Key::Extended(scan::kDown) : key;
  };
  return form;
}

}  // namespace

Login RunLogin(Console& console) {
  PaintForm(console);
  const FormResult result = RunForm(console, LoginForm());
  Login login{result.texts[0], result.texts[1], result.texts[2], false};
  if (result.ending == Ending::Escape) return login;
  login.confirmed = AskYesNo(console, "Log in as " + login.user + "?");
  console.Locate(18, 10);
  console.Write(login.confirmed ? "Logged in." : "Not logged in.");
  return login;
}

}  // namespace login
