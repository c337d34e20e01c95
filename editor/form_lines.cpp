// SPDX-License-Identifier: MIT
#include "form_lines.hpp"

#include <algorithm>
#include <cctype>

#include "field_kinds.hpp"

namespace fieldedit {

namespace {

// Runs a form as a dialogue of text lines. FormPrompter writes a prompt for each field, reads the
// answer and hands it to the session, which holds the texts and runs the validators. The session
// is started before anything else is asked of it, and each way out of Run goes through its End
// with the field asked last.
std::string Folded(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

std::string Numbered(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) text += "  " + std::to_string(i + 1) + ". " + items[i] + "\n";
  return text;
}

// A choice by its number or its text (any case); anything else goes to the
// field as typed, for the editor to refuse.
std::string ChoiceAnswer(const Field& field, const std::string& answer) {
  // Number and text are tried together, entry by entry, so the earliest match wins: with choices
  // "10" and "1", the answer 1 gives "10". Returning the choice's own spelling matters because
  // ChoiceOf compares exactly.
  for (std::size_t i = 0; i < field.choices.size(); ++i)
    if (answer == std::to_string(i + 1) || Folded(answer) == Folded(field.choices[i])) return field.choices[i];
  return answer;
}

// Keeps references only, so the channel, form and session must outlive it.
class FormPrompter {
 public:
  FormPrompter(LineChannel& lines, const Form& form, LineForm& session)
      : lines_(lines), form_(form), session_(session) {}

  FormResult Run() {
    session_.Start();
    asked_ = form_.startField;
    if (!form_.title.empty()) lines_.Write(form_.title + "\n");
    const int count = static_cast<int>(form_.fields.size());
    // Fields before the start field are not asked for in this pass; they come up only if an end
    // check names them.
    for (int field = form_.startField; field < count; ++field)
      if (!AskUntilAccepted(field)) return session_.End(Ending::Escape, asked_);
    // All end checks run again after each new answer, since correcting one field can break a rule
    // elsewhere.
    while (const std::optional<Refusal> refusal = session_.EndRefusal()) {
      Say(refusal->message);
      if (!AskUntilAccepted(refusal->field)) return session_.End(Ending::Escape, asked_);
    }
    return session_.End(Ending::Normal, asked_);
  }

 private:
  const Field& FieldAt(int field) const { return form_.fields[static_cast<std::size_t>(field)]; }

  // A field is called by its label, else (the one field of a question)
  // the answer, else by its number.
  std::string NameOf(int field) const {
    std::string name = session_.Caption(field);
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    if (!name.empty()) return name;
    return form_.fields.size() == 1 ? "Answer" : "Field " + std::to_string(field + 1);
  }

  void Say(const std::string& refusal) { lines_.Write((refusal.empty() ? "Not accepted." : refusal) + "\n"); }

  // false: the end of input.
  bool AskUntilAccepted(int field) {
    const Field& place = FieldAt(field);
    if (!CursorMayEnter(place)) return true;
    // Set only after the test above, so End is not given a field that was passed over.
    asked_ = field;
    if (place.access == Access::ReadOnly) {
      lines_.Write(NameOf(field) + ": " + session_.AnswerText(field) + " (read only)\n");
      return true;
    }
    for (;;) {
      const std::optional<std::string> answer = lines_.Ask(Prompt(field), place.mask.has_value());
      // No answer means the end of input, which differs from an empty line.
      if (!answer) return false;
      const std::optional<std::string> refusal =
          answer->empty() ? session_.Check(field) : session_.Answer(field, ChoiceAnswer(place, *answer));
      if (!refusal) return true;
      Say(*refusal);
    }
  }

  std::string Prompt(int field) const {
    const Field& place = FieldAt(field);
    std::string prompt = NameOf(field);
    if (!place.help.empty()) prompt += " (" + place.help + ")";
    if (!place.choices.empty()) prompt = prompt + ", one of:\n" + Numbered(place.choices);
    const std::string current = session_.AnswerText(field);
    // A masked field's text is never printed; the prompt only says that there is one.
    if (place.mask)
      prompt += current.empty() ? "" : " [Enter keeps the hidden text]";
    else if (!current.empty())
      prompt += " [" + current + "]";
    return prompt + ": ";
  }

  LineChannel& lines_;
  const Form& form_;
  LineForm& session_;
  int asked_ = 0;
};

}  // namespace

FormResult RunFormOnLines(LineChannel& lines, const Form& form, LineForm& session) {
  return FormPrompter(lines, form, session).Run();
}

}  // namespace fieldedit
