// SPDX-License-Identifier: MIT
#pragma once
// A form in the plain-line mode: each field asked for on a line of its own.
// The running form is the editor's own session, so the texts a field takes,
// its validators and the result are the screen mode's.
#include <optional>
#include <string>

#include <fieldedit/console/plain_lines.hpp>
#include <fieldedit/editor/form.hpp>

namespace fieldedit {

// What the line mode asks of the editor's session. Fields count from 0;
// texts are UTF-8.
class LineForm {
 public:
  virtual void Start() = 0;
  // What the screen shows before the field on its row (after the field
  // before it), else over it: its label, whether the form or the program
  // drew it. Empty where nothing shows there.
  virtual std::string Caption(int field) const = 0;
  // The field's text as the result would give it.
  virtual std::string AnswerText(int field) const = 0;
  // Takes the answer as the field's text, as if typed into the emptied
  // field, and runs its validators: std::nullopt accepted, else why not
  // (the validator's message, which may be empty).
  virtual std::optional<std::string> Answer(int field, const std::string& text) = 0;
  // The field's validators on the text it holds.
  virtual std::optional<std::string> Check(int field) = 0;
  // The checks of the normal end, every field's then the form's.
  virtual std::optional<Refusal> EndRefusal() = 0;
  // The end with the cursor in the field (the one asked last, as the
  // screen mode's is where the last key was pressed).
  virtual FormResult End(Ending ending, int field) = 0;

 protected:
  ~LineForm() = default;
};

// Asks for the fields in travel order from the start field, each until its
// validators accept, then runs the checks of the normal end, asking again
// for the field they name. The end of input is the Esc end. The form is the
// caller's (UTF-8): its help and choices are what the lines say.
FormResult RunFormOnLines(LineChannel& lines, const Form& form, LineForm& session);

}  // namespace fieldedit
