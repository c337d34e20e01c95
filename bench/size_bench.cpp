// SPDX-License-Identifier: MIT
// What the screen's size costs: bytes and instructions per key (a typed
// character, a typed wide one, a change of field) on consoles of 80 x 25 and 200 x 60, and a
// full paint at three sizes, whose time per cell should stay the same.
//
//   size_bench               bytes per key and full paints (time, bytes, time per cell)
//   size_bench --callgrind   user-space instructions per key at each size, by
//                            difference of two runs of itself under valgrind
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include <fieldedit/console/console.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/terminal/renderer.hpp>

namespace {

using namespace fieldedit;

// Shows the console as the terminal driver does, into a string, and plays a
// key script; when it runs out, Ctrl F10 ends the form.
class RenderingBackend : public ConsoleBackend {
 public:
  explicit RenderingBackend(std::deque<KeyReport> keys) : keys_(std::move(keys)) {}
  std::size_t Bytes() const { return bytes_; }
  // The typed keys' cost is this mark's successor minus the mark before the first key, so both are
  // taken inside ReadKey, where earlier frames are already counted.
  std::size_t BytesAtFirstKey() const { return bytesAtFirstKey_; }
  std::size_t BytesAtLastKey() const { return bytesAtLastKey_; }

 private:
  void Present(const ScreenState& screen) override {
    // Emptied first so that the size added below is this frame's alone, not that of the frames
    // before it.
    out_.clear();
    renderer_.Render(screen, out_);
    bytes_ += out_.size();
  }
  void Bell() override {}
  KeyReport ReadKey(bool) override {
    // Taken once, at the first read: everything sent until then belongs to the opening screen, not
    // to a key.
    if (!started_) bytesAtFirstKey_ = bytes_;
    started_ = true;
    // The mark is set before Ctrl F10 is handed out, so whatever is drawn while the form closes
    // stays out of the count. With an empty script both marks are taken in the same call and their
    // difference is 0.
    if (keys_.empty()) {
      bytesAtLastKey_ = bytes_;
      return ExtendedKey(scan::kCtrlF10);
    }
    KeyReport key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void DiscardTypeAhead() override { keys_.clear(); }

  std::deque<KeyReport> keys_;
  Renderer renderer_;
  std::string out_;
  std::size_t bytes_ = 0, bytesAtFirstKey_ = 0, bytesAtLastKey_ = 0;
  bool started_ = false;
};

// A screen full of text in two colours, as a real form's is.
void PaintScreen(Console& console) {
  console.SetColours(0, 7);
  console.ClearScreen();
  for (int row = 1; row <= console.Height(); row += 2) {
    console.Locate(row, 1);
    // The text is 41 characters long, so a copy starting at col ends at col + 40 and must fit, or
    // Write would move it to the next row. A width of 80 takes one copy; 200 takes four, at
    // columns 1, 42, 83 and 124.
    for (int col = 1; col + 40 <= console.Width(); col += 41) console.Write("This field accepts every character typed ");
  }
}

Form TwoFields() {
  Form form;
  form.fieldColours = form.editColours = {7, 1};
  Field field;
  field.row = 4;
  field.col = 10;
  field.length = 60;
  form.fields = {field, field};
  // The fields are copies of one description, so only the row tells them apart.
  form.fields[1].row = 6;
  return form;
}

enum class KeyClass { Typed, TypedWide, FieldChange };

// Typing goes back to the field's start before it fills the field: 49
// letters, or 24 wide characters of two columns each.
std::deque<KeyReport> Keys(KeyClass keyClass, int count) {
  static const char* const kWide[] = {"山", "水", "日", "月", "火", "木", "金", "土"};
  std::deque<KeyReport> keys;
  for (int i = 0; i < count; ++i) {
    if (keyClass == KeyClass::Typed)
      keys.push_back(i % 50 == 49 ? ExtendedKey(scan::kCtrlHome) : CharKey('a' + i % 26));
    else if (keyClass == KeyClass::TypedWide)
      keys.push_back(i % 25 == 24 ? ExtendedKey(scan::kCtrlHome) : KeyReport(kWide[i % 8]));
    else
      keys.push_back(ExtendedKey(i % 2 == 0 ? scan::kDown : scan::kUp));
  }
  return keys;
}

// Bytes sent for the keys, after the form's first screen.
std::size_t RunKeys(KeyClass keyClass, ScreenSize size, int count) {
  // Declared before the console, which keeps a reference to it, so that it is destroyed after it.
  RenderingBackend backend(Keys(keyClass, count));
  Console console(backend, ConsoleSize::Fixed(size));
  PaintScreen(console);
  RunForm(console, TwoFields());
  return backend.BytesAtLastKey() - backend.BytesAtFirstKey();
}

const ScreenSize kSizes[] = {{80, 25}, {200, 60}};
const char* const kClassNames[] = {"typed character", "typed wide character", "field change"};
const KeyClass kClasses[] = {KeyClass::Typed, KeyClass::TypedWide, KeyClass::FieldChange};

void BytesPerKey() {
  const int count = 1000;
  std::printf("bytes per key (%d keys)            80 x 25    200 x 60\n", count);
  for (const KeyClass keyClass : kClasses) {
    std::printf("  %-32s", kClassNames[static_cast<int>(keyClass)]);
    for (const ScreenSize size : kSizes)
      std::printf("%9.2f   ", static_cast<double>(RunKeys(keyClass, size, count)) / count);
    std::printf("\n");
  }
}

void FullPaints() {
  std::printf("full paint             cells   bytes    median us   ns per cell\n");
  for (const ScreenSize size : {ScreenSize{80, 25}, ScreenSize{200, 60}, ScreenSize{400, 120}}) {
    // This backend only lets the console exist: the paints below go straight from the console's
    // screen to a separate renderer.
    RenderingBackend backend({});
    Console console(backend, ConsoleSize::Fixed(size));
    PaintScreen(console);
    Renderer renderer;
    std::string out;
    std::vector<double> times;
    for (int i = 0; i < 101; ++i) {
      out.clear();
      // Without this, later passes could send only what changed since the last one, which is
      // nothing. It stays outside the timed part.
      renderer.Invalidate();
      const auto start = std::chrono::steady_clock::now();
      renderer.Render(console.Screen(), out);
      times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // Microseconds times 1000 over cells gives nanoseconds per cell: 200 us for 2000 cells is 100.
    // With 101 samples, times[50] is the exact median once sorted.
    const int cells = size.cols * size.rows;
    std::printf("  %4d x %-4d    %8d %8zu %10.1f %10.1f\n", size.cols, size.rows, cells, out.size(), times[50],
                times[50] * 1000 / cells);
  }
}

// Returns -1 when the directory cannot be made, the command fails or no summary line is found.
long long Instructions(const std::string& self, KeyClass keyClass, ScreenSize size, int count) {
  char dir[] = "/tmp/fieldedit-size-bench-XXXXXX";
  if (!mkdtemp(dir)) return -1;
  const std::string outFile = std::string(dir) + "/callgrind.out";
  const std::string command = "valgrind --tool=callgrind --callgrind-out-file=" + outFile + " " + self + " --run " +
                              std::to_string(static_cast<int>(keyClass)) + " " + std::to_string(size.cols) + " " +
                              std::to_string(size.rows) + " " + std::to_string(count) + " >/dev/null 2>&1";
  long long total = -1;
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(outFile);
    std::string line;
    // The count follows the eight characters of "summary:"; stoll skips the blanks before it.
    while (std::getline(in, line))
      if (line.rfind("summary:", 0) == 0) total = std::stoll(line.substr(8));
  }
  // The file goes first, since rmdir removes only an empty directory; both steps also run after a
  // failure.
  std::remove(outFile.c_str());
  rmdir(dir);
  return total;
}

int InstructionsPerKey(const std::string& self) {
  const int count = 200;
  std::printf("instructions per key (callgrind)   80 x 25    200 x 60\n");
  for (const KeyClass keyClass : kClasses) {
    std::printf("  %-32s", kClassNames[static_cast<int>(keyClass)]);
    for (const ScreenSize size : kSizes) {
      const long long base = Instructions(self, keyClass, size, 0);
      const long long keys = Instructions(self, keyClass, size, count);
      if (base < 0 || keys < 0) {
        std::fprintf(stderr, "size_bench: a run under valgrind failed (is valgrind installed?)\n");
        return 1;
      }
      std::printf("%9lld   ", (keys - base) / count);
    }
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The child side of Instructions: the byte count is dropped, as only the work done matters to
  // callgrind.
  if (args.size() == 5 && args[0] == "--run") {
    RunKeys(static_cast<KeyClass>(std::stoi(args[1])), {std::stoi(args[2]), std::stoi(args[3])}, std::stoi(args[4]));
    return 0;
  }
  if (args.size() == 1 && args[0] == "--callgrind") return InstructionsPerKey(argv[0]);
  BytesPerKey();
  FullPaints();
  return 0;
}
