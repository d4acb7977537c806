// cli/errors.h: how the command line tells a run-time error: the command, the
// file it concerns, the message, and the host's reason where the message
// says less.
#pragma once
#include "host/drives.h"
#include "host/runTimeError.h"
#include "text/runTimeError.h"

#include <new>
#include <string>
#include <string_view>
#include <system_error>

namespace cli {

/// The name of a file as the user gave it, in UTF-8.
std::string userName(const host::Drives& Disk, std::string_view Name);
/// The words of a run-time error in UTF-8: its message, then the host's own
/// reason where the host gave one that the message does not say already
/// (for 70 Permission denied, for 61 File too large, for 7 past the limit
/// of standard input).
std::string errorWords(const host::Drives& Disk, const text::RunTimeError& Error);
/// Writes the message of a run-time error to standard error, naming its
/// file, or File when the error names none ("-" as standard input).
void printRunTimeError(const host::Drives& Disk, std::string_view Command,
                       const text::RunTimeError& Error, std::string_view File = {});

/// Writes a message (UTF-8, without its line end) and a line end to
/// standard error; to a terminal, control bytes in it show in caret form, as
/// a name or a value the user gave may hold them.
void printErrorLine(std::string_view Message);

/// Runs Operation for the file Name: a run-time error that names no file
/// (a malformed text, found by the analysis) is named as Name's, and running
/// out of memory is error 7 of Name.
template <typename Operation>
auto namingFile(std::string_view Name, Operation operation) {
  try {
    return host::namingErrors(Name, operation);
  } catch (const std::bad_alloc&) {
    throw text::RunTimeError{text::OutOfMemory, std::string(Name)};
  } catch (const std::system_error& Error) {
    // A thread the system refuses (the address space or the process limit
    // reached) is memory refused as well.
    if (Error.code() != std::errc::resource_unavailable_try_again)
      throw;
    throw text::RunTimeError{text::OutOfMemory, std::string(Name)};
  }
}

} // namespace cli
