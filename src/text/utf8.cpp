/*
 * Turns UTF-8 bytes into code points and back, one character at a time, and keeps no state between
 * calls. The decoder refuses what is not well formed, while the encoder writes any value it is
 * given, so callers of the encoder must bring a valid code.
 */
#include "text/utf8.h"

namespace text {

std::size_t utf8Sequence(std::string_view Text, std::size_t Pos, char32_t& Character) {
  const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[Pos + I]); };
  // Read before any length check, so Pos must lie inside the text.
  const unsigned char Lead = Byte(0);
  const std::size_t Length = Lead < 0x80                   ? 1
                             : Lead >= 0xC2 && Lead <= 0xDF ? 2
                             : Lead >= 0xE0 && Lead <= 0xEF ? 3
                             : Lead >= 0xF0 && Lead <= 0xF4 ? 4
                                                            : 0;
  if (Length == 0 || Pos + Length > Text.size())
    return 0;
  // The shift keeps the lead byte's payload: 5, 4 or 3 bits for lengths 2, 3 and 4.
  char32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
  for (std::size_t I = 1; I < Length; ++I) {
    if ((Byte(I) & 0xC0) != 0x80)
      return 0;
    Code = Code << 6 | (Byte(I) & 0x3F);
  }
  // Smallest code that needs each length: E0 80 80 decodes to 0, below 0x800, and is refused.
  static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return 0;
  Character = Code;
  return Length;
}

void appendUtf8(std::string& Out, char32_t Character) {
  if (Character < 0x80) {
    Out += static_cast<char>(Character);
  } else if (Character < 0x800) {
    Out += static_cast<char>(0xC0 | Character >> 6);
    Out += static_cast<char>(0x80 | (Character & 0x3F));
  } else if (Character < 0x10000) {
    Out += static_cast<char>(0xE0 | Character >> 12);
    Out += static_cast<char>(0x80 | (Character >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (Character & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | Character >> 18);
    Out += static_cast<char>(0x80 | (Character >> 12 & 0x3F));
    Out += static_cast<char>(0x80 | (Character >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (Character & 0x3F));
  }
}

} // namespace text
