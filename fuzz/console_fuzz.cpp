// SPDX-License-Identifier: MIT
// Random operation sequences on the console model, which follows a view that
// changes size: no crash, the cursor stays on the screen, and an operation is
// refused exactly when an argument is out of range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fieldedit/console/error.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>

namespace {

using namespace fieldedit;

// Turns the input into calls on a MemoryConsole: each round takes one byte to choose among ten
// operations and further bytes, through Reader, for the arguments. Expect compares what the
// console did with a range test worked out here, and a disagreement aborts, which is how the
// fuzzer learns of it. A resize changes the valid positions, so height and width are read afresh
// each round. The cursor is checked after every operation.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  // Past the end it gives 0, so an operation cut short by the end of the input still gets all its
  // arguments.
  int Next() { return at < size ? data[at++] : 0; }
  int Signed() { return Next() - 96; }  // -96..159: in range and out of it
  bool Done() const { return at >= size; }
};

template <class Call>
void Expect(bool inRange, Call call) {
  bool refused = false;
  try {
    call();
  } catch (const ConsoleError&) {
    refused = true;
  }
  // Equal values are the two wrong outcomes: refused though in range, or accepted though out of
  // range. Exceptions other than ConsoleError are not caught and end the run.
  if (refused == inRange) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryConsole mem(ConsoleSize::FollowView());
  mem.SetFallbackKey(CharKey('k'));
  Console& con = mem.GetConsole();
  Reader in{data, size};
  while (!in.Done()) {
    const int rows = con.Height(), cols = con.Width();
    switch (in.Next() % 10) {
      case 0: {
        const int row = in.Signed(), col = in.Signed();
        Expect(row >= 1 && row <= rows && col >= 1 && col <= cols, [&] { con.Locate(row, col); });
        break;
      }
      case 1: {
        const int fg = in.Signed(), bg = in.Signed();
        Expect(fg >= 0 && fg <= 31 && bg >= 0 && bg <= 15, [&] { con.SetColours(fg, bg); });
        break;
      }
      case 2: {
        const int first = in.Signed(), last = in.Signed();
        Expect(first >= 0 && first <= 31 && last >= 0 && last <= 31, [&] { con.ShowCursor(first, last); });
        break;
      }
      case 3: {
        std::string text;
        for (int n = in.Next() % 100; n > 0; --n) text += static_cast<char>(in.Next());
        Expect(true, [&] { in.Next() & 1 ? con.Write(text) : con.WriteLine(text); });
        break;
      }
      case 4: {
        std::string text;
        for (int n = in.Next() % 100; n > 0; --n) text += static_cast<char>(in.Next());
        Expect(true, [&] { con.WriteGlyphs(text); });
        break;
      }
      case 5: {
        const int row = in.Signed(), col = in.Signed();
        Expect(row >= 1 && row <= rows && col >= 1 && col <= cols, [&] {
          const int code = con.CellChar(row, col), attr = con.CellAttr(row, col);
          // Reached only for a position on the screen, since CellChar throws for others. A cell
          // never holds code 0.
          if (code < 1 || code > 255 || attr < 0 || attr > 255) std::abort();
        });
        break;
      }
      case 6: con.ClearScreen(); break;
      case 7: con.HideCursor(); break;
      case 8:
        mem.PushKey(CharKey(in.Next()));
        con.WaitKey();
        break;
      case 9: {
        // Sizes from below the smallest to past the fuzzed coordinates.
        const ScreenSize size{in.Next() % 170, in.Next() % 140};
        mem.PushResize(size);
        // The resize must be the next key: case 8 takes the key it pushes, so nothing is queued
        // ahead of it.
        if (con.InKey() != ExtendedKey(scan::kResize)) std::abort();
        // Columns and rows are clamped separately, so a view too narrow but of a valid height
        // keeps its height.
        const ScreenSize want{std::clamp(size.cols, kSmallestScreen.cols, kLargestScreen.cols),
                              std::clamp(size.rows, kSmallestScreen.rows, kLargestScreen.rows)};
        if (con.Size() != want || con.Screen().cells.size() != static_cast<std::size_t>(want.cols * want.rows))
          std::abort();
        break;
      }
    }
    const ScreenState& s = con.Screen();
    // The column may be one past the width, but the row may not be past the height.
    if (s.cursorRow < 1 || s.cursorRow > s.Height() || s.cursorCol < 1 || s.cursorCol > s.Width() + 1) std::abort();
  }
  return 0;
}
