// analysis/reading.h: the characters that end a sentence: the four full-width
// terminators, always compared as whole characters.
#pragma once
#include <array>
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

} // namespace analysis
