// fuzz/fuzzInput.h: taking a fuzzer's bytes apart: a few small numbers from
// the front, the rest as text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

// A property that must hold: a run that breaks it ends as a crash, which the
// fuzzer reports with the input.
#define FUZZ_CHECK(Condition)                                                  \
  do {                                                                         \
    if (!(Condition))                                                          \
      std::abort();                                                            \
  } while (false)

namespace fuzz {

struct Input {
  const std::uint8_t* Data;
  std::size_t Size;

  /// The next byte, 0 when none is left.
  std::uint8_t byte() {
    if (Size == 0)
      return 0;
    --Size;
    return *Data++;
  }
  /// All that is left, as text.
  std::string_view rest() const { return {reinterpret_cast<const char*>(Data), Size}; }
};

/// A directory of this process under /tmp for the files a target writes,
/// removed when the process ends.
inline const std::string& workDirectory() {
  static char Made[] = "/tmp/verdax-fuzz-XXXXXX";  // outlives the string, for the removal at exit
  static const std::string Directory = [] {
    FUZZ_CHECK(::mkdtemp(Made) != nullptr);
    std::atexit([] {
      std::error_code Ignored;
      std::filesystem::remove_all(Made, Ignored);
    });
    return std::string(Made);
  }();
  return Directory;
}

} // namespace fuzz
