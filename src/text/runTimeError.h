// text/runTimeError.h: the numbered run-time error, one of the two ways out
// of any operation (the break request in console/runTimeError.h is the
// other). It is thrown where it arises and caught only by the drive window's
// trap and at the top level. It lives at the bottom of the program, so that
// the text operations can raise error 5 as well as the console can raise 53.
#pragma once

namespace text {

/// A numbered run-time error (5 invalid argument, 53 file not found, ...).
struct RunTimeError {
  int Number;
};

/// Running out of memory (std::bad_alloc anywhere) ends the program as this
/// run-time error.
inline constexpr int OutOfMemory = 7;

[[noreturn]] inline void raiseError(int Number) { throw RunTimeError{Number}; }

} // namespace text
