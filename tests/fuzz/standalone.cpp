// Runs a fuzz target on the files named (or on every file of the directories
// named) once each, without the fuzzer: the build without clang's libFuzzer
// uses it to replay the seeds and the findings kept in tests/fuzz.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

int main(int Argc, char** Argv) {
  std::vector<std::filesystem::path> Inputs;
  for (int I = 1; I < Argc; ++I) {
    if (std::filesystem::is_directory(Argv[I])) {
      for (const auto& Entry : std::filesystem::directory_iterator(Argv[I]))
        Inputs.push_back(Entry.path());
    } else {
      Inputs.emplace_back(Argv[I]);
    }
  }
  static const std::uint8_t Empty = 0;
  LLVMFuzzerTestOneInput(&Empty, 0);  // the empty input, which every target must take
  for (const std::filesystem::path& Path : Inputs) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "%s: cannot be read\n", Path.c_str());
      return 1;
    }
    std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
  }
  std::printf("%zu inputs ran\n", Inputs.size() + 1);
  return 0;
}
