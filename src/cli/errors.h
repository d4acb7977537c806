// cli/errors.h: how the command line tells a run-time error: the command, the
// file it concerns, the message, and the host's reason where the message
// says less.
#pragma once
#include "host/drives.h"
#include "text/runTimeError.h"

#include <string>
#include <string_view>

namespace cli {

/// The name of a file as the user gave it, in UTF-8.
std::string userName(const host::Drives& Disk, std::string_view Name);
/// Writes the message of a run-time error to standard error, naming its
/// file, or File when the error names none.
void printRunTimeError(const host::Drives& Disk, std::string_view Command,
                       const text::RunTimeError& Error, std::string_view File = {});

} // namespace cli
