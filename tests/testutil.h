// testutil.h: helpers shared by the tests: Japanese fixtures written as UTF-8
// in the source, a headless console with scripted keys, temporary directories.
#pragma once
#include "console/console.h"
#include "host/files.h"
#include "output/report.h"
#include "text/blockScan.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testutil {

/// Shift-JIS form of a UTF-8 fixture; fails the test when it has none.
std::string sjis(std::string_view Utf8);
/// UTF-8 form of a Shift-JIS text.
std::string utf8(std::string_view Sjis);

/// A headless console (it is large: keep it on the heap).
std::unique_ptr<console::Console> makeConsole();
/// Appends keys to the console's script.
void pressKeys(console::Console& C, std::initializer_list<console::Key> Keys);
/// Appends the keys of a typed text (UTF-8, each character one key) and Enter.
void typeLine(console::Console& C, std::string_view Utf8);
/// A row of the headless screen in UTF-8, trailing blanks removed.
std::string row(const console::Console& C, int Row);

/// The number of the run-time error that Operation raises, 0 when it raises none.
int errorOf(const std::function<void()>& Operation);

/// A fresh directory under the system's temporary directory, removed with
/// everything in it when the object goes.
struct TempDir {
  std::filesystem::path Path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

/// A headless console whose drive B: is a fresh temporary directory.
struct DriveB {
  TempDir Dir;
  std::unique_ptr<console::Console> C = makeConsole();
  DriveB();
  /// Writes a small file at a path relative to the drive's root.
  void file(const std::filesystem::path& Relative) const;
  /// A row of the screen, as testutil::row gives it.
  std::string row(int Row) const;
};

/// A reader of the given bytes, as a file holding them would be read.
host::InputFile reader(std::string Bytes);

/// Lines 0 to count - 1 of a report, as the writers are given them.
std::vector<std::string> reportLines(const output::ReportBuffer& Report);

/// Writes bytes to a file, creating or replacing it.
void writeFile(const std::filesystem::path& Path, std::string_view Bytes);
/// The bytes of a file.
std::string readFile(const std::filesystem::path& Path);

/// While it lives, every allocation of at least Bytes fails with
/// std::bad_alloc, as when memory has run out.
struct AllocationLimit {
  explicit AllocationLimit(std::size_t Bytes);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

/// Top of the source tree and the built program, for tests that need them.
inline constexpr const char* SourceDir = VERDAX_SOURCE_DIR;
inline constexpr const char* BinaryPath = VERDAX_BINARY;

/// What a command line gave: its exit status and what it wrote.
struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

/// The instruction sets this machine has, for a test that runs its body once
/// with each (text::useInstructionSet); the one in use before is set again
/// at the end.
struct EveryInstructionSet {
  std::vector<text::InstructionSet> Kinds;
  text::InstructionSet Before = text::activeInstructionSet();
  EveryInstructionSet() {
    for (text::InstructionSet Kind : {text::InstructionSet::Portable, text::InstructionSet::Sse2,
                                      text::InstructionSet::Ssse3, text::InstructionSet::Avx2})
      if (text::isAvailable(Kind)) Kinds.push_back(Kind);
  }
  ~EveryInstructionSet() { text::useInstructionSet(Before); }
};

/// Runs a shell command line (verdax is $V) in Dir, standard input closed
/// off; what it writes to standard output and error is kept apart from Dir,
/// which the line sees as it was. Every test that runs the program runs it
/// through here.
Outcome runInDir(const std::filesystem::path& Dir, const std::string& Line);
inline Outcome runInDir(const TempDir& Dir, const std::string& Line) { return runInDir(Dir.Path, Line); }

/// Sets an environment variable (unsets it for a null Value) for the life of
/// the object, then puts back what was there; TZ is read again each time.
struct ScopedEnv {
  std::string Name;
  std::optional<std::string> Saved;
  ScopedEnv(const char* Name, const char* Value);
  ScopedEnv(const char* Name, const std::string& Value) : ScopedEnv(Name, Value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void set(const char* Value);
};

/// A menu of the full-screen program run on a headless console, with a text
/// in a fresh directory as its target and the report it fills.
struct MenuRun {
  TempDir Dir;
  std::unique_ptr<console::Console> C = makeConsole();
  output::ReportBuffer Report;
  std::string Target;

  /// Writes Bytes to Dir/Name, the target.
  MenuRun(const std::string& Name, std::string_view Bytes);
  /// Makes Dir drive B: and drive D: as well and names the target on B:, so
  /// that one file has names that differ in more than letter case.
  void onDrives();
  /// Runs Menu (taking the console, the report and the target) on the keys
  /// scripted: true when it returned, false when it was still waiting for a
  /// key after the last one.
  template <typename Menu> bool run(Menu&& Item) {
    try {
      Item(*C, Report, Target);
      return true;
    } catch (const console::ScriptEnded&) {
      return false;
    }
  }
  /// Report line I, and every line of the report, in UTF-8.
  std::string line(int I) const;
  std::vector<std::string> report() const;
};

} // namespace testutil
