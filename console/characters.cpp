// SPDX-License-Identifier: MIT
#include <fieldedit/console/characters.hpp>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <utf8proc.h>

#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/utf8.hpp>

namespace fieldedit {
namespace {

// A byte that is not UTF-8 stands for itself as a character of one byte, so
// every function here walks any bytes; the value interface refuses them
// before they get this far.
struct Step {
  utf8proc_int32_t codePoint;
  std::size_t length;
  // False when the bytes at this place did not decode; codePoint then holds the raw byte, 0 to
  // 255.
  bool valid;
};

Step StepAt(std::string_view text, std::size_t at) {
  const std::optional<Utf8Decoded> decoded = DecodeUtf8(text.substr(at));
  // The cast through unsigned char keeps byte 0xFF at 255, where a signed char would give -1. A
  // length of 1 keeps a walk moving past bad bytes.
  if (!decoded) return {static_cast<utf8proc_int32_t>(static_cast<unsigned char>(text[at])), 1, false};
  return {static_cast<utf8proc_int32_t>(decoded->codePoint), decoded->length, true};
}

// The code points of a character, in order, each given to visit.
template <typename Visit>
void EachCodePoint(std::string_view character, Visit visit) {
  for (std::size_t at = 0; at < character.size();) {
    const Step step = StepAt(character, at);
    visit(step.codePoint);
    at += step.length;
  }
}

// The characters of several code points met so far, each stored once and
// never freed: a screen names them by their place here.
class ClusterTable {
 public:
  CharacterId IdOf(std::string_view cluster) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = ids_.find(std::string(cluster));
    if (found != ids_.end()) return found->second;
    // The id is taken before the cluster is stored, so the size is the new entry's index: the
    // third cluster gets kFirstClusterId + 2.
    const auto id = static_cast<CharacterId>(kFirstClusterId + clusters_.size());
    clusters_.emplace_back(cluster);
    ids_.emplace(clusters_.back(), id);
    return id;
  }
  void Append(CharacterId id, std::string& out) {
    // Reading takes the lock too, since IdOf on another thread may be growing the deque.
    const std::lock_guard<std::mutex> lock(mutex_);
    out += clusters_.at(id - kFirstClusterId);
  }

 private:
  std::mutex mutex_;
  std::deque<std::string> clusters_;  // a deque never moves what it holds
  std::unordered_map<std::string, CharacterId> ids_;
};

ClusterTable& Clusters() {
  static ClusterTable table;
  return table;
}

utf8proc_int32_t FirstCodePoint(std::string_view character) { return StepAt(character, 0).codePoint; }

}  // namespace

// Gives the offset just past the character that starts at from, which must be below the text's
// size. For "e" followed by U+0301, three bytes in all, a call at 0 returns 3.
std::size_t NextCharacter(std::string_view utf8, std::size_t from) {
  const Step first = StepAt(utf8, from);
  std::size_t at = from + first.length;
  if (!first.valid) return at;
  // utf8proc keeps in state what two neighbouring code points cannot show, such as how regional
  // indicators pair up: four in a row make two flags. It starts at 0 for each character.
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = first.codePoint;
  while (at < utf8.size()) {
    const Step next = StepAt(utf8, at);
    if (!next.valid || utf8proc_grapheme_break_stateful(previous, next.codePoint, &state)) break;
    previous = next.codePoint;
    at += next.length;
  }
  return at;
}

// Breaks depend on what came before, so the walk starts at the text's start.
std::size_t PreviousCharacter(std::string_view utf8, std::size_t at) {
  // start trails next by one character: in "abc" with at 2 the walk ends with start 1. An at
  // inside a character gives that character's own start.
  std::size_t start = 0;
  for (std::size_t next = 0; next < at; next = NextCharacter(utf8, next)) start = next;
  return start;
}

int CharacterCount(std::string_view utf8) {
  int count = 0;
  for (std::size_t at = 0; at < utf8.size(); at = NextCharacter(utf8, at)) ++count;
  return count;
}

// The widest code point decides, not the sum, so a letter with a combining mark of width 0 stays
// one column. The result is 1 or 2, even for a lone mark.
int CharacterWidth(std::string_view character) {
  int width = 1;
  EachCodePoint(character, [&width](utf8proc_int32_t cp) { width = std::max(width, utf8proc_charwidth(cp)); });
  return std::min(width, 2);
}

int TextWidth(std::string_view utf8) {
  int width = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t next = NextCharacter(utf8, at);
    // ASCII is one column a byte, and most text is ASCII.
    width += next == at + 1 && static_cast<unsigned char>(utf8[at]) < 0x80 ? 1
                                                                          : CharacterWidth(utf8.substr(at, next - at));
    at = next;
  }
  return width;
}

// A wide character that would cross the limit is left out whole: for "a" and a two-column
// character in 2 columns, used goes 1, then 3, and only "a" is kept.
std::string_view FittingColumns(std::string_view utf8, int columns) {
  std::size_t at = 0;
  for (int used = 0; at < utf8.size();) {
    const std::size_t next = NextCharacter(utf8, at);
    used += CharacterWidth(utf8.substr(at, next - at));
    if (used > columns) break;
    at = next;
  }
  return utf8.substr(0, at);
}

std::string FitToColumns(std::string_view utf8, int columns) {
  const std::string_view kept = FittingColumns(utf8, columns);
  std::string fitted(kept);
  // Fills the column that a dropped wide character leaves. The max keeps a negative difference
  // from becoming a huge count in the cast.
  fitted.append(static_cast<std::size_t>(std::max(0, columns - TextWidth(kept))), ' ');
  return fitted;
}

std::string FoldedFirstCharacter(std::string_view utf8) {
  return utf8.empty() ? std::string() : FoldedCase(utf8.substr(0, NextCharacter(utf8, 0)));
}

std::size_t FirstInvalidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Step step = StepAt(text, at);
    if (!step.valid) return at;
    at += step.length;
  }
  return std::string_view::npos;
}

std::string ReplacingInvalidUtf8(std::string_view text) {
  std::string valid;
  // Each round drops just one bad byte, so two in a row give two U+FFFD. What is left after the
  // loop is valid and is added as it stands.
  for (std::size_t bad; (bad = FirstInvalidUtf8(text)) != std::string_view::npos; text.remove_prefix(bad + 1))
    valid.append(text.substr(0, bad)).append("\xEF\xBF\xBD");
  return valid.append(text);
}

void CheckUtf8(std::string_view text, const std::string& subject, int index, const std::string& what) {
  const std::size_t at = FirstInvalidUtf8(text);
  if (at == std::string_view::npos) return;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<unsigned char>(text[at])));
  throw DescriptionError(subject, index,
                         what + " is not UTF-8 (byte 0x" + hex + " at offset " + std::to_string(at) + ")");
}

bool IsLetter(std::string_view character) {
  const utf8proc_category_t category = utf8proc_category(FirstCodePoint(character));
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
}

bool IsDecimalDigit(std::string_view character) {
  return utf8proc_category(FirstCodePoint(character)) == UTF8PROC_CATEGORY_ND;
}

std::string FoldedCase(std::string_view character) {
  std::string folded;
  EachCodePoint(character, [&folded](utf8proc_int32_t cp) {
    folded += EncodeUtf8(static_cast<char32_t>(utf8proc_tolower(cp)));
  });
  return folded;
}

CharacterId IdOfCharacter(std::string_view character) {
  const Step first = StepAt(character, 0);
  // One code point is its own id; longer characters take a place in the table. AppendCharacter
  // relies on this split at kFirstClusterId to turn an id back into text.
  if (first.length == character.size()) return static_cast<CharacterId>(first.codePoint);
  return Clusters().IdOf(character);
}

void AppendShownCharacter(CharacterId id, std::string& out) {
  std::string text;
  AppendCharacter(id, text);
  const utf8proc_int32_t first = FirstCodePoint(text);
  const utf8proc_category_t category = utf8proc_category(first);
  if (category == UTF8PROC_CATEGORY_CC || (category == UTF8PROC_CATEGORY_CF && utf8proc_charwidth(first) == 0)) {
    out += "\xEF\xBF\xBD";
    return;
  }
  const bool mark = category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
                    category == UTF8PROC_CATEGORY_ME;
  // A bare mark would join the character written before it; the space gives it a base of its own.
  if (mark) out += ' ';
  out += text;
}

void AppendCharacter(CharacterId id, std::string& out) {
  if (id < kFirstClusterId)
    out += EncodeUtf8(static_cast<char32_t>(id));
  else
    Clusters().Append(id, out);
}

}  // namespace fieldedit
