// host/hostCalls.h: the host calls through which the file services reach
// the disk, in one seam. A test makes any kind of them fail with the errno
// it chooses, so that every host error the program maps can be tried, as
// root too, where permissions never refuse.
#pragma once
#include <cstddef>
#include <string_view>

#include <dirent.h>
#include <sys/types.h>

namespace host {

enum class Call : unsigned char { Open, Read, Write, Close, Rename, Access, OpenDir };

/// For tests: every call of the kind fails with Errno from now on; an Errno
/// of 0 lets them through again. A close that fails still closes.
void failCall(Call Which, int Errno);

int open(const char* Path, int Flags, mode_t Mode = 0);
ssize_t read(int Fd, void* Buffer, std::size_t Size);
/// pread, failing as read does.
ssize_t pread(int Fd, void* Buffer, std::size_t Size, off_t Offset);
ssize_t write(int Fd, const void* Bytes, std::size_t Size);
/// Writes all of Bytes, waiting where the descriptor would block; false with
/// errno set when the host refuses (ENOSPC for a write that takes nothing).
bool writeAll(int Fd, std::string_view Bytes);
int close(int Fd);
int rename(const char* From, const char* To);
int access(const char* Path, int Mode);
DIR* opendir(const char* Path);

} // namespace host
