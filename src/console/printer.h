// console/printer.h: the line printer, realised as the system spooler `lp`
// (or the command in VERDAX_PRINTER, split into words, no shell). A print job
// starts with its first line and ends with endPrintJob; lines go out as UTF-8
// with LF line ends.
#pragma once
#include <string_view>

namespace console {

struct Console;

struct Printer {
  int Fd = -1;   // the spooler's standard input while a job is open
  int Pid = -1;  // the spooler's process
};

/// One line to the printer; starts the spooler at the first line of a job.
/// Error 24 when there is no spooler, or it stops taking lines or takes none
/// for 30 seconds. The break key works while it waits; a job that fails or
/// is broken off is cancelled, its spooler killed.
void printerLine(Console& C, std::string_view Line);
/// Ends the job and waits for the spooler, with the break key working. Error
/// 24 when it refused the job or has not ended within 30 seconds.
void endPrintJob(Console& C);

} // namespace console
