// The Shift-JIS primitives on a real novel: scanning whole texts, reading a
// file one character at a time as the analyses do, and number text. Every
// benchmark reports heap allocations per character (or per call), which must
// stay 0 where the analyses call in their inner loops.
//
//   bench/sjisBench [--benchmark_filter=...]   (the novel: VERDAX_BENCH_TEXT,
//   default the neko.txt of the shared corpus)
#include "console/console.h"
#include "host/files.h"
#include "analysis/reading.h"
#include "text/sjis.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

static long long Allocations = 0;

// Counting replacements of the global new and delete. They are kept out of
// line: inlined, the compiler would see malloc paired with operator delete,
// or free with operator new, and warn of a mismatch that cannot happen.
[[gnu::noinline]] void* operator new(std::size_t Size) {
  ++Allocations;
  if (void* P = std::malloc(Size ? Size : 1))
    return P;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* P) noexcept { std::free(P); }
[[gnu::noinline]] void operator delete(void* P, std::size_t) noexcept { std::free(P); }

static std::string textPath() {
  const char* Path = std::getenv("VERDAX_BENCH_TEXT");
  return Path ? Path : "/work/shared/corpus/neko.txt";
}

static const std::string& novel() {
  static const std::string Bytes = [] {
    std::ifstream In(textPath(), std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
  }();
  return Bytes;
}

static void BM_CharCount(benchmark::State& State) {
  const std::string& Text = novel();
  int Chars = 0;
  for (auto _ : State)
    benchmark::DoNotOptimize(Chars = text::charCount(Text));
  State.SetBytesProcessed(State.iterations() * static_cast<long long>(Text.size()));
  State.counters["chars"] = Chars;
}
BENCHMARK(BM_CharCount);

// A needle that never occurs: every boundary of the novel is tried.
static void BM_CharFindMissing(benchmark::State& State) {
  const std::string& Text = novel();
  const std::string Needle = "\x88\x9F\x88\x9F\x88\x9F"; // three 亜 in a row
  for (auto _ : State)
    benchmark::DoNotOptimize(text::charFind(Text, Needle));
  State.SetBytesProcessed(State.iterations() * static_cast<long long>(Text.size()));
}
BENCHMARK(BM_CharFindMissing);

static void BM_ReadCharsOneByOne(benchmark::State& State) {
  auto C = std::make_unique<console::Console>();
  const std::string Path = textPath();
  long long Chars = 0, Bytes = 0, AllocationsInLoop = 0;
  for (auto _ : State) {
    host::InputFile File = host::openInput(C->Disk, Path);
    long long Before = Allocations;
    while (!host::atEnd(File)) {
      std::string Char = analysis::readChars(File, 1);
      Bytes += static_cast<long long>(Char.size());
      ++Chars;
    }
    AllocationsInLoop += Allocations - Before;
    host::closeFile(File);
  }
  State.SetBytesProcessed(Bytes);
  State.counters["allocs/char"] =
      benchmark::Counter(static_cast<double>(AllocationsInLoop) / static_cast<double>(Chars));
}
BENCHMARK(BM_ReadCharsOneByOne)->Unit(benchmark::kMillisecond);

static void BM_NumberText(benchmark::State& State) {
  long long Hundredths = 0, Before = Allocations;
  for (auto _ : State)
    benchmark::DoNotOptimize(text::numberText(static_cast<double>(Hundredths++ % 100000) / 100));
  State.counters["allocs/call"] =
      benchmark::Counter(static_cast<double>(Allocations - Before) /
                         static_cast<double>(State.iterations()));
}
BENCHMARK(BM_NumberText);

BENCHMARK_MAIN();
