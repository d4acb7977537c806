// kanji/textScan.h: the character reader of the kanji scans. It takes the
// characters of the target straight from the input buffer, with the rules of
// readChars: a lead byte takes the next byte with it, unchecked; the text
// ends at its physical end or at a Ctrl-Z; a lead byte with no byte after it
// is error 62.
#pragma once
#include "console/files.h"
#include "console/runTimeError.h"
#include "text/sjis.h"

namespace kanji {

/// How often a scan looks for the break key, in characters.
inline constexpr unsigned BreakPollInterval = 4096;

/// The next character: a one-byte character's value (below 256), a two-byte
/// character's lead byte x 256 + trail byte, or -1 at the end of the text.
inline int nextCharacter(console::InputFile& File) {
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
  int Lead = console::readByte(File);
  if (Lead < 0 || !text::isLeadByte(static_cast<unsigned char>(Lead)))
    return Lead;
  int Trail = console::readByte(File);
  if (Trail < 0)
    console::raiseError(62);
  return Lead << 8 | Trail;
}

} // namespace kanji
