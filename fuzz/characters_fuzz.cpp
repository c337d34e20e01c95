// SPDX-License-Identifier: MIT
// Any bytes through the character code and onto the screen: boundaries
// always move forward and cover the text, widths are 1 or 2 a character and
// add up, a cut never splits a character, every character comes back from
// its id, and writing the text leaves no half of a wide character alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/memory_console.hpp>

namespace {

using namespace fieldedit;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckCharacters(std::string_view text) {
  int width = 0, count = 0;
  std::string back;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = NextCharacter(text, at);
    Check(next > at && next <= text.size());
    if (text.size() < 512) Check(PreviousCharacter(text, next) == at);  // it walks from the start
    const std::string_view character = text.substr(at, next - at);
    const int columns = CharacterWidth(character);
    Check(columns == 1 || columns == 2);
    width += columns;
    ++count;
    if (FirstInvalidUtf8(character) == std::string_view::npos)
      AppendCharacter(IdOfCharacter(character), back);
    else
      back += character;
    at = next;
  }
  Check(back == text);
  Check(width == TextWidth(text) && count == CharacterCount(text));
  for (int columns = 0; columns <= width; columns += 3) {
    const std::string_view fits = FittingColumns(text, columns);
    Check(TextWidth(fits) <= columns);
    Check(fits.empty() || NextCharacter(text, PreviousCharacter(text, fits.size())) == fits.size());
  }
  Check(FirstInvalidUtf8(ReplacingInvalidUtf8(text)) == std::string_view::npos);
}

void CheckScreen(std::string_view text) {
  MemoryConsole mem;
  Console& console = mem.GetConsole();
  console.Locate(1 + static_cast<int>(text.size() % 20), 1 + static_cast<int>(text.size() % 79));
  console.WriteCharacters(text);
  const ScreenState& screen = console.Screen();
  for (int row = 1; row <= screen.Height(); ++row)
    for (int col = 1; col <= screen.Width(); ++col) {
      const CellPart part = screen.At(row, col).part;
      if (part == CellPart::WideLeft) Check(col < screen.Width() && screen.At(row, col + 1).part == CellPart::WideRight);
      if (part == CellPart::WideRight) Check(col > 1 && screen.At(row, col - 1).part == CellPart::WideLeft);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckCharacters(text);
  CheckScreen(text.substr(0, 2000));
  return 0;
}
