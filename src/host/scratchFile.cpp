/*
 * Keeps bytes in a file without a name, appended in order and read back from any offset.
 * appendScratch returns the offset that readScratch needs later, and ScratchFile owns the
 * descriptor and closes it. Failures are thrown under the output's name.
 */
#include "host/scratchFile.h"

#include "host/files.h"
#include "host/hostCalls.h"
#include "host/runTimeError.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace host {

// The source is left with -1, so its destructor closes nothing.
ScratchFile::ScratchFile(ScratchFile&& Other) noexcept
    : Fd(std::exchange(Other.Fd, -1)), Size(std::exchange(Other.Size, 0)) {}

ScratchFile& ScratchFile::operator=(ScratchFile&& Other) noexcept {
  if (this != &Other) {
    if (Fd >= 0)
      ::close(Fd);
    Fd = std::exchange(Other.Fd, -1);
    Size = std::exchange(Other.Size, 0);
  }
  return *this;
}

ScratchFile::~ScratchFile() {
  if (Fd >= 0)
    ::close(Fd);
}

[[noreturn]] static void fail(const OutputFile& Beside, int Errno) {
  throw text::RunTimeError{errnoNumber(Errno), Beside.Name, 0, Errno};
}

// An unnamed file in Directory: O_TMPFILE where the file system has it,
// else a new name that is removed at once.
static int openUnnamed(const std::string& Directory) {
  int Fd = host::open(Directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only these three errors, which can mean that O_TMPFILE is not supported, lead to the named
  // file; others, such as EACCES, go to the caller.
  if (Fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
    return Fd;
  std::string Name = Directory + "/.verdax-XXXXXX";
  Fd = ::mkostemp(Name.data(), O_CLOEXEC);
  if (Fd >= 0)
    ::unlink(Name.c_str());
  return Fd;
}

ScratchFile openScratch(const OutputFile& Beside) {
  std::string Directory;
  if (!Beside.Temporary.empty()) {
    // Beside the file being written, on the disk that is to hold the output.
    const std::size_t Slash = Beside.Temporary.rfind('/');
    // "out.tmp" gives ".", "/out.tmp" gives "/", and "/a/out.tmp" gives "/a".
    Directory = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Beside.Temporary.substr(0, Slash);
  } else {
    const char* Tmp = std::getenv("TMPDIR");
    Directory = Tmp && *Tmp ? Tmp : "/tmp";
  }
  ScratchFile File;
  File.Fd = openUnnamed(Directory);
  if (File.Fd < 0)
    fail(Beside, errno);
  return File;
}

std::uint64_t appendScratch(ScratchFile& File, const OutputFile& Beside, std::string_view Bytes) {
  const std::uint64_t Offset = File.Size;
  if (!host::writeAll(File.Fd, Bytes))
    fail(Beside, errno);
  File.Size += Bytes.size();
  return Offset;
}

void readScratch(const ScratchFile& File, const OutputFile& Beside, std::uint64_t Offset,
                 char* To, std::size_t Size) {
  while (Size > 0) {
    // pread leaves the file position alone, so a later append still lands at the end, where Size
    // says.
    const ssize_t Got = ::pread(File.Fd, To, Size, static_cast<off_t>(Offset));
    if (Got < 0 && errno == EINTR)
      continue;
    // Reaching the end before Size bytes is an error too; it sets no errno, so EIO stands for it.
    if (Got <= 0)
      fail(Beside, Got < 0 ? errno : EIO);
    To += Got;
    Offset += static_cast<std::uint64_t>(Got);
    Size -= static_cast<std::size_t>(Got);
  }
}

} // namespace host
