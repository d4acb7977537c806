// text/runTimeError.h: the numbered run-time error, one of the two ways out
// of any operation (the break request in host/runTimeError.h is the
// other). It is thrown where it arises and caught only by the drive window's
// trap and at the top level. It lives at the bottom of the program, so that
// the text operations can raise error 5 as well as the console can raise 53.
#pragma once
#include <cstdint>
#include <string>

namespace text {

/// A numbered run-time error (5 invalid argument, 53 file not found, ...).
/// The file services add the name of the file it concerns, as it was opened,
/// a text that cannot be read in its encoding the line where it fails, and an
/// error of the host the host's own number (errno), whose reason the command
/// line shows where the error's words say less (70 for a file not readable,
/// 53 for a directory named as a text).
struct RunTimeError {
  int Number;
  std::string File = {};
  std::uint64_t Line = 0;
  int HostError = 0;  // errno, 0 when the host reported nothing
};

/// Running out of memory (std::bad_alloc anywhere) ends the program as this
/// run-time error.
inline constexpr int OutOfMemory = 7;

/// A text that changed while it was read: it ended before the length it had
/// when it was opened, or was written to between the passes over it.
inline constexpr int ChangedWhileRead = 72;

/// A text read as UTF-8, or as UTF-16, that is not valid in it.
inline constexpr int MalformedUtf8 = 200;
inline constexpr int MalformedUtf16 = 201;

[[noreturn]] inline void raiseError(int Number) { throw RunTimeError{Number}; }

} // namespace text
