// SPDX-License-Identifier: MIT
// Micro-benchmarks of the two hot paths of the terminal driver: rendering a
// change by difference, and decoding key bytes; and of wrapping a long text.
#include <benchmark/benchmark.h>

#include <fieldedit/terminal/key_decoder.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/wrap.hpp>
#include <fieldedit/screen/window.hpp>
#include <fieldedit/terminal/renderer.hpp>

namespace {

using namespace fieldedit;

// Text goes on the odd rows in columns 5 to 47, so on row 5 it stops short of the blank field
// painted last in columns 50 to 74.
void PaintSample(Console& console) {
  console.SetColours(0, 7);
  console.ClearScreen();
  for (int row = 1; row <= kRows; row += 2) {
    console.Locate(row, 5);
    console.Write("This field accepts all alphanumeric entries");
  }
  console.SetColours(7, 1);
  console.Locate(5, 50);
  console.Write(std::string(25, ' '));
}

// A painted sample screen that the renderer has already sent once.
struct RenderedSample {
  MemoryConsole mem;
  Renderer renderer;
  std::string out;
  RenderedSample() {
    PaintSample(mem.GetConsole());
    // This first render leaves the renderer holding the painted screen, so later renders through
    // it are compared with that screen instead of starting from nothing.
    renderer.Render(mem.GetConsole().Screen(), out);
  }
};

void BM_RenderTypedCharacter(benchmark::State& state) {
  RenderedSample sample;
  auto& [mem, renderer, out] = sample;
  int col = 0;
  for (auto _ : state) {
    // Render appends to the string, so without this the output would grow with every iteration.
    out.clear();
    mem.GetConsole().Locate(5, 50 + col);
    mem.GetConsole().Write(std::string(1, static_cast<char>('a' + col)));
    // col runs from 0 to 24, giving letters a to y in columns 50 to 74; after 24 it wraps and the
    // cursor returns to column 50.
    col = (col + 1) % 25;
    mem.GetConsole().Locate(5, 50 + col);
    renderer.Render(mem.GetConsole().Screen(), out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderTypedCharacter);

// Nothing touches the console between renders, so the time is the cost of finding no difference.
void BM_RenderUnchanged(benchmark::State& state) {
  RenderedSample sample;
  auto& [mem, renderer, out] = sample;
  for (auto _ : state) {
    out.clear();
    renderer.Render(mem.GetConsole().Screen(), out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderUnchanged);

void BM_RenderFullRepaint(benchmark::State& state) {
  MemoryConsole mem;
  Renderer renderer;
  std::string out;
  PaintSample(mem.GetConsole());
  for (auto _ : state) {
    out.clear();
    // Without this, every iteration after the first would measure an unchanged screen.
    renderer.Invalidate();
    renderer.Render(mem.GetConsole().Screen(), out);
    benchmark::DoNotOptimize(out.data());
  }
  // The string is cleared in each iteration, so this is the size of one repaint, not a sum.
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_RenderFullRepaint);

void BM_DecodeMixedKeys(benchmark::State& state) {
  const std::string bytes = "abc\x1b[A\x1b[1;5R\x7f\x1b[15;5~\r\x1bOP\x1b[3~xyz";
  KeyDecoder decoder;
  std::size_t reports = 0;
  for (auto _ : state) {
    decoder.Feed(bytes);
    // The decoder is reused, so it is drained before the next Feed.
    while (auto report = decoder.Next()) {
      benchmark::DoNotOptimize(report->data());
      ++reports;
    }
  }
  state.counters["keys/s"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMixedKeys);

// A paste that waited whole in the decoder (typed while the terminal was too
// small): decoding it must take time in proportion to its size.
void BM_DecodeHeldPaste(benchmark::State& state) {
  const std::string paste(static_cast<std::size_t>(state.range(0)), '7');
  for (auto _ : state) {
    // A fresh decoder takes the whole paste in one Feed; its construction is timed too.
    KeyDecoder decoder;
    decoder.Feed(paste);
    while (auto report = decoder.Next()) benchmark::DoNotOptimize(report->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Sizes are 16, 64, 256 and 1024 KiB; in linear decoding, bytes per second stay roughly level
// across them.
BENCHMARK(BM_DecodeHeldPaste)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

// A long reply (a clipboard read) that comes over many reads and is held
// until its end: each read must be looked at once, not the whole string again.
void BM_DecodeReplyOverManyReads(benchmark::State& state) {
  std::string reply = "\x1b]52;c;" + std::string(static_cast<std::size_t>(state.range(0)), 'A') + "\x07";
  for (auto _ : state) {
    KeyDecoder decoder;
    for (std::size_t i = 0; i < reply.size(); i += 4096) {
      decoder.Feed(std::string_view(reply).substr(i, 4096));
      while (auto report = decoder.Next()) benchmark::DoNotOptimize(report->data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeReplyOverManyReads)->RangeMultiplier(4)->Range(16 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

// One line of words, or one word, of the given size: wrapping it to a box
// must take time in proportion to its size (a script's gauge text, a
// caller's question).
std::string OneLine(std::int64_t size, bool words) {
  std::string line(static_cast<std::size_t>(size), 'x');
  for (std::size_t at = 7; words && at < line.size(); at += 8) line[at] = ' ';
  return line;
}

void BM_WrapText(benchmark::State& state) {
  const std::string line = OneLine(state.range(0), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(WrapText(line, 76).size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WrapText)->ArgsProduct({{1 << 20, 4 << 20}, {0, 1}})->ArgNames({"bytes", "words"})->Unit(benchmark::kMillisecond);

// A question far too long for the screen, refused once it is wrapped.
void BM_AskYesNoRefusesAHugeQuestion(benchmark::State& state) {
  const std::string question = OneLine(state.range(0), state.range(1) != 0);
  MemoryConsole mem;
  for (auto _ : state) {
    try {
      AskYesNo(mem.GetConsole(), question);
    } catch (const DescriptionError&) {
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AskYesNoRefusesAHugeQuestion)
    ->ArgsProduct({{1 << 20, 4 << 20}, {0, 1}})
    ->ArgNames({"bytes", "words"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
