/*
 * Passes host calls on to the system unless failCall has set an errno for their kind; the wrapper
 * then sets errno and returns the failure value without making the call, except that close still
 * closes. The settings are shared by the whole process and last until changed. read and pread
 * share one setting, and writeAll goes through the write wrapper, so a chosen write error reaches
 * it too.
 */
#include "host/hostCalls.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace host {

static std::array<int, 7> ChosenErrno{};  // by Call; 0 for the real call

void failCall(Call Which, int Errno) { ChosenErrno[static_cast<std::size_t>(Which)] = Errno; }

// True when a test chose that calls of the kind fail; errno is then set.
static bool failing(Call Which) {
  const int Errno = ChosenErrno[static_cast<std::size_t>(Which)];
  if (Errno == 0)
    return false;
  errno = Errno;
  return true;
}

int open(const char* Path, int Flags, mode_t Mode) {
  return failing(Call::Open) ? -1 : ::open(Path, Flags, Mode);
}

ssize_t read(int Fd, void* Buffer, std::size_t Size) {
  return failing(Call::Read) ? -1 : ::read(Fd, Buffer, Size);
}

ssize_t pread(int Fd, void* Buffer, std::size_t Size, off_t Offset) {
  return failing(Call::Read) ? -1 : ::pread(Fd, Buffer, Size, Offset);
}

ssize_t write(int Fd, const void* Bytes, std::size_t Size) {
  return failing(Call::Write) ? -1 : ::write(Fd, Bytes, Size);
}

bool writeAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    // The write may take only part: of 10 bytes with 4 taken, the next turn offers the last 6.
    ssize_t N = write(Fd, Bytes.data(), Bytes.size());
    if (N > 0) {
      Bytes.remove_prefix(static_cast<std::size_t>(N));
    } else if (N == 0) {
      errno = ENOSPC;
      return false;
    } else if (errno == EAGAIN) {
      pollfd Out{Fd, POLLOUT, 0};
      ::poll(&Out, 1, -1);
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

int close(int Fd) {
  // Closes before asking about failure, so a simulated error leaks no descriptor.
  const int Result = ::close(Fd);
  return failing(Call::Close) ? -1 : Result;
}

int rename(const char* From, const char* To) {
  return failing(Call::Rename) ? -1 : std::rename(From, To);
}

int access(const char* Path, int Mode) {
  return failing(Call::Access) ? -1 : ::access(Path, Mode);
}

DIR* opendir(const char* Path) { return failing(Call::OpenDir) ? nullptr : ::opendir(Path); }

} // namespace host
