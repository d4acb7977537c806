// analysis/reading.h: how the target text is read and cut into sentences and
// paragraphs. A character is one byte or a two-byte Shift-JIS character; the
// four full-width terminators end a sentence.
#pragma once
#include "console/files.h"
#include "text/sjis.h"

#include <array>
#include <string>
#include <string_view>

namespace analysis {

inline constexpr std::array<std::string_view, 4> SentenceTerminators = {
    "\x81\x42", "\x81\x44", "\x81\x48", "\x81\x49"};  // 。 ． ？ ！

/// True when the character is one of the four sentence terminators.
constexpr bool isSentenceTerminator(std::string_view Character) {
  return Character.size() == 2 && static_cast<unsigned char>(Character[0]) == 0x81 &&
         (Character[1] == 0x42 || Character[1] == 0x44 || Character[1] == 0x48 ||
          Character[1] == 0x49);
}

/// The next character of the open target file (readChars with a count of
/// one). The caller tests for the end first; error 62 for a lead byte that
/// ends the text.
inline std::string readCharacter(console::InputFile& File) { return text::readChars(File, 1); }

} // namespace analysis
