// The line reader on a long text: readTextLine until the end of the file, as
// the line-by-line analyses and the preview read, through the 64 KiB buffer.
//
//   bench/filesBench   (the text: VERDAX_BENCH_TEXT, a host path; default the
//   neko.txt of the shared corpus)
#include "console/console.h"
#include "host/files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

static std::string textPath() {
  const char* Path = std::getenv("VERDAX_BENCH_TEXT");
  return Path ? Path : "/work/shared/corpus/neko.txt";
}

static void BM_ReadTextLine(benchmark::State& State) {
  auto C = std::make_unique<console::Console>();
  const std::string Path = textPath();
  long long Bytes = 0, Lines = 0;
  for (auto _ : State) {
    host::InputFile File = host::openInput(C->Disk, Path);
    while (!host::atEnd(File)) {
      std::string Line = host::readTextLine(File);
      Bytes += static_cast<long long>(Line.size()) + 2;
      ++Lines;
      benchmark::DoNotOptimize(Line.data());
    }
    host::closeFile(File);
  }
  State.SetBytesProcessed(Bytes);
  State.counters["lines"] = benchmark::Counter(static_cast<double>(Lines) / State.iterations());
}
BENCHMARK(BM_ReadTextLine)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
