// SPDX-License-Identifier: MIT
// sized-screen: a program for the page's test whose screen is 100 columns by
// 30 rows, so that the page must size its terminal to a screen other than
// 80 x 25. It writes its corners and ends on any key.
#include <fieldedit/fieldedit.hpp>

namespace {

constexpr fieldedit::ScreenSize kSize{100, 30};

void WriteAt(fieldedit::Console& console, int row, int col, const fieldedit::Text& text) {
  console.Locate(row, col);
  console.Write(text);
}

int ShowCorners(fieldedit::Console& console) {
  console.SetColours(15, 1);
  console.ClearScreen();
  WriteAt(console, 1, 1, "top left");
  WriteAt(console, 1, kSize.cols - 8, "top right");
  WriteAt(console, kSize.rows, 1, "bottom left");
  WriteAt(console, kSize.rows, kSize.cols - 11, "bottom right");
  console.WaitKey();
  return 0;
}

}  // namespace

int main() { return fieldedit::RunOnConsole("sized-screen", ShowCorners, {fieldedit::ConsoleSize::Fixed(kSize)}); }
