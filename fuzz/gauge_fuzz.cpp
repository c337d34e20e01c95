// SPDX-License-Identifier: MIT
// Random bytes as a gauge's input, read through a pipe as the command reads
// standard input, shown on the in-memory console; and as a text wrapped to a
// width the first byte chooses: no line past the width, nothing lost but the
// spaces a break drops.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/characters.hpp>
#include <fieldedit/console/wrap.hpp>

#include "boxes.hpp"
#include "request.hpp"

using namespace fieldedit;
using namespace fieldedit::dialog;

namespace {

constexpr std::size_t kPipeHolds = 60000;  // under a pipe's buffer: written whole before it is read

// Every line fits the width, but for a character wider than the width,
// which stands alone on its line, and the lines keep every byte but the
// spaces and line ends they break at.
void CheckWrap(const std::string& text, int width) {
  std::size_t kept = 0, spaces = 0;
  for (const std::string& line : WrapText(text, width)) {
    if (TextWidth(line) > width && CharacterCount(line) > 1) std::abort();
    kept += line.size();
  }
  for (const char byte : text) spaces += byte == ' ' || byte == '\n';
  if (kept > text.size() || kept + spaces < text.size()) std::abort();
}

void RunGauge(const std::string& input) {
  int fds[2];
  if (input.size() > kPipeHolds || pipe(fds) != 0) return;
  const bool written = write(fds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fds[1]);
  if (written) {
    const auto parsed = ParseArguments({"--gauge", "Working", "10", "50", "0"}, Flavour::Whiptail);
    MemoryConsole mem;
    RunBox(mem.GetConsole(), std::get<Parsed>(parsed).request, DescriptorLines(fds[0]));
  }
  close(fds[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckWrap(rest, 1 + data[0] % 90);
  RunGauge(rest);
  return 0;
}
