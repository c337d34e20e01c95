// SPDX-License-Identifier: MIT
#include <fieldedit/editor/screen_snapshot.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>


namespace fieldedit {
namespace {

// Turns a console's screen into plain text and compares that text with a file kept from earlier.
// SnapshotText writes the size and cursor, then the glyphs, then two hex digits of colour per
// cell. CheckSnapshot compares it byte for byte with the file and returns an empty string for
// success or a message for the caller to show. With FIELDEDIT_UPDATE_SNAPSHOTS=1 a missing or
// differing file is rewritten instead of reported.
constexpr char kHex[] = "0123456789abcdef";

// A file that can't be opened gives an empty text, so found is what tells it from an empty file.
std::string FileText(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool UpdateAsked() {
  const char* value = std::getenv("FIELDEDIT_UPDATE_SNAPSHOTS");
  return value && std::string(value) == "1";
}

// 1-based, with both texts' lines: where a reader starts looking.
std::string FirstDifferingLine(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string lineA, lineB;
  for (int number = 1;; ++number) {
    // Both reads happen before either result is tested, which keeps the two texts in step; the one
    // that ends first shows as "(none)".
    const bool moreA = static_cast<bool>(std::getline(a, lineA)), moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || lineA != lineB)
      return "line " + std::to_string(number) + ":\n  snapshot: " + (moreA ? lineA : "(none)") +
             "\n  screen:   " + (moreB ? lineB : "(none)") + "\n";
  }
}

}  // namespace

std::string SnapshotText(const Console& console) {
  const ScreenState& screen = console.Screen();
  std::string text = "screen " + std::to_string(console.Width()) + "x" + std::to_string(console.Height()) +
                     ", cursor row " + std::to_string(screen.cursorRow) + " col " +
                     std::to_string(screen.cursorCol) +
                     (screen.cursorVisible ? ", shown, lines " + std::to_string(screen.cursorFirst) + "-" +
                                                 std::to_string(screen.cursorLast)
                                           : ", hidden") +
                     "\nglyphs:\n";
  for (int row = 1; row <= console.Height(); ++row) {
    // The bars make blanks at the edges of a row visible.
    text += '|';
    for (int col = 1; col <= console.Width(); ++col) AppendCellText(screen.At(row, col), text);
    text += "|\n";
  }
  text += "colours (foreground background):\n";
  for (int row = 1; row <= console.Height(); ++row) {
    std::string foreground, background;
    for (int col = 1; col <= console.Width(); ++col) {
      const std::uint8_t attr = screen.At(row, col).attr;
      // The low four bits are the foreground, the high four the background: 0x1F adds 'f' to one
      // and '1' to the other.
      foreground += kHex[attr & 0x0F];
      background += kHex[attr >> 4];
    }
    text += foreground + " " + background + "\n";
  }
  return text;
}

std::string CheckSnapshot(const Console& console, const std::string& path) {
  const std::string actual = SnapshotText(console);
  bool found = false;
  const std::string expected = FileText(path, found);
  // A match returns before the update setting is looked at, so a matching file is never rewritten.
  if (found && expected == actual) return "";
  if (UpdateAsked()) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << actual;
    // Flushing here brings out a failed write while it can still be reported.
    return out.flush() ? "" : "cannot write the snapshot " + path;
  }
  if (!found)
    return "no snapshot " + path + " (FIELDEDIT_UPDATE_SNAPSHOTS=1 writes it); the screen:\n" + actual;
  return "the screen differs from the snapshot " + path + " at " + FirstDifferingLine(expected, actual) +
         "snapshot:\n" + expected + "screen:\n" + actual;
}

}  // namespace fieldedit
