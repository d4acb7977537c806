// console/runTimeError.h: the numbered run-time error and the break request,
// the two ways out of any operation. Both are thrown where they arise and
// caught only by the drive window's trap and at the top level.
#pragma once

namespace console {

/// A numbered run-time error (5 invalid argument, 53 file not found, ...).
struct RunTimeError {
  int Number;
};

/// The break key was pressed, or a signal asked the program to end: it ends
/// through the normal quit.
struct BreakRequested {
  int Signal = 0;  // SIGTERM or SIGHUP when one of them ended the run, 0 for the break key
};

/// The headless console was asked for a key after its scripted keys ran out.
struct ScriptEnded {};

[[noreturn]] inline void raiseError(int Number) { throw RunTimeError{Number}; }

} // namespace console
