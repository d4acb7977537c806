// analysis/reading.h: how a text is read character by character, and the
// characters that end a sentence: the four full-width terminators, always
// compared as whole characters.
#pragma once
#include "host/files.h"
#include "host/runTimeError.h"
#include "text/sjis.h"

#include <array>
#include <string>
#include <string_view>

namespace analysis {

inline constexpr std::array<std::string_view, 4> SentenceTerminators = {
    "\x81\x42", "\x81\x44", "\x81\x48", "\x81\x49"};  // 。 ． ？ ！

/// True when a lead and a trail byte form one of the sentence terminators.
/// The bytes are spelled out: the hot loops of the analyses call this for
/// every two-byte character, and a search of the table is much slower.
constexpr bool isTerminatorPair(unsigned char Lead, unsigned char Trail) {
  return Lead == 0x81 && (Trail == 0x42 || Trail == 0x44 || Trail == 0x48 || Trail == 0x49);
}
static_assert([] {
  for (std::string_view Terminator : SentenceTerminators)
    if (!isTerminatorPair(static_cast<unsigned char>(Terminator[0]),
                          static_cast<unsigned char>(Terminator[1])))
      return false;
  return true;
}());

/// True when the character is one of the sentence terminators.
constexpr bool isSentenceTerminator(std::string_view Character) {
  return Character.size() == 2 && isTerminatorPair(static_cast<unsigned char>(Character[0]),
                                                   static_cast<unsigned char>(Character[1]));
}

/// How often a scan that reads character by character looks for the break
/// key, in characters.
inline constexpr unsigned BreakPollInterval = 4096;

/// The next N characters of the file (empty for N <= 0); a lead byte takes the
/// next byte unchecked. Error 62 when the file ends (physical end or Ctrl-Z)
/// while a byte is needed.
std::string readChars(host::InputFile& File, int N);

/// The next character of an open text, as readChars with a count of one
/// takes it, given as a number: a one-byte character's value (below 256), a
/// two-byte character's lead byte x 256 + trail byte (0x8100 or more), or -1
/// at the end of the text. A lead byte takes the next byte with it,
/// unchecked; error 62 for a lead byte that ends the text. It reads straight
/// from the input buffer: the scans call it for every character.
inline int readCharacter(host::InputFile& File) {
  if (File.Pos + 2 <= File.Length) {
    unsigned char Lead = File.Buffer[File.Pos];
    if (Lead != 0x1A) {
      if (!text::isLeadByte(Lead)) {
        ++File.Pos;
        return Lead;
      }
      unsigned char Trail = File.Buffer[File.Pos + 1];
      if (Trail != 0x1A) {
        File.Pos += 2;
        return Lead << 8 | Trail;
      }
    }
  }
  // The last byte of the buffer, or a Ctrl-Z: the reader's own rules.
  int Lead = host::readByte(File);
  if (Lead < 0 || !text::isLeadByte(static_cast<unsigned char>(Lead)))
    return Lead;
  int Trail = host::readByte(File);
  if (Trail < 0)
    text::raiseError(62);
  return Lead << 8 | Trail;
}

} // namespace analysis
