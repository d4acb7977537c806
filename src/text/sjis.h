// text/sjis.h: the Shift-JIS character model and the text operations built on
// it. A text is a byte string; a character is one byte, or a lead byte
// (0x81-0x9F, 0xE0-0xFC) together with the byte after it, whatever that is.
// Character-wise operations count a two-byte character as one, byte-wise ones
// count bytes. Positions are 1-based. Errors are run-time error 5 (invalid
// argument).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

/// True for 0x81-0x9F and 0xE0-0xFC.
constexpr bool isLeadByte(unsigned char Byte) {
  return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
}

/// True for 0x40-0x7E and 0x80-0xFC, the bytes that can follow a lead byte
/// in a valid two-byte character.
constexpr bool isTrailByte(unsigned char Byte) {
  return (Byte >= 0x40 && Byte <= 0x7E) || (Byte >= 0x80 && Byte <= 0xFC);
}

/// The JIS code of a two-byte character, a lead byte 0x81-0xEF with a valid
/// trail byte: row and cell, each counted from 0x21, in the high and the low
/// byte (0x8140 "　" gives 0x2121).
constexpr int jisCode(unsigned char Lead, unsigned char Trail) {
  const int LeadIndex = Lead <= 0x9F ? Lead - 0x81 : Lead - 0xC1;
  const int TrailIndex = Trail <= 0x7E ? Trail - 0x40 : Trail - 0x41;
  const int Serial = 188 * LeadIndex + TrailIndex;
  return (Serial / 94 + 0x21) << 8 | (Serial % 94 + 0x21);
}
static_assert(jisCode(0x81, 0x40) == 0x2121 && jisCode(0x88, 0x9F) == 0x3021 &&
              jisCode(0xEA, 0xA4) == 0x7426);

/// Bytes of the character at Pos: 2 at a lead byte, whatever follows it (a
/// malformed pair is still one character), 1 otherwise; a lead byte that ends
/// the text is a character of its own.
constexpr std::size_t charLength(std::string_view Text, std::size_t Pos) {
  return isLeadByte(static_cast<unsigned char>(Text[Pos])) && Pos + 1 < Text.size() ? 2 : 1;
}

/// Number of characters; a lead byte that ends the text is not counted.
int charCount(std::string_view Text);

/// Up to N characters from character P; empty when P lies past the end. A
/// lone lead byte at the end is taken as a character of its own. Error 5 when
/// P < 1 or N < 0.
std::string charSubstring(std::string_view Text, int P, int N);

/// Character position of the first occurrence of Needle that starts on a
/// character boundary, 0 if none; an empty Needle gives 1 (0 in an empty Haystack).
int charFind(std::string_view Haystack, std::string_view Needle);

/// Byte value 0-255 of a one-byte first character, or the serial code
/// 256-11535 of a two-byte one. Error 5 for an empty text or an invalid trail byte.
int charCode(std::string_view Text);

/// One-character text of a code 0-11535. Error 5 for any other code.
std::string codeChar(int Code);

/// Decimal digits of a one-byte first character's value, or the four
/// hexadecimal digits of a two-byte character's JIS code. Error 5 as for
/// charCode, and for a lead byte 0xF0-0xFC (no JIS code).
std::string jisCodeText(std::string_view Text);

/// jisCodeText read as a hexadecimal number: the JIS code of a two-byte
/// character, the decimal digits of a byte read as hex (LF gives 16) otherwise.
int jisCodeValue(std::string_view Text);

/// The text with a-z and full-width ａ-ｚ upper-cased; same length.
std::string upperCase(std::string_view Text);

/// N copies of the one-byte character Code (empty for N <= 0).
std::string repeatChar(int N, int Code);

/// Number of bytes.
int byteLength(std::string_view Text);

/// The first N bytes, the whole text when shorter, empty for N <= 0.
std::string leftBytes(std::string_view Text, int N);

/// The last N bytes, the whole text when shorter, empty for N <= 0.
std::string rightBytes(std::string_view Text, int N);

/// N bytes from byte P (1-based), fewer at the end, everything to the end
/// when N < 0; empty when P lies past the end. Error 5 when P < 1.
std::string midBytes(std::string_view Text, int P, int N = -1);

/// The text form of a number in every report: a sign place (space or "-"),
/// at most 7 significant digits rounded half up, no decimal point for whole
/// numbers, no zero before the point below 1, exponent form (1.234568E+07)
/// when more than 7 digits stand before or after the point.
std::string numberText(double Number);

/// Appends numberText of a whole number, formatted as an integer when it
/// has at most 7 digits (the reports' counts), as numberText otherwise.
void appendNumberText(std::string& Out, long long Number);

/// Value of decimal digits, or of "&H" followed by hexadecimal digits; 0 for
/// a text that is neither.
double textNumber(std::string_view Text);

} // namespace text
