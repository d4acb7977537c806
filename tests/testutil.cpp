/*
 * Supplies what the tests share: allocation that can be made to fail, a scripted console,
 * temporary directories, input from memory and runs of the built program. Fixtures are written in
 * UTF-8, turned into Shift-JIS for the console, and screen rows and report lines are turned back
 * for comparison. The objects that change the allocation limit, the environment or the disk undo
 * it in their destructors, so a test must keep them alive for as long as it relies on the change.
 */
#include "testutil.h"

#include "text/encoding.h"
#include "host/runTimeError.h"
#include "text/sjis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <new>
#include <random>
#include <sstream>

#include <sys/wait.h>

// The smallest allocation that fails while an AllocationLimit lives; none
// fails otherwise. Every test program gets these operators new and delete,
// which behave as the library's until a test sets a limit; all of them are
// given, so that a sanitizer sees every block allocated and freed alike.
static std::atomic<std::size_t> FailingAllocation{SIZE_MAX};

// With a limit of 1000, a request for 999 bytes goes to malloc and one for 1000 throws. Relaxed
// order is enough, since no other data is handed over through the limit.
static void* allocate(std::size_t Bytes) {
  if (Bytes >= FailingAllocation.load(std::memory_order_relaxed))
    throw std::bad_alloc();
  // malloc(0) may return null, which would look like exhausted memory, while operator new must
  // give a real pointer even for zero bytes. One byte is asked for instead.
  if (void* Memory = std::malloc(Bytes == 0 ? 1 : Bytes))
    return Memory;
  throw std::bad_alloc();
}

// Goes through the throwing form, so that the limit holds for nothrow requests too, and turns the
// exception into null.
static void* allocate(std::size_t Bytes, const std::nothrow_t&) noexcept {
  try {
    return allocate(Bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* operator new(std::size_t Bytes) { return allocate(Bytes); }
void* operator new[](std::size_t Bytes) { return allocate(Bytes); }
void* operator new(std::size_t Bytes, const std::nothrow_t& Tag) noexcept { return allocate(Bytes, Tag); }
void* operator new[](std::size_t Bytes, const std::nothrow_t& Tag) noexcept { return allocate(Bytes, Tag); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // allocate gives malloc's blocks
void operator delete(void* Memory) noexcept { std::free(Memory); }
void operator delete[](void* Memory) noexcept { std::free(Memory); }
void operator delete(void* Memory, std::size_t) noexcept { std::free(Memory); }
void operator delete[](void* Memory, std::size_t) noexcept { std::free(Memory); }
void operator delete(void* Memory, const std::nothrow_t&) noexcept { std::free(Memory); }
void operator delete[](void* Memory, const std::nothrow_t&) noexcept { std::free(Memory); }
#pragma GCC diagnostic pop

namespace testutil {

// The limit is one value for the whole process, so it also covers other threads and the test
// library. The destructor sets SIZE_MAX and not the earlier limit, so limits must not be nested.
AllocationLimit::AllocationLimit(std::size_t Bytes) { FailingAllocation = Bytes; }
AllocationLimit::~AllocationLimit() { FailingAllocation = SIZE_MAX; }

std::string sjis(std::string_view Utf8) {
  auto Converted = text::utf8ToSjis(Utf8);
  // EXPECT marks the test as failed but does not stop it. The empty string below lets the caller
  // run on.
  EXPECT_TRUE(Converted.has_value()) << "no Shift-JIS form: " << Utf8;
  return Converted.value_or(std::string());
}

std::string utf8(std::string_view Sjis) { return text::sjisToUtf8(Sjis); }

std::unique_ptr<console::Console> makeConsole() { return std::make_unique<console::Console>(); }

void pressKeys(console::Console& C, std::initializer_list<console::Key> Keys) {
  for (const console::Key& K : Keys)
    C.ScriptedKeys.push_back(K);
}

void typeLine(console::Console& C, std::string_view Utf8) {
  std::string Sjis = sjis(Utf8);
  for (std::size_t I = 0; I < Sjis.size();) {
    unsigned char B = static_cast<unsigned char>(Sjis[I]);
    // A two-byte character must arrive as one key: the bytes 61 82 A0 become the keys "61" and "82
    // A0", not three.
    std::size_t Length = text::isLeadByte(B) ? 2 : 1;
    C.ScriptedKeys.push_back(Sjis.substr(I, Length));
    I += Length;
  }
  C.ScriptedKeys.push_back(console::KeyEnter);
}

std::string row(const console::Console& C, int Row) {
  std::string Text = utf8(console::rowText(C, Row));
  while (!Text.empty() && Text.back() == ' ')
    Text.pop_back();
  return Text;
}

int errorOf(const std::function<void()>& Operation) {
  try {
    Operation();
  } catch (const text::RunTimeError& Error) {
    // Other exception types pass through to the test. As 0 stands for no error, an error numbered
    // 0 could not be told apart.
    return Error.Number;
  }
  return 0;
}

TempDir::TempDir() {
  std::random_device Seed;
  std::mt19937_64 Random(Seed());
  Path = std::filesystem::temp_directory_path() / ("verdax-test-" + std::to_string(Random()));
  std::filesystem::create_directories(Path);
}

TempDir::~TempDir() {
  // A test may have taken the directory's permissions away, so the owner's are added back before
  // the removal. The error_code forms keep the destructor from throwing.
  std::error_code Ignored;
  std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, Ignored);
  std::filesystem::remove_all(Path, Ignored);
}

DriveB::DriveB() { C->Disk.Roots['B' - 'A'] = Dir.Path.string(); }

void DriveB::file(const std::filesystem::path& Relative) const {
  writeFile(Dir.Path / Relative, "x");
}

std::string DriveB::row(int Row) const { return testutil::row(*C, Row); }

void writeFile(const std::filesystem::path& Path, std::string_view Bytes) {
  // The parent directory must exist already, since ofstream creates no directories.
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::string readFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Bytes;
  // A file that cannot be opened yields an empty string here, not an error.
  Bytes << In.rdbuf();
  return Bytes.str();
}

namespace {
// Bytes held in memory, given out in pieces as a host file gives them.
class MemorySource final : public host::ByteSource {
public:
  explicit MemorySource(std::string Bytes) : Bytes(std::move(Bytes)) {}
  std::size_t read(unsigned char* Buffer, std::size_t Size) override {
    // Pos never passes the size, so the subtraction cannot wrap. Ten bytes read with a Size of 8
    // come as 8, then 2, then 0 at the end.
    std::size_t N = std::min(Size, Bytes.size() - Pos);
    std::memcpy(Buffer, Bytes.data() + Pos, N);
    Pos += N;
    return N;
  }
  void rewind() override { Pos = 0; }

private:
  std::string Bytes;
  std::size_t Pos = 0;
};
} // namespace

host::InputFile reader(std::string Bytes) {
  return host::openInput(std::make_unique<MemorySource>(std::move(Bytes)));
}

std::vector<std::string> reportLines(const output::ReportBuffer& Report) {
  struct Kept final : output::LineSink {
    std::vector<std::string> Lines;
    void putLine(std::string_view Line) override { Lines.emplace_back(Line); }
  } Out;
  output::putReportLines(Report, Out);
  return Out.Lines;
}

Outcome runInDir(const std::filesystem::path& Dir, const std::string& Line) {
  const TempDir Kept;
  const std::string Out = (Kept.Path / "out").string(), Err = (Kept.Path / "err").string();
  // The braces make the redirections cover the whole of Line, not just its last command. The paths
  // stand in single quotes, so they must not contain one themselves.
  const std::string Command = "cd '" + Dir.string() + "' && V=" + BinaryPath + " && { " + Line +
                              "; } < /dev/null > '" + Out + "' 2> '" + Err + "'";
  const int Raw = std::system(Command.c_str());
  Outcome R;
  // -1 means that the shell did not exit normally.
  R.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
  R.Out = readFile(Out);
  R.Err = readFile(Err);
  return R;
}

ScopedEnv::ScopedEnv(const char* N, const char* Value) : Name(N) {
  // The old value is copied before set changes it, because setenv may invalidate getenv's pointer.
  // An empty Saved means the variable was not set, which differs from an empty value.
  if (const char* Old = std::getenv(N))
    Saved = Old;
  set(Value);
}

ScopedEnv::~ScopedEnv() { set(Saved ? Saved->c_str() : nullptr); }

void ScopedEnv::set(const char* Value) {
  if (Value)
    ::setenv(Name.c_str(), Value, 1);
  else
    ::unsetenv(Name.c_str());
  ::tzset();
}

MenuRun::MenuRun(const std::string& Name, std::string_view Bytes)
    : Target((Dir.Path / Name).string()) {
  writeFile(Target, Bytes);
}

void MenuRun::onDrives() {
  C->Disk.Roots['B' - 'A'] = Dir.Path.string();
  C->Disk.Roots['D' - 'A'] = Dir.Path.string();
  // Call this once per run: on POSIX a backslash does not separate directories, so a second call
  // would put another "B:\" before the first.
  Target = "B:\\" + std::filesystem::path(Target).filename().string();
}

std::string MenuRun::line(int I) const {
  return utf8(Report.ReportLines[static_cast<std::size_t>(I)]);
}

std::vector<std::string> MenuRun::report() const {
  std::vector<std::string> Lines;
  for (const std::string& Line : reportLines(Report))
    Lines.push_back(utf8(Line));
  return Lines;
}

} // namespace testutil
