// host/runTimeError.h: the two ways out of any operation: the numbered
// run-time error and the break request. Both are thrown where they arise and
// caught only by the drive window's trap and at the top level.
#pragma once
#include "text/runTimeError.h"

#include <string>
#include <string_view>

namespace host {

/// The break key was pressed, or a signal asked the program to end: it ends
/// through the normal quit.
struct BreakRequested {
  int Signal = 0;  // SIGTERM or SIGHUP when one of them ended the run, 0 for the break key
};

/// The message of a numbered run-time error, "(ERR=n)" included; a generic
/// text with the number for one that has no message of its own.
std::string errorText(int Number);

/// The message of a run-time error: its text, after the line of a text that
/// cannot be read in its encoding ("3行目: ").
std::string errorMessage(const text::RunTimeError& Error);

/// Runs Operation for the file Name: a run-time error that names no file
/// (a malformed text, found by the reading or the analysis) is named as Name's.
template <typename Operation>
auto namingErrors(std::string_view Name, Operation operation) {
  try {
    return operation();
  } catch (text::RunTimeError& Error) {
    if (Error.File.empty())
      Error.File = Name;
    throw;
  }
}

} // namespace host
