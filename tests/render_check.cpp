// SPDX-License-Identifier: MIT
#include "render_check.hpp"

#include <fieldedit/console/characters.hpp>

#include <vterm.h>

#include <array>
#include <cstdint>
#include <memory>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/memory_console.hpp>

namespace fieldedit::testing {
namespace {

// Turns a string of bytes into changes to a console model, renders them and checks the emulator's
// screen against the model. Run lets Apply decode one operation from the Reader, then
// RenderAndCompare feeds the new frame to libvterm and compares cells and cursor. Model, renderer
// and emulator last for the whole run, because a frame builds on what earlier ones left on the
// screen. The first mismatch ends the run, and its description is the result. CapabilitySets
// supplies the option sets to run this under.
RenderOptions With(RenderOptions options, bool repeat, bool decGraphics, bool insertDelete) {
  options.repeat = repeat;
  options.decGraphics = decGraphics;
  options.insertDelete = insertDelete;
  return options;
}

constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr unsigned kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A PC colour 0..15 from libvterm's, -1 for the default one.
int PcColour(const VTermColor& colour, bool foreground) {
  // Tested first because a default colour in libvterm also carries an RGB or indexed value, which
  // would otherwise pass for a chosen colour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_RGB(&colour)) {
    const unsigned rgb = static_cast<unsigned>(colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue);
    for (int pc = 0; pc < 16; ++pc)
      if (kVga[pc] == rgb) return pc;
    return -2;
  }
  const int idx = colour.indexed.idx;
  return idx < 16 ? kPcOfAnsi[idx & 7] + (idx >= 8 ? 8 : 0) : -2;
}

// libvterm marks a wide character's right cell with (uint32_t)-1.
std::string Utf8(std::uint32_t cp) { return cp <= 0x10FFFF ? EncodeUtf8(cp) : "(right half)"; }

// The bytes of a frame with ESC shown as \e, for a failure's message.
std::string Printable(const std::string& bytes) {
  std::string shown;
  for (const char ch : bytes) shown += ch == '\x1b' ? std::string("\\e") : std::string(1, ch);
  return shown;
}

struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
  // Past the end it yields zeros, so an operation cut short still decodes and input of any length
  // is usable.
  int Next() { return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : 0; }
  int Below(int n) { return Next() % n; }
  bool Done() const { return at >= bytes.size(); }
};

// Glyphs the screens are made of, often enough to form runs and shifts.
std::uint8_t PickCode(Reader& in) {
  static constexpr std::uint8_t kCommon[] = {' ', ' ', 'a', 'q', 'x', '*', '_', 177, 177, 205, 186, 201, 0, '~'};
  const int pick = in.Next();
  // Bytes below 200 choose from the table, where repeated entries weigh double; the rest take a
  // further byte as the code itself, so 205 then 65 gives 'A'.
  return pick < 200 ? kCommon[static_cast<std::size_t>(pick) % sizeof kCommon] : static_cast<std::uint8_t>(in.Next());
}

// Characters of other scripts, one or two columns wide, with marks, and an emoji.
std::string PickCharacters(Reader& in) {
  static constexpr const char* kPieces[] = {"Д", "ж", "Ł", "ö", "山", "田", "한", "Ｌ", "e\u0301", "a\u0308", "€", "–",
                                            "ш", "Ω", "ｶ", "👍"};
  std::string text;
  for (int n = in.Below(8) + 1; n > 0; --n)
    text += in.Below(3) == 0 ? std::string(1, static_cast<char>(PickCode(in) & 0x7F)) : kPieces[in.Below(16)];
  return text;
}

class Check {
 public:
  // The terminal may be larger than the screen, as a window round a fixed
  // console is. With resizes, the operations also change the screen's size
  // and the terminal's with it, as a terminal window's is changed. With
  // characters, texts of other scripts are written too.
  Check(const RenderOptions& options, ScreenSize screen, ScreenSize terminal, bool resizes = false,
        bool characters = false)
      : options_(options),
        terminal_(terminal),
        resizes_(resizes),
        characters_(characters),
        mem_(ConsoleSize::FollowView()),
        renderer_(options),
        vt_(vterm_new(terminal.rows, terminal.cols), vterm_free) {
    mem_.PushResize(screen);
    con().InKey();
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_reset(screen_, 1);
    renderer_.SetTerminalWidth(terminal.cols);
  }

  std::string Run(std::string_view operations) {
    Reader in{operations};
    while (!in.Done()) {
      Apply(in);
      if (std::string fault = RenderAndCompare(); !fault.empty()) return fault;
    }
    // Renders once more with nothing changed, and gives empty input its one comparison.
    return RenderAndCompare();
  }

 private:
  Console& con() { return mem_.GetConsole(); }
  int Rows() { return con().Height(); }
  int Cols() { return con().Width(); }

  // The model and libvterm take the new size; the renderer learns the
  // screen's from the next screen it is given and the terminal's as the
  // driver tells it.
  void Resize(ScreenSize size) {
    mem_.PushResize(size);
    con().InKey();
    vterm_set_size(vt_.get(), size.rows, size.cols);
    terminal_ = size;
    renderer_.SetTerminalWidth(size.cols);
  }

  // Splits an attribute byte into SetColours' arguments, where adding 16 to the foreground means
  // blink: 206 becomes 30 and 4.
  void SetAttr(std::uint8_t attr) { con().SetColours((attr & 15) + (attr & 128 ? 16 : 0), (attr >> 4) & 7); }

  void Apply(Reader& in) {
    const int op = in.Below(resizes_ ? 10 : 9);
    const int row = in.Below(Rows()) + 1, col = in.Below(Cols()) + 1;
    switch (op) {
      case 0: con().SetColours(in.Below(32), in.Below(8)); break;
      case 1:
        con().Locate(row, col);
        con().WriteGlyphs(
            std::string(static_cast<std::size_t>(in.Below(Cols() - col + 1) + 1), static_cast<char>(PickCode(in))));
        break;
      case 2: {
        if (characters_ && in.Below(2)) {
          con().Locate(row, col);
          con().WriteCharacters(PickCharacters(in));
          break;
        }
        std::string text(static_cast<std::size_t>(in.Below(std::min(12, Cols() - col + 1)) + 1), ' ');
        for (char& ch : text) ch = static_cast<char>(PickCode(in));
        con().Locate(row, col);
        con().WriteGlyphs(text);
        break;
      }
      case 3:
      case 4: Shift(row, col, op == 3 ? in.Below(3) + 1 : -(in.Below(3) + 1)); break;
      case 5: con().ClearScreen(); break;
      case 6:
        con().Locate(row, col);
        if (in.Below(2))
          con().ShowCursor(in.Below(8), 7);
        else
          con().HideCursor();
        break;
      case 7: renderer_.Invalidate(); break;
      case 9:
        Resize({kSmallestScreen.cols + in.Below(121), kSmallestScreen.rows + in.Below(46)});
        // The driver's own step after a resize; without it the renderer
        // must see the new size by itself.
        if (in.Below(2)) renderer_.Invalidate();
        break;
      default: break;  // a render with nothing changed
    }
  }

  // The row's tail from col moved right (shift > 0) or left, as an editor
  // inserting or deleting moves a field that reaches the row's end.
  void Shift(int row, int col, int shift) {
    std::vector<Cell> tail(static_cast<std::size_t>(Cols()));
    for (int c = col; c <= Cols(); ++c) {
      const int from = c - shift;
      tail[static_cast<std::size_t>(c - 1)] =
          from >= col && from <= Cols() ? con().Screen().At(row, from) : Cell{'N', con().Screen().attr};
    }
    const std::uint8_t attr = con().Screen().attr;
    for (int c = col; c <= Cols(); ++c) {
      const Cell cell = tail[static_cast<std::size_t>(c - 1)];
      SetAttr(cell.attr);
      con().Locate(row, c);
      con().WriteGlyphs(std::string(1, static_cast<char>(cell.code)));
    }
    SetAttr(attr);
  }

  std::string Expected(std::uint8_t code) const {
    return options_.utf8 ? std::string(Cp437Utf8(code)) : std::string(1, Cp437Ascii(code));
  }

  std::string RenderAndCompare() {
    std::string out;
    renderer_.Render(con().Screen(), out);
    vterm_input_write(vt_.get(), out.data(), out.size());
    if (!renderer_.Drawn()) return "";
    const ScreenState& screen = con().Screen();
    for (int row = 1; row <= Rows(); ++row)
      for (int col = 1; col <= Cols(); ++col)
        if (std::string fault = CompareCell(screen.At(row, col), row, col); !fault.empty())
          return fault + " after " + std::to_string(out.size()) + " bytes: " + Printable(out);
    if (std::string fault = OutsideDrawn(); !fault.empty())
      return fault + " after " + std::to_string(out.size()) + " bytes: " + Printable(out);
    if (!screen.cursorVisible) return "";
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    if (pos.row + 1 != screen.cursorRow || pos.col + 1 != std::min(screen.cursorCol, Cols()))
      return "cursor at " + std::to_string(pos.row + 1) + "," + std::to_string(pos.col + 1);
    return "";
  }

  // The terminal's cells beside and below the model hold no glyph, and all
  // show the one background the last erase of the whole terminal left.
  std::string OutsideDrawn() {
    int background = -3;
    for (int row = 1; row <= terminal_.rows; ++row)
      for (int col = row <= Rows() ? Cols() + 1 : 1; col <= terminal_.cols; ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
        const std::string where = std::to_string(row) + "," + std::to_string(col);
        if (cell.chars[0] && cell.chars[0] != ' ') return "outside the screen at " + where + ": " + Utf8(cell.chars[0]);
        const int bg = PcColour(cell.bg, false);
        if (background == -3) background = bg;
        if (bg != background) return "outside the screen at " + where + ": background " + std::to_string(bg);
      }
    return "";
  }

  // A character outside the code page as the terminal should show it; a
  // wide one's right half as libvterm marks it, (uint32_t)-1.
  std::string ExpectedCharacter(const Cell& want) const {
    if (want.part == CellPart::WideRight) return options_.utf8 ? Utf8(0xFFFFFFFF) : " ";
    if (!options_.utf8) return "?";
    std::string text;
    AppendShownCharacter(want.character, text);
    return text;
  }

  std::string CompareCell(const Cell& want, int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    std::string text = cell.chars[0] ? "" : " ";
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k]; ++k) text += Utf8(cell.chars[k]);
    const std::string where = std::to_string(row) + "," + std::to_string(col);
    const bool character = want.character != 0 || want.part == CellPart::WideRight;
    if (text != (character ? ExpectedCharacter(want) : Expected(want.code)))
      return "text at " + where + ": " + text + " for code " + std::to_string(want.code) + ", character " +
             std::to_string(want.character);
    // libvterm keeps a wide character's colours in its left cell only.
    if (options_.colours == 0 || want.part == CellPart::WideRight) return "";
    int fg = PcColour(cell.fg, true);
    if (cell.attrs.bold && fg >= 0 && fg < 8) fg += 8;
    const bool blank = text == " ";
    if (PcColour(cell.bg, false) != ((want.attr >> 4) & 7) || (!blank && fg != (want.attr & 15)) ||
        (!blank && static_cast<bool>(cell.attrs.blink) != static_cast<bool>(want.attr & 128)))
      return "colours at " + where;
    return "";
  }

  RenderOptions options_;
  ScreenSize terminal_;
  bool resizes_;
  bool characters_;
  MemoryConsole mem_;
  Renderer renderer_;
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_ = nullptr;
};

}  // namespace

const std::vector<CapabilitySet>& CapabilitySets() {
  static const std::vector<CapabilitySet> sets = [] {
    RenderOptions linux;
    linux.linuxConsole = true;
    linux.colours = 8;
    RenderOptions ascii;
    ascii.utf8 = false;
    RenderOptions noBce;
    noBce.backgroundErase = false;
    RenderOptions vt220;
    vt220.colours = 0;
    vt220.backgroundErase = false;
    vt220.cursorShapes = vt220.lineColumnMoves = false;
    RenderOptions trueColour;
    trueColour.trueColour = true;
    RenderOptions xterm;
    xterm.repeatNonAscii = true;
    // The flags given to With are repeat, DEC graphics and insert/delete, in that order; Plain and
    // Vt220 keep the RenderOptions defaults for these three.
    return std::vector<CapabilitySet>{
        {"Xterm", With(xterm, true, true, true)},
        {"Tmux", With({}, true, true, true)},
        {"GnuScreen", With(noBce, false, true, true)},
        {"NoRepeat", With({}, false, true, true)},
        {"NoDecGraphics", With({}, true, false, true)},
        {"NoInsertDelete", With({}, true, true, false)},
        {"Plain", {}},
        {"TrueColour", With(trueColour, true, true, true)},
        {"LinuxConsole", With(linux, false, false, true)},
        {"Ascii", With(ascii, true, true, true)},
        {"Vt220", vt220},
    };
  }();
  return sets;
}

std::string RenderThroughVterm(const RenderOptions& options, std::string_view operations, ScreenSize terminal) {
  return Check(options, {}, terminal).Run(operations);
}

std::string RenderCharactersThroughVterm(const RenderOptions& options, std::string_view operations) {
  return Check(options, {}, {kCols, kRows}, false, true).Run(operations);
}

RenderOptions RandomRenderOptions(std::uint32_t bits) {
  RenderOptions options;
  bool* const flags[] = {&options.utf8,          &options.trueColour,       &options.backgroundErase,
                         &options.linuxConsole,  &options.eraseChars,       &options.cursorShapes,
                         &options.cursorVisibility, &options.lineColumnMoves, &options.repeat,
                         &options.decGraphics,   &options.insertDelete,     &options.repeatNonAscii};
  for (bool* flag : flags) {
    *flag = bits & 1;
    bits >>= 1;
  }
  constexpr int kColours[] = {0, 8, 16, 256};
  options.colours = kColours[bits & 3];
  return options;
}

std::string RenderAtSizesThroughVterm(std::string_view input) {
  Reader in{input};
  const auto bits = static_cast<std::uint32_t>(in.Next() | in.Next() << 8);
  const ScreenSize size{kSmallestScreen.cols + in.Below(121), kSmallestScreen.rows + in.Below(46)};
  return Check(RandomRenderOptions(bits), size, size, true).Run(input.substr(in.at));
}

}  // namespace fieldedit::testing
