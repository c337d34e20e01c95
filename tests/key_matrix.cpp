// SPDX-License-Identifier: MIT
#include "key_matrix.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include <fieldedit/terminal/key_decoder.hpp>
#include "key_table.hpp"

namespace fieldedit::testing {
namespace {

// Renders the key rows as a Markdown table, one line for each key and one column for each
// terminal, and tests sequences on a fresh decoder as it goes. KeyMatrixMarkdown first collects
// the headings and an index of cells, then fills the grid. A row that carries a reason in its
// cannot text gets a numbered note instead of a decoding check.
std::string Shown(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    // Where char is signed, a byte above 0x7f would be negative and pass the control test below.
    const auto c = static_cast<unsigned char>(ch);
    // ESC must come before the general control case, which would print it as ^[. Enter is 13, and
    // 13 + 64 is M, so it shows as ^M.
    if (c == 0x1b)
      out += "ESC ";
    else if (c == 0x7f)
      out += "DEL";
    else if (c < 0x20)
      out.append(1, '^').append(1, static_cast<char>(c + 64));
    else if (c == '|')
      out += "\\|";
    else
      out += static_cast<char>(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool Decodes(const KeySequence& row) {
  KeyDecoder decoder;
  decoder.Feed(row.bytes);
  const auto first = decoder.Next(true);
  // The second Next must give nothing, so a sequence that yields its key plus a stray one fails.
  return first && *first == row.report && !decoder.Next(true);
}

}  // namespace

std::string KeyMatrixMarkdown() {
  const std::vector<KeySequence> rows = KeyMatrix();
  std::vector<std::string> terminals, keys;
  // The cells point into rows, which must stay unchanged while the map is in use.
  std::map<std::pair<std::string, std::string>, const KeySequence*> cell;
  for (const auto& row : rows) {
    // Headings keep the order of first appearance, so the order of the table's rows sets the
    // layout.
    if (std::find(terminals.begin(), terminals.end(), row.terminal) == terminals.end())
      terminals.push_back(row.terminal);
    if (std::find(keys.begin(), keys.end(), row.key) == keys.end()) keys.push_back(row.key);
    cell[{row.key, row.terminal}] = &row;
  }
  std::string md = "| key |";
  for (const auto& t : terminals) md.append(" ").append(t).append(" |");
  md += "\n|---|";
  for (std::size_t i = 0; i < terminals.size(); ++i) md += "---|";
  md += "\n";
  std::vector<std::string> notes;
  for (const auto& key : keys) {
    md.append("| ").append(key).append(" |");
    for (const auto& t : terminals) {
      const auto found = cell.find({key, t});
      if (found == cell.end()) {
        md += " |";
        continue;
      }
      const KeySequence& row = *found->second;
      md.append(" `").append(Shown(row.bytes)).append("`");
      if (*row.cannot) {
        // The mark uses the count after the push, so the first note is 1, matching the list
        // printed below.
        notes.push_back(std::string(t).append(", ").append(key).append(": ").append(row.cannot).append("."));
        md.append(" ✗").append(std::to_string(notes.size())).append(" |");
      } else {
        md += Decodes(row) ? " ✓ |" : " ✗ (not decoded) |";
      }
    }
    md += "\n";
  }
  md += "\n✓: decodes to the PC key report the editor expects. ✗: cannot work on that terminal:\n\n";
  for (std::size_t i = 0; i < notes.size(); ++i)
    md.append(std::to_string(i + 1)).append(". ").append(notes[i]).append("\n");
  md += "\nAn empty cell: that terminal sends the same as xterm for the key, or the key was not recorded for it.\n";
  return md;
}

}  // namespace fieldedit::testing
