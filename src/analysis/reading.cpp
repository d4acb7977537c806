// analysis/reading.cpp: a text read a given number of characters at a time.
#include "analysis/reading.h"

namespace analysis {

// One byte of a read that must not end; error 62 when the text has ended.
static char needByte(host::InputFile& File) {
  int Byte = host::readByte(File);
  if (Byte < 0)
    text::raiseError(62);
  return static_cast<char>(Byte);
}

std::string readChars(host::InputFile& File, int N) {
  std::string Chars; // one character fits the small-string buffer: no allocation
  for (int I = 0; I < N; ++I) {
    char Byte = needByte(File);
    Chars += Byte;
    if (text::isLeadByte(static_cast<unsigned char>(Byte)))
      Chars += needByte(File);
  }
  return Chars;
}

} // namespace analysis
