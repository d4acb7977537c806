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

// A text of the program's in UTF-8, each foreign code as its character.
static std::string userText(const host::Drives& Disk, std::string_view Text, bool LfLines) {
  if (Disk.Foreign->Codes.empty() && !LfLines)
    return text::sjisToUtf8(Text);  // no table needed
  text::TextEncoder Encoder;
  Encoder.Form = {text::TextEncoding::Utf8, LfLines, 0};
  Encoder.Foreign = Disk.Foreign.get();
  std::string Out;
  text::encodeText(Encoder, Text, Out);
  text::finishEncoding(Encoder, Out);
  return Out;
}

std::string userName(const host::Drives& Disk, std::string_view Name) {
  return userText(Disk, Name, false);
}

void printRunTimeError(const host::Drives& Disk, std::string_view Command,
                       const text::RunTimeError& Error, std::string_view File) {
  std::string Message = Command.empty() ? "verdax: " : "verdax " + std::string(Command) + ": ";
  std::string_view Name = Error.File.empty() ? File : Error.File;
  if (!Name.empty())
    Message += userText(Disk, Name, false) + ": ";
  Message += userText(Disk, host::errorMessage(Error), false);
  // The words of error 70 speak only of writing, those of 53 only of a
  // missing file: the host's own reason follows them, for a text that cannot
  // be read as for a file that cannot be written, and for a directory.
  if ((Error.Number == 70 && Error.HostError != 0) || (Error.Number == 53 && Error.HostError == EISDIR))
    Message += std::string(": ") + std::strerror(Error.HostError);
  if (isTerminal(STDERR_FILENO))
    Message = harmless(Message);
  std::fprintf(stderr, "%s\n", Message.c_str());
}

} // namespace cli
