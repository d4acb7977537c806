// cli/errors.cpp: the message of a run-time error on standard error.
#include "cli/errors.h"

#include "cli/standardOutput.h"
#include "host/runTimeError.h"
#include "text/encoding.h"
#include "text/textForm.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace cli {


std::string userName(const host::Drives& Disk, std::string_view Name) {
  return text::programTextToUtf8(*Disk.Foreign, Name);
}

std::string errorWords(const host::Drives& Disk, const text::RunTimeError& Error) {
  std::string Words = text::programTextToUtf8(*Disk.Foreign, host::errorMessage(Error));
  // The numbered messages are those of DOS, and several host errors share
  // each one: the host's own reason tells them apart (70 speaks only of
  // writing, 53 only of a missing file), but where it says what the
  // message says it is left out.
  const bool Said = (Error.HostError == ENOENT && (Error.Number == 53 || Error.Number == 76)) ||
                    (Error.HostError == ENOSPC && Error.Number == 61);
  if (Error.HostError != 0 && !Said)
    Words += std::string(": ") + std::strerror(Error.HostError);
  return Words;
}

void printErrorLine(std::string_view Message) {
  const std::string Line = isTerminal(STDERR_FILENO) ? harmless(Message) : std::string(Message);
  std::fprintf(stderr, "%s\n", Line.c_str());
}

void printRunTimeError(const host::Drives& Disk, std::string_view Command,
                       const text::RunTimeError& Error, std::string_view File) {
  std::string_view Name = Error.File.empty() ? File : Error.File;
  if (Name == "-")
    Name = "standard input";  // the only input of that name: an output is never "-"
  try {
    std::string Message = Command.empty() ? "verdax: " : "verdax " + std::string(Command) + ": ";
    if (!Name.empty())
      Message += text::programTextToUtf8(*Disk.Foreign, Name) + ": ";
    printErrorLine(Message + errorWords(Disk, Error));
  } catch (const std::bad_alloc&) {
    // Too short of memory for the message's words (or their converter):
    // the number, after the name as it stands, control bytes as "?".
    std::fprintf(stderr, "verdax%s%.*s: ", Command.empty() ? "" : " ", static_cast<int>(Command.size()),
                 Command.data());
    for (char C : Name)
      std::fputc(static_cast<unsigned char>(C) < 0x20 || C == 0x7F ? '?' : C, stderr);
    std::fprintf(stderr, "%sERR=%d\n", Name.empty() ? "" : ": ", Error.Number);
  }
}

} // namespace cli
