// SPDX-License-Identifier: MIT
#pragma once
// What a box gives back to the script: the button that closed it and the
// values, turned into the text written to the result descriptor and the exit
// status, each the way the program the script calls gives them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "request.hpp"

namespace fieldedit::dialog {

enum class Button { Ok, Cancel, Escape, Error, Help, Extra };

struct Outcome {
  Button button = Button::Ok;
  std::vector<std::string> values{};  // an input's text, the chosen tags, a form's texts
};

// Reads an environment variable; std::nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// 0, 1, 255 and 255 for an error, dialog's Help 2 and Extra 3; as dialog,
// overridden by DIALOG_OK, DIALOG_CANCEL, DIALOG_ESC, DIALOG_ERROR,
// DIALOG_HELP and DIALOG_EXTRA when they hold a number. Called
// as whiptail too (which ignores them): a program that sets them, as
// pythondialog does, means them for whatever it calls.
int ExitStatus(Button button, const Environment& environment);

// The text a script reads: nothing unless OK (or dialog's Extra, which
// answers as OK does) was pressed; for dialog's Help "HELP " and the item's
// tag or help text; with --json the button and the values as one JSON
// object, whichever button.
std::string ResultText(const Request& request, const Outcome& outcome);

// A box of a chain and how it ended.
struct BoxRun {
  const Request* request;
  Outcome outcome;
};

// The text of boxes shown one after another, as dialog writes a chain: each
// box's result, with a tab before the values of each box that gives values
// after the first such box (none with --separate-output or --json).
std::string ResultText(const std::vector<BoxRun>& runs);

// A check list's tags on one line: whiptail quotes every tag, dialog only one
// a shell would split or expand, escaping those characters.
std::string CheckListLine(const std::vector<std::string>& tags, Flavour flavour);

}  // namespace fieldedit::dialog
