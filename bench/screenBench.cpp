// The screen model and the renderer on a real novel: printText of the whole
// text at once and one character at a time (as the analyses echo it), and
// renderDiff for a whole screen of text and for one changed row.
//
//   bench/screenBench [--benchmark_filter=...]   (the novel: VERDAX_BENCH_TEXT,
//   default the neko.txt of the shared corpus)
#include "console/console.h"
#include "console/render.h"
#include "text/sjis.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

static const std::string& novel() {
  static const std::string Bytes = [] {
    const char* Path = std::getenv("VERDAX_BENCH_TEXT");
    std::ifstream In(Path ? Path : "/work/shared/corpus/neko.txt", std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
  }();
  return Bytes;
}

static void PrintTextWhole(benchmark::State& State) {
  auto C = std::make_unique<console::Console>();
  const std::string& Text = novel();
  for (auto _ : State)
    console::printText(*C, Text);
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
}
BENCHMARK(PrintTextWhole)->Unit(benchmark::kMillisecond);

static void PrintTextPerCharacter(benchmark::State& State) {
  auto C = std::make_unique<console::Console>();
  const std::string& Text = novel();
  int64_t Characters = 0;
  for (auto _ : State) {
    std::string_view Rest = Text;
    while (!Rest.empty()) {
      std::size_t Length = text::isLeadByte(static_cast<unsigned char>(Rest[0])) && Rest.size() > 1 ? 2 : 1;
      console::printText(*C, Rest.substr(0, Length));
      Rest.remove_prefix(Length);
      ++Characters;
    }
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Text.size()));
  State.counters["chars/s"] = benchmark::Counter(static_cast<double>(Characters), benchmark::Counter::kIsRate);
}
BENCHMARK(PrintTextPerCharacter)->Unit(benchmark::kMillisecond);

// A screen full of the novel's text over a filled box.
static console::Screen fullScreen() {
  auto C = std::make_unique<console::Console>();
  console::fillBox(*C, 70, 35, 550, 115, 6);
  console::printText(*C, std::string_view(novel()).substr(0, 4000));
  return C->Model;
}

static void RenderWholeScreen(benchmark::State& State) {
  const console::Screen Blank{};
  const auto Full = std::make_unique<console::Screen>(fullScreen());
  std::size_t Bytes = 0;
  for (auto _ : State)
    Bytes = console::renderDiff(Blank, *Full, console::ColourDepth::TrueColour).size();
  State.counters["bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(RenderWholeScreen)->Unit(benchmark::kMicrosecond);

static void RenderOneRowChanged(benchmark::State& State) {
  const auto Before = std::make_unique<console::Screen>(fullScreen());
  auto C = std::make_unique<console::Console>();
  C->Model = *Before;
  console::moveCursor(*C, 12, 1);
  console::printText(*C, std::string(80, '-'));
  std::size_t Bytes = 0;
  for (auto _ : State)
    Bytes = console::renderDiff(*Before, C->Model, console::ColourDepth::TrueColour).size();
  State.counters["bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(RenderOneRowChanged)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
