// SPDX-License-Identifier: MIT
#include "lines.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

#include <fieldedit/screen/line_questions.hpp>

namespace fieldedit {

namespace {

// Puts windows, yes/no questions and lists to the user as plain lines of text and turns the typed
// answers back into keys or results. Everything goes through a LineChannel, whose Ask returns no
// value when the input has ended; each question has its own result for that case, so no loop goes
// on asking an ended input. Where an answer has to fit a choice, one that does not leads to the
// prompt again. For lists, ListPrompter reads the answers while the marks and the result stay with
// the LineList session.
constexpr int kEnter = 13, kEsc = 27;

std::string Folded(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// Takes the padding off both sides: "  Save?  " becomes "Save?". A line of spaces alone is still
// written, as an empty line.
void WriteText(LineChannel& lines, const std::vector<std::string>& text) {
  for (std::string line : text) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    const std::size_t start = line.find_first_not_of(' ');
    lines.Write((start == std::string::npos ? std::string() : line.substr(start)) + "\n");
  }
}

std::string KeyName(const Key& key) {
  if (key.IsChar(kEnter)) return "Enter";
  if (key.IsChar(kEsc)) return "Esc";
  if (key.IsChar() && key.Code() > ' ' && key.Code() < 127) return std::string(1, static_cast<char>(key.Code()));
  return "key " + std::to_string(key.Code());
}

// The choice a line names: a character as typed, else in the other case.
std::optional<Key> ChoiceNamed(const std::vector<Key>& choices, const std::string& line) {
  const auto chosen = [&](const Key& key) { return std::find(choices.begin(), choices.end(), key) != choices.end(); };
  // An empty line means Enter only where Enter is among the choices; otherwise it names nothing
  // and the caller asks again.
  if (line.empty()) return chosen(Key::Char(kEnter)) ? std::optional(Key::Char(kEnter)) : std::nullopt;
  if (Folded(line) == "esc" && chosen(Key::Char(kEsc))) return Key::Char(kEsc);
  if (line.size() != 1) return std::nullopt;
  const unsigned char typed = static_cast<unsigned char>(line[0]);
  // The typed case goes first, so choices that differ only in case stay distinct. With only 'A'
  // offered, 'a' tries 97 without success and then finds 65.
  for (const int code : {static_cast<int>(typed), std::toupper(typed), std::tolower(typed)})
    if (chosen(Key::Char(code))) return Key::Char(code);
  return std::nullopt;
}

}  // namespace

// Ended input counts as Esc and an empty line as Enter; of a longer line only the first byte
// becomes the key.
Key ShowWindowOnLines(LineChannel& lines, const std::vector<std::string>& text) {
  WriteText(lines, text);
  const std::optional<std::string> line = lines.Ask("Press Enter to go on: ", false);
  if (!line) return Key::Char(kEsc);
  return Key::Char(line->empty() ? kEnter : static_cast<unsigned char>(line->front()));
}

Key AskWindowOnLines(LineChannel& lines, const std::vector<std::string>& text, const std::vector<Key>& choices) {
  WriteText(lines, text);
  std::string named;
  for (const Key& key : choices) named += (named.empty() ? "" : ", ") + KeyName(key);
  for (;;) {
    const std::optional<std::string> line = lines.Ask("Answer with one of " + named + ": ", false);
    if (!line) {
      // With the input ended, asking again would not finish, so Esc is returned if it is offered,
      // else the last choice. The choices must therefore not be empty.
      const bool escapes = std::find(choices.begin(), choices.end(), Key::Char(kEsc)) != choices.end();
      return escapes ? Key::Char(kEsc) : choices.back();
    }
    if (const std::optional<Key> key = ChoiceNamed(choices, *line)) return *key;
  }
}

YesNoAnswer AskLinesYesNo(LineChannel& lines, const std::string& question, std::optional<bool> yesByDefault) {
  const std::string choices = !yesByDefault ? "y/n" : *yesByDefault ? "Y/n" : "y/N";
  for (;;) {
    const std::optional<std::string> line = lines.Ask(question + " (" + choices + "): ", false);
    if (!line) return YesNoAnswer::Ended;
    const std::string answer = Folded(*line);
    if (answer == "y" || answer == "yes") return YesNoAnswer::Yes;
    if (answer == "n" || answer == "no") return YesNoAnswer::No;
    // Without a default an empty line falls through and the question is put again.
    if (answer.empty() && yesByDefault) return *yesByDefault ? YesNoAnswer::Yes : YesNoAnswer::No;
  }
}

namespace {

class ListPrompter {
 public:
  ListPrompter(LineChannel& lines, const ListWindow& list, LineList& session)
      : lines_(lines), list_(list), session_(session), highlighted_(list.current) {}

  ListResult Run() {
    if (!list_.title.empty()) lines_.Write(list_.title + "\n");
    WriteText(lines_, list_.text);
    WriteItems();
    return list_.kind == ListKind::Check ? RunCheckList() : RunPickOne();
  }

 private:
  int Count() const { return static_cast<int>(list_.items.size()); }

  std::string Mark(int item) const {
    if (list_.kind == ListKind::Radio) return session_.Marked(item) ? "(*) " : "( ) ";
    if (list_.kind == ListKind::Check) return session_.Marked(item) ? "[X] " : "[ ] ";
    return "";
  }

  void WriteItems() {
    for (int i = 0; i < Count(); ++i) {
      const ListItem& item = list_.items[static_cast<std::size_t>(i)];
      std::string shown = list_.showTags ? item.tag : "";
      if (!item.text.empty()) shown += (shown.empty() ? "" : "  ") + item.text;
      lines_.Write(std::to_string(i + 1) + ". " + Mark(i) + shown + "\n");
    }
  }

  // A word's item: its number, or the item its first character jumps to.
  std::optional<int> ItemOf(const std::string& word) {
    if (!word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      // A word of more than six digits becomes 0, which the range check refuses, so stoi gets no
      // number too large for an int. With 12 items "10" gives index 9 and "13" gives none.
      const int number = word.size() > 6 ? 0 : std::stoi(word);
      if (number >= 1 && number <= Count()) return number - 1;
      return std::nullopt;
    }
    const std::optional<int> item = session_.ItemStartingWith(word);
    if (item) Highlight(*item);
    return item;
  }

  void Highlight(int item) {
    highlighted_ = item;
    session_.Highlight(item);
  }

  std::string Range() const { return "1-" + std::to_string(Count()); }

  ListResult RunPickOne() {
    // Worked out once before the loop: an answer that names no item does not move the highlight,
    // so the number stays right.
    const std::string number = std::to_string(highlighted_ + 1);
    const std::string fallback = list_.kind == ListKind::Menu ? "Enter takes " + number : "Enter keeps the marks";
    for (;;) {
      const std::optional<std::string> line =
          lines_.Ask("Choose a number (" + Range() + ") or a first letter; " + fallback + ": ", false);
      if (!line) return session_.Finish(true);
      if (line->empty()) return session_.Finish(false);
      if (const std::optional<int> item = ItemOf(*line)) {
        Highlight(*item);
        // Only a radio list has a mark to set; for a menu, moving the highlight is enough.
        if (list_.kind == ListKind::Radio) session_.MarkHighlighted();
        return session_.Finish(false);
      }
      lines_.Write("No item " + *line + ".\n");
    }
  }

  ListResult RunCheckList() {
    for (;;) {
      const std::optional<std::string> line =
          lines_.Ask("Numbers or first letters to mark or unmark (" + Range() + "); Enter when done: ", false);
      if (!line) return session_.Finish(true);
      if (line->empty()) return session_.Finish(false);
      std::string spaced = *line;
      // Commas count as spaces, so "1,3 b" is read as the words 1, 3 and b. They are applied in
      // order, and an unknown one is reported without undoing those before it.
      std::replace(spaced.begin(), spaced.end(), ',', ' ');
      std::istringstream words(spaced);
      std::string word;
      std::string chosen;
      while (words >> word) {
        if (const std::optional<int> item = ItemOf(word)) {
          // MarkHighlighted takes no item, so the highlight has to be moved first; ItemOf moves it
          // for a letter but not for a number.
          Highlight(*item);
          session_.MarkHighlighted();
        } else {
          lines_.Write("No item " + word + ".\n");
        }
      }
      // Read back from the session after all the words, so the report shows the marks as they
      // stand, not the words typed.
      for (int i = 0; i < Count(); ++i)
        if (session_.Marked(i)) chosen += (chosen.empty() ? "" : ", ") + std::to_string(i + 1);
      lines_.Write("Marked: " + (chosen.empty() ? std::string("none") : chosen) + ".\n");
    }
  }

  LineChannel& lines_;
  const ListWindow& list_;
  LineList& session_;
  int highlighted_;
};

}  // namespace

ListResult RunListOnLines(LineChannel& lines, const ListWindow& list, LineList& session) {
  return ListPrompter(lines, list, session).Run();
}

}  // namespace fieldedit
